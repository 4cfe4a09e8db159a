// MLevelCtrl: a row of level segments, one per value from the minimum to the maximum, 5
// pixels apart; the segments up to the level are lit, and a release on a segment makes its
// value the level. Optionally the level is written below the row.
//
// A maximum below the minimum leaves no segments: the control draws only its background
// copy and ignores releases.
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class MLevelCtrl : public MControlFont {
 public:
  MLevelCtrl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // Clamped to [minimum, maximum]; redraws when the level changed.
  void SetLevelValue(int value);
  int GetLevelValue() const { return m_level; }
  // Stored without a redraw.
  void SetRangeValue(int minimum, int maximum);
  void SetSegmentHeight(int height) { m_segmentHeight = height; }
  void EnableShowText(int on) { m_bShowText = on; }
  // Segment k (value minimum + k) relative to the control's top-left corner.
  CRect GetSegmentRect(int k) const;
  int GetSegmentCount() const { return m_maximum >= m_minimum ? m_maximum - m_minimum + 1 : 0; }

 private:
  int m_level = 0;
  int m_minimum = 0;
  int m_maximum = 15;
  int m_segmentHeight = 12;
  int m_bShowText = 1;
};

}  // namespace VexUI
