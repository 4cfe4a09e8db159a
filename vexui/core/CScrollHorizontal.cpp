// CScrollHorizontal: the horizontal bar's picture.
#include "vexui/core/CScrollHorizontal.h"

namespace VexUI {

CScrollHorizontal::CScrollHorizontal(MObject* parent, UINT id, const CRect& rect, int visible)
    : MScroll(parent, id, rect, visible) {}

void CScrollHorizontal::DrawTrackAndThumb(Surface& cache, const CRect& thumb) {
  const int middle = cache.Height() / 2;
  MRender::DrawColor(cache, CRect(0, middle, cache.Width(), middle + 1), kTrackColor);
  // A one-frame skin file serves every state (the frame is clamped to the strip).
  DrawStripFrame(cache, thumb, m_thumbState + 1);
}

}  // namespace VexUI
