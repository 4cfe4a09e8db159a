// CImageButton: a push button whose skin frames are drawn at their own size (not
// stretched), with an optional icon centred over every frame and no title. Its title can
// instead show in the window's bubble while the pointer is over it, beside its right or
// left edge.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/controls/MButton.h"
#include "vexui/core/MAirBladder.h"

namespace VexUI {

class CImageButton : public MButton {
 public:
  CImageButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled);

  int OnControlMouseMove(UINT flags, const CPoint& point) override;

  // 0 no bubble, 1 the bubble right of the right edge, 2 left of the left edge.
  void SetAlrBladderMode(AIRBLADDER_MODE mode) { m_bubbleMode = mode; }
  AIRBLADDER_MODE GetAlrBladderMode() const { return m_bubbleMode; }

 protected:
  void DrawSlot(Surface& cache, const CRect& slot, int index) override;

 private:
  // Shows the title in the bubble while hovered, hides the bubble otherwise.
  void SetAirBladderInfo();

  AIRBLADDER_MODE m_bubbleMode = 0;
};

}  // namespace VexUI
