// CColorButton: the swatch's states, group, input and picture.
#include "vexui/controls/CColorButton.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

constexpr COLORREF kBorderOuter = 0xEBEBEB;
constexpr COLORREF kBorderInner = 0x050505;
constexpr uint32_t kRingArgb = 0xFFF5F5F5;
constexpr uint32_t kDisabledRingArgb = 0xFF808080;

// The text argument is ignored; the last two become the visible and enabled flags.
MControl* MakeColorButton(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new CColorButton(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"CColorButton", MakeColorButton);

// Each side moves in by d: (0,0,20,20) inset by 3 becomes (3,3,17,17).
CRect Inset(const CRect& r, int d) { return CRect(r.left + d, r.top + d, r.right - d, r.bottom - d); }

}  // namespace

CColorButton::CColorButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  (void)g_registered;
  m_state = enabled ? kPushNormal : kPushDisabled;
}

void CColorButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? kPushNormal : kPushDisabled;
}

// Unlike the other buttons, no repaint is requested here; it only returns whether the state
// changed. The pressed state, which is also the checked look, is kept.
int CColorButton::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled || m_state == kPushPressed) return 0;
  const bool inside = m_rect.PtInRect(point);
  Port::SetCursor(inside ? Port::CursorId::Hand : Port::CursorId::Arrow);
  // No repaint of its own: the hover shows with the swatch's next repaint.
  const int old = m_state;
  m_state = inside ? kPushHover : kPushNormal;
  return m_state != old;
}

// The swatch checks itself and clears its group before its own repaint and before CN_PRESSED.
int CColorButton::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  Port::SetCursor(Port::CursorId::Hand);
  const int old = m_state;
  m_state = kPushPressed;
  m_check = 1;
  ResetGroupCheck();
  if (m_state != old) UpdateControl(0, 0);
  SendMessageW(CN_PRESSED, 0, 0);
  return m_state != old;
}

int CColorButton::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A release outside shows the normal frame, while m_check stays as the press set it.
  if (!m_rect.PtInRect(point)) return ButtonFrames::SetState(*this, m_state, kPushNormal);
  const bool wasPressed = m_state == kPushPressed;
  int changed = ButtonFrames::SetState(*this, m_state, kPushHover);
  if (wasPressed) SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

void CColorButton::SetColor(COLORREF color) {
  if (color == m_color) return;
  m_color = color;
  UpdateControl(1, 0);
}

// While disabled, nothing changes. An unchanged check still resets the state from the check, but
// there is no group reset and no repaint.
void CColorButton::SetCheck(int check) {
  if (!m_bEnabled) return;
  check = check ? 1 : 0;
  const bool changed = check != m_check;
  m_check = check;
  m_state = check ? kPushPressed : kPushNormal;
  if (!changed) return;
  ResetGroupCheck();
  UpdateControl(0, 0);
}

// Unlike SetCheck, this works while disabled, leaves the group alone and always repaints.
void CColorButton::SetControlCheck(int check) {
  m_check = check ? 1 : 0;
  m_state = m_check ? kPushPressed : kPushNormal;
  UpdateControl(0, 0);
}

int CColorButton::ResetGroupCheck() {
  return ButtonFrames::ResetGroup(*this, GroupScope::ParentOnly, GroupSkip::HiddenOrDisabled);
}

// Reports a change when either the check or the state differed from the cleared values.
bool CColorButton::ClearForGroup() {
  const bool changed = m_check != 0 || m_state != kPushNormal;
  m_check = 0;
  m_state = kPushNormal;
  return changed;
}

void CColorButton::SetVisibleBorder(int on) {
  if (on == m_bBorder) return;
  m_bBorder = on;
  UpdateControl(1, 0);
}

void CColorButton::DrawControl(Surface& dc, const CRect&) {
  ButtonFrames::Draw(*this, dc, 4, ShownFrame(),
                     [this](Surface& cache, const CRect& slot, int i) { DrawSlot(cache, slot, i); });
}

// With a border, all four frames are the same: a 1-pixel light edge, a dark band, and the colour
// from 3 pixels in. A 20 x 20 slot is coloured from 3 to 17.
void CColorButton::DrawSlot(Surface& cache, const CRect& slot, int index) {
  if (m_bBorder) {
    MRender::FillSolidRect(cache, slot, kBorderOuter);
    MRender::FillSolidRect(cache, Inset(slot, 1), kBorderInner);
    MRender::FillSolidRect(cache, Inset(slot, 3), m_color);
    return;
  }
  const ImgResInfo* skin = GetImageInfo();
  // The skin image is drawn whole, scaled to the slot.
  if (skin && skin->image)
    MRender::DrawImage(cache, *skin->image, slot, 0, 0, skin->image->Width(), skin->image->Height());
  else
    MRender::FillSolidRect(cache, Inset(slot, 2), m_color);
  // The ring of the hover and pressed frames, grey on the disabled one: a 2-pixel pen on
  // the path one pixel inside the slot covers the slot's two outer pixels.
  const CRect ring(slot.left, 0, slot.right, slot.Height());
  // The ring spans from y 0 because slots in the cache start at the top.
  if (index == kPushHover || index == kPushPressed)
    MRender::DrawRectangle(cache, ring, kRingArgb, 2);
  else if (index == kPushDisabled)
    MRender::DrawRectangle(cache, ring, kDisabledRingArgb, 2);
}

}  // namespace VexUI
