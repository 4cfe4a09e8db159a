// CArea: a background area filled with a solid colour, a colour blended with a linear
// transparency ramp over what lies beneath, or a framed fill.
#pragma once

#include "vexui/core/MControl.h"

namespace VexUI {

class CArea : public MControl {
 public:
  CArea(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;

  // Percentages of transparency at the first and last row (vertical) or column.
  void SetTransparent(int startPercent, int endPercent, COLORREF color);
  void SetFrame(int enable, uint32_t argb, int ignored = 0);
  void SetDirection(int vertical) { m_vertical = vertical; }
  void SetColor(COLORREF color);
  COLORREF GetColor() const { return m_color; }

 private:
  void Paint();

  int m_vertical = 0;
  int m_startPercent = 0;
  int m_endPercent = 0;
  COLORREF m_color = 0;
  int m_frame = 0;
  uint32_t m_frameColor = 0;
};

}  // namespace VexUI
