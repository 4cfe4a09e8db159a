// CScrollVertical: the vertical bar's picture.
#include "vexui/core/CScrollVertical.h"

namespace VexUI {

CScrollVertical::CScrollVertical(MObject* parent, UINT id, const CRect& rect, int visible)
    : MScroll(parent, id, rect, visible) {}

void CScrollVertical::DrawTrackAndThumb(Surface& cache, const CRect& thumb) {
  // A one-frame skin file holds only the thumb: it has no track picture.
  if (GetStripFrameCount() > 1) DrawStripFrame(cache, CRect(0, 0, cache.Width(), cache.Height()), 0);
  DrawStripFrame(cache, thumb, m_thumbState == 1 ? 1 : 2);
}

}  // namespace VexUI
