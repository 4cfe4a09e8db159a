// MTabLayout: the tab page.
#include "vexui/controls/MTabLayout.h"

#include "vexui/core/ControlFactory.h"

namespace VexUI {

namespace {

// Factory entry: the text and the last int are not used, and the first int becomes the visible
// flag.
MControl* MakeTabLayout(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new MTabLayout(parent, id, rect, a);
}

// Registers the maker under the class name while the program's statics are initialised.
const bool g_registered = ControlFactory::Register(L"MTabLayout", MakeTabLayout);

}  // namespace

MTabLayout::MTabLayout(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
  // Turns on the panel's timer, so that animated children on the page keep ticking.
  m_bRunTimer = 1;
}

int MTabLayout::OnCheckMouseResponse(UINT flags, const CPoint& point) {
  CriticalLock lock(m_controlsLock);
  // Answers 1 only when a child both contains the point and accepts it itself. A page with no
  // children takes no mouse, so the control under it gets the input.
  for (MControl* c : m_controls)
    if (c->PtInRect(point) && c->OnCheckMouseResponse(flags, point)) return 1;
  return 0;
}

}  // namespace VexUI
