// MScroll: the scroll-bar base. It keeps the range (maximum, position, page, step), places
// the thumb along the bar, moves it by drags, page clicks and calls, and reports the
// position to its parent (CN_POSITION) while the user drags. CScrollVertical and
// CScrollHorizontal give it its axis and its picture; the geometry is the same on both.
//
// Positions run from 0 to the maximum. SetRange places the thumb for such a position;
// SetRangeEx takes the position in content pixels instead (0 to maximum - bar length).
// Ratios are taken in floating point and truncated, so a thumb moves smoothly over a large
// range. A bar whose maximum is not positive or whose page reaches the maximum is inactive:
// its position stays 0, its thumb covers the whole track, it draws only its background and
// takes no mouse input.
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

enum class ScrollAxis { Vertical, Horizontal };

class MScroll : public MControlFont {
 public:
  MScroll(MObject* parent, UINT id, const CRect& rect, int visible);

  // --- added virtual operations ---
  // Moves the thumb by `delta` pixels, kept inside the track, and reports the new position
  // to the parent while IsChangeing() is 1. Returns the delta applied (0 when none).
  virtual int MoveRange(int delta);
  // Places the thumb for the position (0..maximum) and returns the position.
  virtual int SetRange();
  // The same with the position in content pixels (0..maximum - bar length).
  virtual int SetRangeEx();

  // The strip: the library's resource the manager names for this axis, or the skin file
  // "img_scroll_v.png" / "img_scroll_h.png" (one frame, the thumb) when that id is 0.
  void InitControl(PaintManager* manager) override;
  void SetControlRect(const CRect& rect) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  // Mouse input, only while the bar is active.
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  // A wheel step over a bar belongs to its container, as anywhere else over it.
  int OnControlScroll(int bar, int direction, const CPoint& point) override;

  // --- range ---
  void SetScrollMaxRange(int max);
  void SetScrollCurrentPos(int pos);
  void SetScrollCurrentPosEx(int pos);
  // A non-zero page switches the automatic page off; a non-zero step replaces the step.
  void SetScrollSize(int page, int step);
  void SetScrollInfo(int max, int pos, int page, int step);
  // Moves by `rows` steps, kept within 0..maximum; 1 when the position changed.
  int ScrollRow(int rows);
  // The position of the thumb at the end of the track: the maximum on an active bar.
  void SetScrollFinalPos();
  int GetScrollMaxRange() const { return m_max; }
  int GetScrollCurrentPos() const { return m_pos; }
  int GetScrollPage() const { return m_page; }
  int GetScrollStep() const { return m_step; }
  // 1 while a drag or MoveRange reports its position.
  int IsChangeing() const { return m_bChanging; }
  int IsActive() const { return m_bActive; }
  // 0 normal, 1 under the pointer, 2 dragged.
  int GetThumbState() const { return m_thumbState; }
  const CRect& GetThumbRect() const { return m_thumb; }

  // --- skin strip, through the window's image cache ---
  using MControlFont::SetImage;
  int SetImage(const std::wstring& path, int count);
  // From the library's own resources.
  int SetImage(UINT resourceId, const std::wstring& type, int count);

  virtual ScrollAxis GetAxis() const = 0;

 protected:
  // Draws the track and the thumb (in cache coordinates) into the cached picture; called
  // only while the bar is active and has its strip.
  virtual void DrawTrackAndThumb(Surface& cache, const CRect& thumb) = 0;
  // Draws frame `frame` (clamped to the strip) into `dst` as a 3-slice along the bar's
  // axis with 6-pixel caps; the vertical strip's frames lie side by side, the horizontal
  // strip's stacked. Nothing without a strip.
  void DrawStripFrame(Surface& dc, const CRect& dst, int frame);
  int GetStripFrameCount() const;

  // The bar's extent along its axis, and a point's coordinate on it.
  int BarStart() const;
  int BarEnd() const;
  int Along(const CPoint& point) const;
  int Track() const { return BarEnd() - BarStart() - 2 * m_arrowSize; }
  int ThumbStart() const;
  int ThumbEnd() const;
  // The thumb from `start` with `length` along the axis, across the bar's full thickness.
  void PlaceThumb(int start, int length);
  int ThumbLength(int track) const;
  // The position the current thumb stands for, in the last placement's units.
  int PositionFromThumb() const;
  int Place(bool contentPixels);
  // The scale positions are measured in: the maximum, or maximum - bar length for content
  // pixels.
  double Scale() const;
  void Redraw();
  // Ends a drag (or a press) at `point`: the thumb is under the pointer or normal.
  void EndDrag(const CPoint& point);

  int m_thumbState = 0;
  int m_bMouseInside = 0;
  int m_bActive = 0;
  int m_arrowSize = 0;
  int m_max = 1000;
  int m_pos = 0;
  int m_page = 0;
  int m_step = 10;
  CRect m_thumb{0, 0, 0, 0};
  int m_bAutoPage = 0;
  int m_bChanging = 0;
  int m_anchor = -1;
  // Whether the last placement took the position in content pixels (SetRangeEx), so that
  // drags report positions in the same units.
  bool m_contentPixels = false;
};

}  // namespace VexUI
