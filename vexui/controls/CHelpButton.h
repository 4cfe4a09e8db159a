// CHelpButton: a help icon (its whole skin picture stretched over it) that shows its
// title in the window's bubble, left of its top-left corner, while the pointer is over it.
// The bubble is keyed by the button's id, so a help button hides only the bubble it
// showed itself.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CHelpButton : public MControlFont {
 public:
  CHelpButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
              int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;

 private:
  // Whether the bubble shows this button's title, so that moves elsewhere hide it once.
  bool m_bShowing = false;
};

}  // namespace VexUI
