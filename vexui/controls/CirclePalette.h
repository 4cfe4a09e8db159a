// CirclePalette: the colour wheel. The user drags a small ring over a wheel picture and the
// colour drawn under the pointer becomes the selected colour; the wheel computes no
// colours itself, it samples the window's current picture at the pointer.
//
// The ring (the marker, 10 x 10 in window coordinates) is placed only by SetControlRect or
// by the pointer: the constructor leaves it empty, so until then the ring lies outside the
// control. A point more than 65 pixels from the control's centre never moves it. Only a
// press on the marker starts a drag (state 2); a press elsewhere inside the circle moves
// the marker and reports without dragging. While dragging, steps of up to 5 pixels from
// the last tracked point on both axes are ignored.
//
// Notification: CN_COLOR_CHANGED (0, colour as COLORREF) each time the marker moves and
// the pointer's pixel could be read. When the pointer is no longer over the window (a
// stale move), the colour stays and nothing is reported.
//
// Threads: the window's thread only; the pixel is read synchronously while handling the
// mouse.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CirclePalette : public MControlFont {
 public:
  static constexpr int kRadius = 65;
  // Drag steps up to this far horizontally, and below kDragFilterY vertically, are ignored.
  static constexpr int kDragFilterX = 5;
  static constexpr int kDragFilterY = 6;

  CirclePalette(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  // Nothing for the current rectangle; otherwise stores it, puts the marker at
  // (left + 100, top + 30) and redraws.
  void SetControlRect(const CRect& rect) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // The wheel picture from the window's image cache with `count` frames; 1 when loaded.
  // 0 without a manager or when loading fails, and the previous picture stays. No redraw:
  // the picture shows with the control's next repaint.
  int SetImage(const std::wstring& name, int count);
  int SetImage(UINT resourceId, const std::wstring& type, int count, int fromApp = 1);

  COLORREF GetSelectColor() const { return m_color; }
  // The distance of `point` from the control's centre, truncated.
  int GetDistanse(const CPoint& point) const;
  // Moves the marker to `point` when it lies within the circle and differs, reads the
  // pointer's pixel, redraws and reports. Always 0.
  int MoveThumbPos(const CPoint& point);
  const CRect& GetMarkerRect() const { return m_marker; }
  // 0 normal, 1 pointer over the marker, 2 dragging.
  int GetState() const { return m_state; }

  // The marker ring: an 8 x 8 white ellipse with its bounding box at (x, y) and a grey one
  // a pixel further right and down, antialiased, 1-pixel pens. The HSL palette uses it too.
  static void DrawMarkerRing(Surface& dc, int x, int y);

 private:
  // The un-premultiplied colour of the window's current picture under the pointer; false
  // when the pointer is not over the window's client area.
  bool ReadPointerColor(COLORREF& color) const;
  // Takes a loaded cache entry as the wheel picture; 0 for none.
  int TakeImage(ImgResInfo* info);

  CRect m_marker;  // window coordinates; empty until first placed
  CPoint m_lastPoint;
  int m_state = 0;
  COLORREF m_color = 0x0000FF;
};

}  // namespace VexUI
