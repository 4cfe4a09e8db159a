// CIconButton: selection, group, key tip and picture of the icon button.
#include "vexui/controls/CIconButton.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/ImageLoader.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

// The skin frames' 9-slice corner.
constexpr int kSkinCorner = 20;
// ARGB text colour for every frame except hover, used only when a text rectangle is set.
constexpr uint32_t kIdleTextArgb = 0xFEC8C8C8;

MControl* MakeIconButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CIconButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CIconButton", MakeIconButton);

}  // namespace

CIconButton::CIconButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                         int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  m_state = enabled ? kPushNormal : kPushDisabled;
}

CIconButton::~CIconButton() = default;

void CIconButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Re-derives the state after the base, dropping any hover or press.
  m_state = enabled ? kPushNormal : kPushDisabled;
}

int CIconButton::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  const bool inside = m_rect.PtInRect(point);
  // On each enabled move, the cursor is set to a hand inside and an arrow outside.
  Port::SetCursor(inside ? Port::CursorId::Hand : Port::CursorId::Arrow);
  // SetState returns nonzero only on a change, so the tip is shown or hidden once per crossing and
  // not on every move inside.
  int changed = ButtonFrames::SetState(*this, m_state, inside ? kPushHover : kPushNormal);
  if (changed) SetTips(inside ? 1 : 0);
  return changed;
}

int CIconButton::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  // The press is remembered for the release. The button counts as selected from the press on.
  m_bPressed = 1;
  m_bSelected = 1;
  int changed = ButtonFrames::SetState(*this, m_state, kPushPressed);
  // CN_PRESSED is sent even when the state did not change.
  SendMessageW(CN_PRESSED, 0, 0);
  return changed;
}

int CIconButton::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A click needs both the press and the release inside.
  const bool click = m_bPressed && m_rect.PtInRect(point);
  m_bPressed = 0;
  if (!click) return ButtonFrames::SetState(*this, m_state, kPushNormal);
  m_bSelected = 1;
  ResetGroupCheck();
  int changed = ButtonFrames::SetState(*this, m_state, kPushPressed);
  SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

int CIconButton::SetIconImage(const std::wstring& name, int count) {
  m_icon = Port::LoadImageFile(Manager::GetSkinPath(name));
  // A count of zero or less is taken as 1. A 100-pixel-wide strip with count 4 gives 25-pixel icon
  // frames.
  m_iconCount = count > 0 ? count : 1;
  m_iconWidth = m_icon ? m_icon->Width() / m_iconCount : 0;
  m_iconHeight = m_icon ? m_icon->Height() : 0;
  UpdateControl(1, 0);
  // When loading fails, m_icon is null and drawing skips the icon, but the rebuild still happens.
  return m_icon ? 1 : 0;
}

int CIconButton::SetCheck(int check) {
  m_check = check;
  m_state = kPushNormal;
  m_bSelected = 0;
  UpdateControl(1, 0);
  return 1;
}

int CIconButton::SetDownState(int) {
  m_state = kPushNormal;
  m_bSelected = 0;
  UpdateControl(1, 0);
  return 1;
}

void CIconButton::SetControlCheck(int selected) {
  m_bSelected = selected ? 1 : 0;
  m_state = m_bSelected ? kPushPressed : kPushNormal;
  // Only a repaint is requested, not a rebuild of the cached frames.
  UpdateControl(0, 0);
}

int CIconButton::ResetGroupCheck() {
  return ButtonFrames::ResetGroup(*this, GroupScope::DialogOrParent, GroupSkip::HiddenOrDisabled);
}

bool CIconButton::ClearForGroup() {
  // Reports whether anything was actually cleared.
  const bool changed = m_bSelected != 0 || m_state != kPushNormal;
  m_bSelected = 0;
  m_state = kPushNormal;
  return changed;
}

void CIconButton::SetTextRect(const CRect& rect) {
  m_textRect = rect;
  UpdateControl(1, 0);
}

void CIconButton::SetTips(const std::wstring& title, const std::wstring& text, const std::wstring& value) {
  m_tipTitle = title;
  m_tipText = text;
  m_tipValue = value;
}

void CIconButton::SetTips(int show) {
  // Does nothing while tips are off, without a manager, or when the paint window is not a window.
  if (!m_bShowTips || !m_pManager || !Port::IsWindow(m_pManager->GetPaintWnd())) return;
  // Created on first use against the paint window, then reused.
  if (!m_tips) {
    m_tips = std::make_unique<CKeyboardTips>();
    m_tips->Create(m_pManager->GetPaintWnd(), L"KeyboardTip Window", 0x96000080, 0, CRect());
    m_tips->LoadBKImage(L"img_tip_bk.png");
  }
  if (!show) {
    m_tips->ShowWindow(SW_HIDE);
    return;
  }
  const CRect r = ButtonFrames::ScreenRect(*this);
  // Anchored at the horizontal centre, 10 pixels below the top, in screen coordinates.
  m_tips->SetAirBladderMsg(m_tipTitle, m_tipText, m_tipValue, CPoint(r.left + r.Width() / 2, r.top + 10));
  m_tips->ShowWindow(SW_SHOW);
}

void CIconButton::DrawControl(Surface& dc, const CRect&) {
  // Four frames are built, and the one chosen by ShownFrame is shown, so check and selection
  // override the pointer state.
  ButtonFrames::Draw(*this, dc, 4, ShownFrame(),
                     [this](Surface& cache, const CRect& slot, int i) { DrawSlot(cache, slot, i); });
}

void CIconButton::DrawSlot(Surface& cache, const CRect& slot, int index) {
  DrawImageFrame(cache, slot, index, kSkinCorner);
  if (m_icon) {
    // Frame i of the icon strip, centred over the slot at its own size.
    const int x = slot.left + (slot.Width() - m_iconWidth) / 2, y = (slot.Height() - m_iconHeight) / 2;
    ButtonFrames::DrawStripFrame(cache, *m_icon, m_iconWidth, m_iconHeight, index, x, y);
  }
  if (m_title.empty()) return;
  CRect box = slot;
  uint32_t argb = m_textColor;
  if (!m_textRect.IsRectEmpty()) {
    // The pressed frame moves the text one pixel right and one down.
    const int shift = index == kPushPressed ? 1 : 0;
    box = CRect(slot.left + m_textRect.left + shift, m_textRect.top + shift,
                slot.left + m_textRect.right + shift, m_textRect.bottom + shift);
    // With a text rectangle, only the hover frame uses m_textColor. Without one, the title is
    // centred over the whole slot in m_textColor.
    argb = index == kPushHover ? m_textColor : kIdleTextArgb;
  }
  MRender::DrawTextW(cache, box, m_title, argb, GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VexUI
