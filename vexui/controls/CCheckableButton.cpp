// CCheckableButton: the check box's and radio button's shared states and input.
#include "vexui/controls/CCheckableButton.h"

#include "vexui/controls/ButtonFrames.h"

namespace VexUI {

// A disabled box starts on the disabled frame, 3.
CCheckableButton::CCheckableButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title,
                                   int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  m_bTabStop = 1;
  m_vAlign = 4;
  m_frameCount = 8;
  m_state = enabled ? kPushNormal : kPushDisabled;
}

// The base handler always runs. A hidden or disabled box takes neither flag and returns 0, and
// losing focus clears both flags.
int CCheckableButton::SetControlFocus(int focus) {
  MControlFont::SetControlFocus(focus);
  if (!m_bVisible || !m_bEnabled) return 0;
  m_bKeyFocus = m_bFocused = focus;
  UpdateControl(1, 0);
  return 1;
}

void CCheckableButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // The checked half is kept: checked and disabled gives 4 + 3 = 7, and re-enabling gives 4.
  m_state = (m_check ? kCheckedStates : 0) + (enabled ? kPushNormal : kPushDisabled);
}

int CCheckableButton::OnControlMouseMove(UINT, const CPoint& point) {
  return ButtonFrames::CheckMove(*this, m_state, m_check, m_bPressed, point);
}

int CCheckableButton::OnControlLButtonDown(UINT, const CPoint& point) {
  return ButtonFrames::CheckPress(*this, m_state, m_check, m_bPressed, m_bKeyFocus, point);
}

}  // namespace VexUI
