// CCheckButton: a check box drawn from an eight-frame strip (normal, hover, pressed,
// disabled, unchecked then checked) with its label right of the box. A click toggles it and
// reports CN_CLICKED; Space toggles it while it has the keyboard focus and reports
// CN_TOGGLED with the new check.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CCheckButton : public MControlFont {
 public:
  CCheckButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

  int GetCheck() const { return m_check; }
  // Nothing changes while disabled. Returns the check afterwards; no report.
  int SetCheck(int check);
  int GetState() const { return m_state; }
  int HasKeyFocus() const { return m_bKeyFocus; }

 private:
  int m_state = 0;
  int m_check = 0;
  int m_bPressed = 0;
  int m_bKeyFocus = 0;
};

}  // namespace VexUI
