// MSlider: geometry, input and the slider's picture.
#include "vexui/controls/MSlider.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

MControl* MakeSlider(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MSlider(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MSlider", MakeSlider);

// The track's fixed place in the picture, whatever the control's height.
constexpr int kTrackTop = 15;
constexpr int kEmptyLeft = 12;
constexpr int kFilledLeft = 10;

}  // namespace

MSlider::MSlider(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_textColor = 0xFF050505;
  m_hAlign = 1;
  m_vAlign = 4;
  SetControlRect(rect);
}

int MSlider::ThumbOffset(int value) const {
  const int span = m_rect.Width() - m_thumbWidth;
  const int range = m_maximum - m_minimum;
  if (span <= 0 || range <= 0) return 0;
  return std::clamp(span * (value - m_minimum) / range, 0, span);
}

void MSlider::PlaceThumb(int offset) {
  m_thumbOffset = offset;
  m_thumbRect = CRect(m_rect.left + offset, m_rect.top, m_rect.left + offset + m_thumbWidth,
                      m_rect.top + m_thumbHeight);
}

void MSlider::SetControlRect(const CRect& rect) {
  m_rect = rect;
  if ((m_thumbWidth == 0 || m_thumbHeight == 0) && m_pThumb) {
    m_thumbWidth = m_pThumb->frameWidth;
    m_thumbHeight = m_pThumb->frameHeight;
  }
  PlaceThumb(ThumbOffset(m_position));
}

int MSlider::SetImage(const std::wstring& name, int count) {
  if (!m_pManager) return 0;
  ImgResInfo* track = m_pManager->AddImgResInfo(name, 1);
  if (!track) return 0;
  m_imagePath = name;
  m_pImage = track;
  m_frameWidth = track->frameWidth;
  m_frameHeight = track->frameHeight / 2;
  m_frameCount = count;
  UpdateControl(1, 0);
  return 1;
}

int MSlider::SetThumbImage(const std::wstring& name) {
  if (!m_pManager) return 0;
  ImgResInfo* thumb = m_pManager->AddImgResInfo(name, 4);
  if (!thumb) return 0;
  m_pThumb = thumb;
  m_thumbWidth = thumb->frameWidth;
  m_thumbHeight = thumb->frameHeight;
  PlaceThumb(ThumbOffset(m_position));
  return 1;
}

int MSlider::SetProgress(int value) {
  value = std::min(value, m_maximum);
  if (value < 0 || value == m_position) return m_position;
  m_position = value;
  SetControlRect(m_rect);
  UpdateControl(1, 0);
  return m_position;
}

int MSlider::MoveThumbPos(const CPoint& point) {
  const int span = m_rect.Width() - m_thumbWidth;
  // Without a span (equal limits, or a slider no wider than its thumb) the pointer maps
  // onto nothing: the position stays.
  if (span <= 0 || m_maximum <= m_minimum) return m_position;
  // The range has one step more than the span has intervals, so each value owns an equal
  // share of the track and the maximum is reached only at the very end.
  int value = m_minimum + (point.x - m_rect.left) * (m_maximum - m_minimum + 1) / span;
  value = std::clamp(value, m_minimum, m_maximum);
  if (value == m_position) return value;
  m_position = value;
  int offset = span * (value - m_minimum) / (m_maximum - m_minimum);
  PlaceThumb(offset < 1 ? 0 : std::min(offset, span));
  UpdateControl(1, 0);
  SendMessageW(CN_POSITION, static_cast<WPARAM>(value), 0);
  return value;
}

int MSlider::SetState(int state) {
  if (state == m_state) return 0;
  m_state = state;
  UpdateControl(1, 0);
  return 1;
}

int MSlider::OnControlMouseMove(UINT, const CPoint& point) {
  if (m_bEnabled && m_state == 2) {
    MoveThumbPos(point);
    return 1;
  }
  int state = m_state;
  if (m_bEnabled && !m_bPressedInside) state = m_rect.PtInRect(point) && OnThumb(point) ? 1 : 0;
  // Moves over the track that do not cross the thumb's edge rebuild nothing.
  if (state == m_state && m_bUpdate) return 0;
  m_state = state;
  SetUpdate(0, 0);
  UpdateControl(0, 0);
  return 1;
}

int MSlider::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  int state = m_state;
  if (OnThumb(point)) {
    state = 2;
    MoveThumbPos(point);
  } else {
    // The thumb jumps under the pointer first; a drag starts when it landed there.
    MoveThumbPos(point);
    if (OnThumb(point)) state = 2;
  }
  return SetState(state);
}

int MSlider::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  const int changed = SetState(OnThumb(point) ? 1 : 0);
  SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

int MSlider::OnControlScroll(int, int direction, const CPoint&) {
  const int value = std::clamp(direction == 1 ? m_position - 1 : m_position + 1, m_minimum, m_maximum);
  if (value != m_position) {
    SetProgress(value);
    SendMessageW(CN_CLICKED, 0, 0);
  }
  // Always taken, so the wheel never scrolls a panel behind the slider.
  return 1;
}

void MSlider::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    const bool track = m_pImage && m_pImage->image;
    if (track)
      MRender::DrawImage(m_cache, *m_pImage->image,
                         CRect(kEmptyLeft, kTrackTop, width - 20 + kEmptyLeft, kTrackTop + m_frameHeight), 0,
                         m_frameHeight, m_pImage->frameWidth, m_frameHeight);
    if (m_pThumb && m_pThumb->image && m_minimum < m_maximum) {
      const int offset = ThumbOffset(m_position);
      // The filled part reaches 10 pixels past the thumb's left edge, under the thumb.
      if (track)
        MRender::DrawImage(m_cache, *m_pImage->image,
                           CRect(kFilledLeft, kTrackTop, kFilledLeft + offset + 10, kTrackTop + m_frameHeight), 0,
                           0, std::min(m_pImage->frameWidth, offset + 10), m_frameHeight);
      const int frame = m_state != 0 ? 1 : 0;
      MRender::DrawImage(m_cache, *m_pThumb->image, CRect(offset, 0, offset + m_thumbWidth, m_thumbHeight),
                         frame * m_pThumb->frameWidth, 0, m_pThumb->frameWidth, m_pThumb->frameHeight);
    }
    if (m_bShowText)
      MRender::DrawTextW(m_cache, CRect(0, height - 20, width, height), m_title + std::to_wstring(m_position),
                         m_textColor, GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
