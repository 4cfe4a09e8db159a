// CCheckButton: a check box drawn from an eight-frame strip (normal, hover, pressed,
// disabled, unchecked then checked) with its label right of the box. A click toggles it and
// reports CN_CLICKED; Space toggles it while it has the keyboard focus and reports
// CN_TOGGLED with the new check.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/controls/CCheckableButton.h"

namespace VexUI {

class CCheckButton : public CCheckableButton {
 public:
  CCheckButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

  // Nothing changes while disabled. Returns the check afterwards; no report.
  int SetCheck(int check);
};

}  // namespace VexUI
