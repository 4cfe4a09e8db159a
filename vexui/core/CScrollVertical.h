// CScrollVertical: the vertical scroll bar. Its strip holds four frames side by side:
// frame 0 is the track, drawn over the whole bar; the thumb uses frame 1 under the pointer
// and frame 2 otherwise, also while it is dragged.
#pragma once

#include "vexui/core/MScroll.h"

namespace VexUI {

class CScrollVertical : public MScroll {
 public:
  CScrollVertical(MObject* parent, UINT id, const CRect& rect, int visible);

  ScrollAxis GetAxis() const override { return ScrollAxis::Vertical; }

 protected:
  void DrawTrackAndThumb(Surface& cache, const CRect& thumb) override;
};

}  // namespace VexUI
