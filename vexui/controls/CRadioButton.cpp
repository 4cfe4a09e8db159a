// CRadioButton: the radio button's states, group, input and picture.
#include "vexui/controls/CRadioButton.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

namespace {

// Passes the text on as the title, and a and b as the visible and enabled flags.
MControl* MakeRadioButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CRadioButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CRadioButton", MakeRadioButton);

}  // namespace

CRadioButton::CRadioButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title,
                           int visible, int enabled)
    : CCheckableButton(parent, id, rect, title, visible, enabled) {
  (void)g_registered;
}

int CRadioButton::OnControlLButtonUp(UINT, const CPoint& point) {
  // Whether the release is a click is decided before CheckRelease changes the state.
  const bool click = ButtonFrames::CheckReleaseIsClick(*this, m_bPressed, point);
  if (click) {
    // The check is set and the group cleared before the frames are updated. CN_CLICKED follows the
    // update.
    m_check = 1;
    ResetGroupCheck();
  }
  int changed = ButtonFrames::CheckRelease(*this, m_state, m_check, point);
  if (click) SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

int CRadioButton::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
  // A nonzero result from the base counts as the control's hot key.
  const bool hotkey = MControlFont::OnControlKeyDown(key, repeat, modifiers) != 0;
  // Space acts only with the key focus and no modifiers.
  const bool space = m_bKeyFocus && key == VK_SPACE && modifiers == 0;
  // A radio button disabled after it took the focus keeps the flag, but ignores the key.
  if (!m_bEnabled || (!hotkey && !space)) return 0;
  // An already checked button stays as it is, but CN_TOGGLED is still sent with 1.
  if (!m_check) {
    m_check = 1;
    m_state = ButtonFrames::CheckRest(1);
    ResetGroupCheck();
    UpdateControl(0, 0);
  }
  SendMessageW(CN_TOGGLED, 0, m_check);
  return 1;
}

int CRadioButton::SetCheck(int check) {
  // While disabled, the current check is returned unchanged.
  if (!m_bEnabled) return m_check;
  check = check ? 1 : 0;
  // The group is reset on any change of value, whether the button is being checked or unchecked.
  if (check != m_check) ResetGroupCheck();
  m_check = check;
  ButtonFrames::SetState(*this, m_state, ButtonFrames::CheckRest(m_check));
  return m_check;
}

void CRadioButton::SetControlCheck(int check) {
  m_check = check ? 1 : 0;
  m_state = ButtonFrames::CheckRest(m_check);
  UpdateControl(0, 0);
}

int CRadioButton::ResetGroupCheck() {
  return ButtonFrames::ResetGroup(*this, GroupScope::DialogOrParent, GroupSkip::None);
}

bool CRadioButton::ClearForGroup() {
  const bool changed = m_check != 0 || m_state != kPushNormal;
  m_check = 0;
  m_state = kPushNormal;
  return changed;
}

void CRadioButton::DrawControl(Surface& dc, const CRect&) {
  const TextFont font = GetGDIFont();
  // Measured only when the frames are rebuilt.
  const SIZE text = GetUpdate() ? SIZE{} : MRender::GetTextBounds(font, DT_LEFT | DT_SINGLELINE, m_title);
  // Eight frames: the four push states unchecked, then the same four checked, offset by
  // kCheckedStates.
  ButtonFrames::Draw(*this, dc, 8, m_state, [&](Surface& cache, const CRect& slot, int i) {
    ButtonFrames::DrawCheckFrame(*this, cache, slot, i);
    if (m_title.empty()) return;
    const int w = slot.Width(), h = slot.Height(), fw = m_frameWidth;
    // hAlign 1 centres and 2 right-aligns, otherwise left; vAlign 4 centres and 8 bottom-aligns,
    // otherwise top.
    const int x = m_hAlign == 1 ? (w - text.cx) / 2 : m_hAlign == 2 ? w - text.cx : 0;
    const int y = m_vAlign == 4 ? (h - text.cy) / 2 : m_vAlign == 8 ? h - text.cy : 0;
    // The text starts 8 pixels past the check picture: at slot.left 0, x 0 and frame width 16, it
    // starts at 24.
    const int left = slot.left + x + fw + 8, top = y + 2;
    // The right edge is clipped to the slot.
    const CRect box(left, top, std::min(left + w - fw - x - 3, slot.right), top + text.cy);
    // The disabled frame is recognised in both the unchecked and the checked half.
    const bool disabled = i == kPushDisabled || i == kCheckedStates + kPushDisabled;
    MRender::DrawTextW(cache, box, m_title, disabled ? kDisabledTextArgb : m_textColor, font,
                       DT_LEFT | DT_SINGLELINE);
  });
}

}  // namespace VexUI
