// vexui-demo: a skinned dialog that prints every notification it receives, one line each,
// on standard output. It shows that windows, input, painting and presentation work on the
// running backend (VEXUI_BACKEND), and end-to-end tests drive it. It shows one section at
// a time:
//   basics  coloured areas, a 9-slice button, a gradient, Chinese and Latin text (default)
//   popups  a scrolling panel, a menu, a bubble, key tips and a tooltip
//   lists   a tab control whose pages hold combo boxes, a renamable list, pictures, colours
//   controls  every button, labels, text fields and a spinner
//   device  the keyboard view with its modes, and the device widgets
//
// Usage: vexui-demo [--section NAME] [--at X Y]   (--at places the window's top-left corner)
// Output lines:
//   backend <description>
//   ready <left> <top> <width> <height>
//   notify id=<id> code=<code> wParam=<wParam> lParam=<lParam>
//   posted msg=<message> wParam=<wParam> lParam=<lParam>   (a menu's report)
//   result <modal result>
// and the lines a section prints of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vexui/core/MRender.h"
#include "vexui/demo/DemoDialog.h"

using namespace VexUI;
using namespace VexUI::Demo;

int main(int argc, char** argv) {
  const DemoSection* sections[] = {&kBasicsSection, &kPopupsSection, &kControlsSection, &kListsSection,
                                   &kDeviceSection};
  const DemoSection* section = sections[0];
  bool placed = false;
  CPoint at;
  for (int i = 1; section && i < argc; ++i) {
    if (std::strcmp(argv[i], "--section") == 0 && i + 1 < argc) {
      section = nullptr;
      for (const DemoSection* s : sections)
        if (std::strcmp(s->name, argv[i + 1]) == 0) section = s;
      ++i;
    } else if (std::strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
      placed = true;
      at = CPoint(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
      i += 2;
    } else {
      section = nullptr;
    }
  }
  if (!section) {
    std::fprintf(stderr, "usage: vexui-demo [--section basics|popups|controls|lists|device] [--at X Y]\n");
    return 2;
  }
  DemoDialog dialog(*section);
  CRect rect = section->rect;
  if (placed) rect.Offset(at.x - rect.left, at.y - rect.top);
  if (!dialog.Create(nullptr, L"VexUI Demo", WS_POPUP, 0, rect)) {
    std::fprintf(stderr, "vexui-demo: the window could not be created\n");
    return 1;
  }
  // The first text layout loads the fonts, which takes a while; it happens before "ready",
  // so input sent at once is not held up behind it.
  MRender::GetTextBounds(TextFont{dialog.GetPaintManager().GetDrawFamily(), 14, 0}, 0, L"键盘 Keymora");
  std::printf("backend %s\n", Port::Backend::Get().Describe().c_str());
  std::printf("ready %d %d %d %d\n", rect.left, rect.top, rect.Width(), rect.Height());
  std::fflush(stdout);
  UINT result = dialog.ShowModal(SW_SHOW);
  std::printf("result %u\n", result);
  std::fflush(stdout);
  return 0;
}
