// MScroll: range, thumb geometry, drags and page clicks of both scroll bars.
#include "vexui/core/MScroll.h"

#include <algorithm>

#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {
// Thumbs are at least this long, as long as the track leaves them kThumbTravel to move.
constexpr int kMinThumb = 100;
constexpr int kThumbTravel = 50;
// The caps of a strip frame that keep their size along the bar.
constexpr int kCap = 6;
}  // namespace

MScroll::MScroll(MObject* parent, UINT id, const CRect& rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1) {}

// --- geometry ---

int MScroll::BarStart() const { return GetAxis() == ScrollAxis::Vertical ? m_rect.top : m_rect.left; }
int MScroll::BarEnd() const { return GetAxis() == ScrollAxis::Vertical ? m_rect.bottom : m_rect.right; }
int MScroll::Along(const CPoint& point) const { return GetAxis() == ScrollAxis::Vertical ? point.y : point.x; }
int MScroll::ThumbStart() const { return GetAxis() == ScrollAxis::Vertical ? m_thumb.top : m_thumb.left; }
int MScroll::ThumbEnd() const { return GetAxis() == ScrollAxis::Vertical ? m_thumb.bottom : m_thumb.right; }

void MScroll::PlaceThumb(int start, int length) {
  if (GetAxis() == ScrollAxis::Vertical)
    m_thumb = CRect(m_rect.left, start, m_rect.right, start + length);
  else
    m_thumb = CRect(start, m_rect.top, start + length, m_rect.bottom);
}

int MScroll::ThumbLength(int track) const {
  int length = std::max(m_arrowSize / 2, static_cast<int>(static_cast<double>(m_page) / m_max * track));
  if (length >= kMinThumb) return length;
  if (track - kThumbTravel > kMinThumb) return kMinThumb;
  // A short track keeps 50 pixels of travel, but never at the price of a thumb shorter than
  // half the track: below 100 pixels that rule alone would leave a sliver, or no thumb.
  return std::max(track - kThumbTravel, track / 2);
}

double MScroll::Scale() const {
  return m_contentPixels ? static_cast<double>(m_max) - (BarEnd() - BarStart()) : m_max;
}

int MScroll::PositionFromThumb() const {
  int travel = Track() - (ThumbEnd() - ThumbStart());
  if (travel <= 0 || Scale() <= 0) return 0;
  return static_cast<int>((ThumbStart() - BarStart() - m_arrowSize) * Scale() / travel);
}

int MScroll::Place(bool contentPixels) {
  m_contentPixels = contentPixels;
  const int length = BarEnd() - BarStart();
  if (m_page == 0) {
    m_page = length * 10 < m_max ? m_max / 10 : length;
    m_bAutoPage = 1;
  }
  const CRect oldThumb = m_thumb;
  const int oldActive = m_bActive;
  const int track = Track();
  const int lo = BarStart() + m_arrowSize, hi = BarEnd() - m_arrowSize;
  const bool usable = m_max > 0 && m_page < m_max && Scale() > 0 && track > 0;
  const int thumb = usable ? ThumbLength(track) : track;
  m_bActive = usable && track - thumb > 0 ? 1 : 0;
  if (!m_bActive) {
    // Nothing to scroll: no division by a maximum of 0 or by a travel of 0, the position
    // stays 0 and the thumb covers the track.
    m_pos = 0;
    m_anchor = -1;
    m_thumbState = 0;
    PlaceThumb(lo, std::max(track, 0));
  } else {
    int start = lo + static_cast<int>(m_pos / Scale() * (track - thumb));
    // A position outside the range puts the thumb at that end, and the position with it.
    if (start < lo || start + thumb > hi) {
      PlaceThumb(std::clamp(start, lo, hi - thumb), thumb);
      m_pos = PositionFromThumb();
    } else {
      PlaceThumb(start, thumb);
    }
  }
  // The picture follows at the next paint of the bar.
  if (!(oldThumb == m_thumb) || oldActive != m_bActive) m_bUpdate = 0;
  return m_pos;
}

int MScroll::SetRange() { return Place(false); }
int MScroll::SetRangeEx() { return Place(true); }

int MScroll::MoveRange(int delta) {
  if (delta == 0) return 0;
  const int lo = BarStart() + m_arrowSize, hi = BarEnd() - m_arrowSize;
  const int start = ThumbStart(), end = ThumbEnd();
  delta = std::min(std::max(delta, lo - start), hi - end);
  if (delta == 0) return 0;
  PlaceThumb(start + delta, end - start);
  m_pos = PositionFromThumb();
  m_bChanging = 1;
  if (m_bVisible) Redraw();
  SendMessageW(CN_POSITION, static_cast<WPARAM>(m_pos), 0);
  m_bChanging = 0;
  return delta;
}

// --- range ---

void MScroll::SetScrollMaxRange(int max) {
  m_max = max;
  if (m_bAutoPage) m_page = 0;
  SetRange();
}

void MScroll::SetScrollCurrentPos(int pos) {
  m_pos = pos;
  SetRange();
}

void MScroll::SetScrollCurrentPosEx(int pos) {
  m_pos = pos;
  SetRangeEx();
}

void MScroll::SetScrollSize(int page, int step) {
  if (page) {
    m_page = page;
    m_bAutoPage = 0;
  }
  if (step) m_step = step;
  SetRange();
}

void MScroll::SetScrollInfo(int max, int pos, int page, int step) {
  m_max = max;
  m_pos = pos;
  if (page) {
    m_page = page;
    m_bAutoPage = 0;
  } else if (m_bAutoPage) {
    m_page = 0;  // an automatic page follows the new maximum
  }
  if (step) m_step = step;
  SetRange();
}

int MScroll::ScrollRow(int rows) {
  const int before = m_pos;
  m_pos = std::clamp(m_pos + rows * m_step, 0, std::max(m_max, 0));
  SetRange();
  return m_pos != before ? 1 : 0;
}

void MScroll::SetScrollFinalPos() {
  // The thumb at the end of the track stands for the maximum; an inactive bar keeps 0.
  m_pos = m_max;
  SetRange();
}

// --- input ---

void MScroll::Redraw() { UpdateControl(1, 0); }

int MScroll::OnControlMouseMove(UINT flags, const CPoint& point) {
  if (!m_bActive) return 0;
  if (m_anchor != -1) {
    // The release may have gone to the container instead (it compares the press with its
    // own rectangle in content coordinates): a move without the button ends the drag.
    if (!(flags & MK_LBUTTON)) {
      EndDrag(point);
      return 1;
    }
    m_anchor += MoveRange(Along(point) - m_anchor);
    return 1;
  }
  if (!m_bEnabled || m_bPressedInside) return 0;
  const int inside = m_rect.PtInRect(point) ? 1 : 0;
  const int state = m_thumb.PtInRect(point) ? 1 : 0;
  if (inside == m_bMouseInside && state == m_thumbState && m_bUpdate) return 0;
  m_bMouseInside = inside;
  m_thumbState = state;
  Redraw();
  return 1;
}

int MScroll::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bActive) return 0;
  if (!m_thumb.PtInRect(point)) {
    // A page towards the pointer.
    const int page = static_cast<int>(static_cast<double>(Track()) * m_page / m_max);
    return MoveRange(Along(point) < ThumbStart() ? -page : page);
  }
  m_thumbState = 2;
  m_anchor = Along(point);
  Redraw();
  return 1;
}

int MScroll::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bActive) return 0;
  EndDrag(point);
  return 1;
}

void MScroll::EndDrag(const CPoint& point) {
  m_anchor = -1;
  m_bPressedInside = 0;
  const int state = m_thumb.PtInRect(point) ? 1 : 0;
  if (state != m_thumbState) {
    m_thumbState = state;
    Redraw();
  }
}

int MScroll::OnControlScroll(int bar, int direction, const CPoint& point) {
  auto* owner = dynamic_cast<MControl*>(m_pParent);
  return owner ? owner->OnControlScroll(bar, direction, point) : 0;
}

// --- picture ---

void MScroll::InitControl(PaintManager* manager) {
  if (!manager) return;
  const bool vertical = GetAxis() == ScrollAxis::Vertical;
  const UINT id = vertical ? manager->GetVScrollImageId() : manager->GetHScrollImageId();
  if (id)
    SetImage(id, L"PNG", 4);
  else
    SetImage(vertical ? L"img_scroll_v.png" : L"img_scroll_h.png", 1);
}

void MScroll::SetControlRect(const CRect& rect) {
  MControl::SetControlRect(rect);
  // The thumb moves with the bar; an automatic page follows its new length.
  if (m_bAutoPage) m_page = 0;
  Place(m_contentPixels);
}

int MScroll::SetImage(const std::wstring& path, int count) {
  int ok = MControlFont::SetImage(path, count);
  Redraw();
  return ok;
}

int MScroll::SetImage(UINT resourceId, const std::wstring& type, int count) {
  int ok = MControlFont::SetImage(resourceId, type, count, 0);
  Redraw();
  return ok;
}

int MScroll::GetStripFrameCount() const {
  return m_pImage && m_pImage->image ? std::max(m_pImage->frameCount, 1) : 0;
}

void MScroll::DrawStripFrame(Surface& dc, const CRect& dst, int frame) {
  const int count = GetStripFrameCount();
  if (count == 0) return;
  const Surface& strip = *m_pImage->image;
  frame = std::clamp(frame, 0, count - 1);
  if (GetAxis() == ScrollAxis::Vertical) {
    const int w = strip.Width() / count;
    MRender::DrawImageFrameMID(dc, strip, dst, frame * w, 0, w, strip.Height(), 0, kCap, 0, kCap);
  } else {
    const int h = strip.Height() / count;
    MRender::DrawImageFrameMID(dc, strip, dst, 0, frame * h, strip.Width(), h, kCap, 0, kCap, 0);
  }
}

void MScroll::DrawControl(Surface& dc, const CRect&) {
  if (m_rect.IsRectEmpty()) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    // A strip that could not be loaded leaves the bar without track and thumb.
    if (m_bActive && GetStripFrameCount() > 0) {
      CRect thumb = m_thumb;
      thumb.Offset(-m_rect.left, -m_rect.top);
      DrawTrackAndThumb(m_cache, thumb);
    }
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
