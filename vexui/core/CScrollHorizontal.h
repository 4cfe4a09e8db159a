// CScrollHorizontal: the horizontal scroll bar. Its track is a 1-pixel line across the
// middle of the bar; its strip holds four frames stacked, and the thumb uses frame 1
// normally, frame 2 under the pointer and frame 3 while it is dragged.
#pragma once

#include "vexui/core/MScroll.h"

namespace VexUI {

class CScrollHorizontal : public MScroll {
 public:
  CScrollHorizontal(MObject* parent, UINT id, const CRect& rect, int visible);

  ScrollAxis GetAxis() const override { return ScrollAxis::Horizontal; }

  static constexpr uint32_t kTrackColor = 0xC8141414;

 protected:
  void DrawTrackAndThumb(Surface& cache, const CRect& thumb) override;
};

}  // namespace VexUI
