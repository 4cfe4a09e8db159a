// What the scrolling lists share: an entry of a combo box or its drop-down list, and the
// arithmetic of which rows a scrolled list shows.
#pragma once

#include <algorithm>
#include <string>

#include "vexui/core/Geometry.h"

namespace VexUI {

// One entry of a combo box and of the list in its drop-down.
struct ListEntry {
  std::wstring text;
  std::wstring image;
  uint32_t colour = 0xFF000000;  // ARGB
  long data = 0;
  CRect rect;
};

// The rows of a list that meet its view: `first` and `last` inclusive; last < first when
// the list is empty.
struct VisibleRows {
  int first = 0;
  int last = -1;

  // With `offset` the content scrolled out at the top (MPanel::GetScrollOffset().y): the
  // row holding the view's top line down to the one holding its bottom line, kept within
  // the list.
  static VisibleRows Of(int count, int rowHeight, int viewHeight, int offset) {
    VisibleRows rows;
    if (count <= 0 || rowHeight <= 0) return rows;
    rows.first = std::max(offset / rowHeight, 0);
    rows.last = std::clamp((offset + viewHeight) / rowHeight, 0, count - 1);
    rows.first = std::min(rows.first, rows.last);
    return rows;
  }
  bool Contains(int row) const { return row >= first && row <= last; }
};

}  // namespace VexUI
