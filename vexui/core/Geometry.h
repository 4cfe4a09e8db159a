// The toolkit's rectangle and point value types: the platform layer's RECT and POINT with
// the helpers the controls use. Rectangles are left, top, right, bottom in window client
// pixels, right and bottom exclusive.
#pragma once

#include "vexui/port/PortTypes.h"

namespace VexUI {

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int px, int py) { x = px; y = py; }
  CPoint(const POINT& p) : POINT(p) {}
  bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) : RECT(r) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsRectEmpty() const { return VexUI::IsRectEmpty(*this); }
  bool PtInRect(const POINT& p) const { return VexUI::PtInRect(*this, p); }
  // True when the two rectangles share at least one pixel.
  bool Intersects(const RECT& o) const { return !VexUI::IsRectEmpty(VexUI::IntersectRect(*this, o)); }
  CRect Intersect(const RECT& o) const { return VexUI::IntersectRect(*this, o); }
  CRect Union(const RECT& o) const { return VexUI::UnionRect(*this, o); }
  void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void Deflate(int d) { left += d; top += d; right -= d; bottom -= d; }
  bool operator==(const CRect& o) const { return VexUI::operator==(*this, o); }
};

}  // namespace VexUI
