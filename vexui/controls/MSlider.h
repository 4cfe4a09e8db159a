// MSlider: the horizontal slider (brightness, speed, colour channels, music settings): a
// skin track whose upper half is the filled part and lower half the empty part, a thumb
// strip of four frames, and optionally the title with the value below.
//
// A slider with equal limits, or no wider than its thumb, has no span to map the pointer
// onto: it keeps its position, and only the release reports.
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

struct ImgResInfo;

class MSlider : public MControlFont {
 public:
  MSlider(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlRect(const CRect& rect) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlScroll(int bar, int direction, const CPoint& point) override;

  // The track through the window's image cache (one frame, two halves); redraws. 0 without
  // a manager or when the picture cannot be loaded (nothing changes then).
  int SetImage(const std::wstring& name, int count);
  // The thumb strip (four frames); the thumb takes its frame size. No redraw.
  int SetThumbImage(const std::wstring& name);
  // Clamped to the maximum, ignored below 0 or when unchanged; redraws, reports nothing.
  int SetProgress(int value);
  // The value under `point`, made the position (reporting CN_POSITION) when it changed.
  int MoveThumbPos(const CPoint& point);

  int GetProgress() const { return m_position; }
  void SetMaxProgress(int value) { m_maximum = value; }
  int GetMaxProgress() const { return m_maximum; }
  void SetMinProgress(int value) { m_minimum = value; }
  int GetMinProgress() const { return m_minimum; }
  void SetShowText(int on) { m_bShowText = on; }
  void SetScale(int scale) { m_scale = scale; }
  int GetState() const { return m_state; }
  const CRect& GetThumbRect() const { return m_thumbRect; }

 private:
  // The thumb's x from the control's left edge for `value`; 0 without a span.
  int ThumbOffset(int value) const;
  void PlaceThumb(int offset);
  bool OnThumb(const CPoint& point) const { return m_thumbRect.PtInRect(point); }
  int SetState(int state);

  int m_minimum = 0;
  int m_maximum = 10;
  int m_position = 0;
  ImgResInfo* m_pThumb = nullptr;  // owned by the window's image cache
  int m_thumbWidth = 36;
  int m_thumbHeight = 36;
  CRect m_thumbRect;
  int m_thumbOffset = 0;
  int m_state = 0;  // 0 normal, 1 over the thumb, 2 dragging
  int m_bShowText = 1;
  int m_scale = 1;
};

}  // namespace VexUI
