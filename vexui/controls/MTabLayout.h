// MTabLayout: one page of a tab control, a panel that draws nothing of its own. It takes
// the mouse only where one of its children does, so that a page over another control
// leaves the rest to it, and it ticks, so that animated controls on a page run.
//
// Threads: as MPanel.
#pragma once

#include "vexui/core/MPanel.h"

namespace VexUI {

class MTabLayout : public MPanel {
 public:
  MTabLayout(MObject* parent, UINT id, const CRect& rect, int visible);

  const wchar_t* GetObjectClass() override { return L"MTabLayout"; }
  int OnCheckMouseResponse(UINT flags, const CPoint& point) override;
};

}  // namespace VexUI
