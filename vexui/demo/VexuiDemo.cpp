// vexui-demo: a small dialog of coloured areas that prints every notification it receives,
// one line each, on standard output. It shows that windows, input and the present path
// work on the running backend (VEXUI_BACKEND), and end-to-end tests drive it.
//
// Output lines:
//   backend <description>
//   ready <left> <top> <width> <height>
//   notify id=<id> code=<code> wParam=<wParam> lParam=<lParam>
//   result <modal result>
#include <cstdio>

#include "vexui/core/CArea.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MDialog.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;

namespace {

// A coloured area that reports presses, clicks and double clicks like a button.
class DemoArea : public CArea {
 public:
  DemoArea(MObject* parent, UINT id, const CRect& rect, COLORREF color)
      : CArea(parent, id, rect, 1, 1) {
    SetColor(color);
    m_bDblClk = 1;
    SetDblClkNotify(1);
  }
  int OnControlLButtonDown(UINT, const CPoint&) override {
    SendMessageW(CN_PRESSED, 0, 0);
    return 1;
  }
  int OnControlLButtonUp(UINT, const CPoint& point) override {
    if (m_rect.PtInRect(point)) SendMessageW(CN_CLICKED, 0, 0);
    return 1;
  }
};

struct AreaSpec {
  UINT id;
  CRect rect;
  COLORREF color;  // 0x00BBGGRR
};

// Rectangles and colours the end-to-end test checks on screen.
const AreaSpec kAreas[] = {
    {101, CRect(20, 20, 120, 100), 0x0000FF},   // red
    {102, CRect(140, 20, 240, 100), 0x00FF00},  // green
    {103, CRect(20, 120, 120, 200), 0xFF0000},  // blue
    {104, CRect(140, 120, 240, 200), 0x00FFFF}, // yellow
};

class DemoDialog : public MDialog {
 public:
  void InitUI(const CRect&) override {
    for (const AreaSpec& a : kAreas) {
      auto* area = new DemoArea(this, a.id, a.rect, a.color);
      area->SetManager(&GetPaintManager());
      // In the controls list, not the areas list: the manager routes input to controls.
      GetPaintManager().GetControls().push_back(area);
    }
  }
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    std::printf("notify id=%u code=%u wParam=%lu lParam=%ld\n", id, code,
                static_cast<unsigned long>(wParam), static_cast<long>(lParam));
    std::fflush(stdout);
    return 0;
  }
  int OnClose() override {
    std::printf("close\n");
    std::fflush(stdout);
    return 1;
  }
  // Escape closes the demo.
  int PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
      DoCancel();
      return 1;
    }
    return MDialog::PreTranslateMessage(msg);
  }
};

}  // namespace

int main() {
  DemoDialog dialog;
  const CRect rect(100, 100, 360, 320);
  if (!dialog.Create(nullptr, L"VexUI Demo", WS_POPUP, 0, rect)) {
    std::fprintf(stderr, "vexui-demo: the window could not be created\n");
    return 1;
  }
  std::printf("backend %s\n", Port::Backend::Get().Describe().c_str());
  std::printf("ready %d %d %d %d\n", rect.left, rect.top, rect.Width(), rect.Height());
  std::fflush(stdout);
  UINT result = dialog.ShowModal(SW_SHOW);
  std::printf("result %u\n", result);
  std::fflush(stdout);
  return 0;
}
