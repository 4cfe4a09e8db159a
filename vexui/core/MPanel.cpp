// MPanel: the container's factory, notifications, redraw requests and scrolling.
#include "vexui/core/MPanel.h"

#include "vexui/core/CScrollHorizontal.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {
// The part of `range` a bar's position stands for; 0 for a maximum that is not positive.
int ContentOffset(int range, const MScroll& bar) {
  const int max = bar.GetScrollMaxRange();
  if (max <= 0) return 0;
  return static_cast<int>(static_cast<double>(range) * bar.GetScrollCurrentPos() / max);
}
}  // namespace

MPanel::MPanel(MObject* parent, UINT id, const CRect& rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {
  m_bDblClk = 1;
  m_pVScroll = new CScrollVertical(this, 1, rect, 0);
  m_pHScroll = new CScrollHorizontal(this, 2, rect, 0);
  AddOwned(m_pVScroll, CONTROL_KIND_CONTROL);
  AddOwned(m_pHScroll, CONTROL_KIND_CONTROL);
  MPanel::SetControlRect(rect);
}

// --- notifications and redraws ---

LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A bar the user moves moves the content: the whole panel is repainted, both bars with
  // it (the other bar's picture holds the content behind it).
  if (code == CN_POSITION && (id == 1 || id == 2) && IsScrolling()) UpdateControl(1, 0);
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MPanel::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return m_pParent ? m_pParent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LRESULT MPanel::OnControlUpdate(const CRect& rect, int update, MControl* control) {
  if (!control) return 0;
  const COLORREF back = m_pManager ? m_pManager->GetBackColor() : 0;
  if (update) control->SetUpdate(0, back);
  if (m_bInit) {
    // Whatever lies over the control in drawing order is repainted with it.
    CriticalLock lock(m_controlsLock);
    bool passed = false;
    for (MControl* c : m_controls) {
      if (passed && c->IsVisible() && c->GetRect().Intersects(rect)) c->SetUpdate(0, back);
      if (c == control) passed = true;
    }
  }
  InvalidateRect(nullptr, 0);
  return 0;
}

void MPanel::InitControl(PaintManager* manager) {
  m_bInit = 1;
  m_pVScroll->SetManager(manager);
  m_pHScroll->SetManager(manager);
}

// --- factory ---

MControl* MPanel::CreateControl(int kind, MObject* parent, const std::wstring& className, UINT id,
                                const CRect& rect, const wchar_t* text, int a, int b) {
  MControl* control = ControlFactory::Construct(FactoryKind::Panel, className, parent, id, rect, text, a, b);
  if (!control) return nullptr;
  if (m_pManager) control->SetManager(m_pManager);
  if (kind == CONTROL_KIND_AREA || kind == CONTROL_KIND_CONTROL) AddOwned(control, kind);
  return control;
}

MControl* MPanel::CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                                const wchar_t* text, int a, int b) {
  return CreateControl(CONTROL_KIND_CONTROL, this, className, id, rect, text, a, b);
}

MControl* MPanel::CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                             const wchar_t* text, int a, int b) {
  return CreateControl(CONTROL_KIND_AREA, this, className, id, rect, text, a, b);
}

int MPanel::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

// --- children ---

LRESULT MPanel::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->OnWindowMessage(msg, wParam, lParam)) return 1;
  return 0;
}

void MPanel::SetControlVisible(int visible) {
  MControl::SetControlVisible(visible);
  SetControlWndVisible(visible);
}

void MPanel::SetControlEnabled(int enabled) {
  MControl::SetControlEnabled(enabled);
  CriticalLock lock(m_controlsLock);
  // SetEnabled acts only on a child whose flag differs and redraws it when visible.
  for (MControl* c : m_controls) c->SetEnabled(enabled);
}

int MPanel::DrawSubControls(Surface& dc, const CRect& clip) {
  if (IsScrolling()) return 1;
  return MControl::DrawSubControls(dc, clip);
}

void MPanel::DrawScrollBars(Surface& dc, const CRect& clip) {
  for (MControl* bar : {static_cast<MControl*>(m_pVScroll), static_cast<MControl*>(m_pHScroll)})
    if (bar->IsVisible()) bar->Draw(dc, clip);
}

// --- scrolling ---

int MPanel::IsScrolling() const {
  return m_bEnableScroll && (m_virtualHeight > m_rect.Height() || m_virtualWidth > m_rect.Width()) ? 1 : 0;
}

CPoint MPanel::GetScrollOffset() const {
  CPoint offset(0, 0);
  if (!IsScrolling()) return offset;
  if (m_virtualHeight > m_rect.Height()) offset.y = ContentOffset(m_virtualHeight - m_rect.Height(), *m_pVScroll);
  if (m_virtualWidth > m_rect.Width()) offset.x = ContentOffset(m_virtualWidth - m_rect.Width(), *m_pHScroll);
  return offset;
}

int MPanel::OnMousePointChange(CPoint& point) {
  if (!IsScrolling()) return 0;
  const CPoint offset = GetScrollOffset();
  point.x += offset.x;
  point.y += offset.y;
  return 1;
}

void MPanel::SetControlRect(const CRect& rect) {
  m_virtualHeight = m_virtualWidth = 0;
  MControl::SetControlRect(rect);
  CRect vertical = rect, horizontal = rect;
  vertical.left = rect.right - m_barThickness;
  horizontal.top = rect.bottom - m_barThickness;
  m_pVScroll->SetRect(vertical);
  m_pHScroll->SetRect(horizontal);
  UpdateScrollBars();
}

void MPanel::UpdateScrollBars() {
  m_pVScroll->SetVisible(m_rect.Height() < m_virtualHeight ? 1 : 0);
  m_pHScroll->SetVisible(m_rect.Width() < m_virtualWidth ? 1 : 0);
  // SetScrollMaxRange recomputes an automatic page for the new maximum.
  m_pVScroll->SetScrollMaxRange(m_virtualHeight);
  m_pHScroll->SetScrollMaxRange(m_virtualWidth);
}

int MPanel::OnControlScroll(int, int direction, const CPoint&) {
  // Content exactly as tall as the panel does not scroll, so it takes no wheel either.
  if (!m_bEnableScroll || m_virtualHeight <= m_rect.Height()) return 0;
  if (m_pVScroll->ScrollRow(direction == 1 ? 1 : -1)) {
    UpdateControl(1, 0);
    m_pVScroll->UpdateControl(1, 0);
  }
  return 1;
}

}  // namespace VexUI
