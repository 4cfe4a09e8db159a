// CArea drawing through the control's cached picture.
#include "vexui/core/CArea.h"

namespace VexUI {

namespace {
// COLORREF keeps red in the low byte and blue in the third, so the two are swapped into ARGB order
// under the alpha. For example, 0x00FF0000 with the default alpha becomes 0xFF0000FF.
uint32_t ArgbFromColorRef(COLORREF c, uint32_t alpha = 255) {
  return (alpha << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
}  // namespace

CArea::CArea(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled, 1) {}

// The new values are stored whether or not the area is visible; a redraw is requested only while
// it is visible.
void CArea::SetTransparent(int startPercent, int endPercent, COLORREF color) {
  m_startPercent = startPercent;
  m_endPercent = endPercent;
  m_color = color;
  if (m_bVisible) UpdateControl(1, 0);
}

void CArea::SetFrame(int enable, uint32_t argb, int) {
  m_frame = enable;
  m_frameColor = argb;
  if (m_bVisible) UpdateControl(1, 0);
}

// Goes through SetTransparent with the current percentages, so a colour change keeps any ramp and
// requests the same redraw.
void CArea::SetColor(COLORREF color) { SetTransparent(m_startPercent, m_endPercent, color); }

void CArea::Paint() {
  int w = m_rect.Width(), h = m_rect.Height();
  // Any non-zero percentage selects the ramp, and the frame is then not drawn at all.
  if (m_startPercent || m_endPercent) {
    // Blend the fill over the background copied into the cache, with an alpha running
    // linearly from the first to the last row (or column).
    int steps = m_vertical ? h : w;
    // A percentage of transparency becomes an alpha: 0 gives 255, 100 gives 0, and 40 gives 255 *
    // 60 / 100 = 153.
    uint32_t a0 = 255 * (100 - m_startPercent) / 100, a1 = 255 * (100 - m_endPercent) / 100;
    Surface line(m_vertical ? w : 1, m_vertical ? 1 : h);
    for (int i = 0; i < steps; ++i) {
      // Integer interpolation from a0 at the first step to a1 at the last. The signed casts let
      // the alpha fall as well as rise: with 5 steps from 255 to 0, step 2 gives 255 + (-255 * 2)
      // / 4 = 128. A single row or column just uses a0.
      uint32_t a = steps > 1 ? a0 + (static_cast<int>(a1) - static_cast<int>(a0)) * i / (steps - 1)
                             : a0;
      line.FillRect(RECT{0, 0, line.Width(), line.Height()}, ArgbFromColorRef(m_color, a));
      // The one-pixel line is refilled with each step's alpha and blended at offset i, so the
      // cache must already hold the background.
      m_cache.BlendFrom(line, 0, 0, m_vertical ? 0 : i, m_vertical ? i : 0, line.Width(),
                        line.Height());
    }
  } else if (m_frame) {
    m_cache.FillRect(RECT{0, 0, w, h}, m_frameColor);
    // The inner fill is inset by one pixel on each side, leaving a 1-pixel border in the frame
    // colour. The border's ARGB is used as given, while the inner fill is opaque.
    m_cache.FillRect(RECT{1, 1, w - 1, h - 1}, ArgbFromColorRef(m_color));
  } else {
    m_cache.FillRect(RECT{0, 0, w, h}, ArgbFromColorRef(m_color));
  }
}

void CArea::DrawControl(Surface& dc, const CRect&) {
  // The cache is rebuilt in this order only while m_bUpdate is zero: resize, copy the background
  // beneath, then paint (the ramp blends over that copy). Otherwise the existing cache is reused.
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    Paint();
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
