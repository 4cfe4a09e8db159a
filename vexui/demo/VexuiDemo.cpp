// vexui-demo: a small skinned dialog that prints every notification it receives, one line
// each, on standard output. It shows that windows, input, painting and presentation work
// on the running backend (VEXUI_BACKEND), and end-to-end tests drive it: a background
// image drawn as a 9-slice, four coloured areas that act as buttons, a gradient, a button
// drawn as a 9-slice from a four-state strip, and a line of Chinese and Latin text.
//
// Output lines:
//   backend <description>
//   ready <left> <top> <width> <height>
//   notify id=<id> code=<code> wParam=<wParam> lParam=<lParam>
//   result <modal result>
#include <cstdio>

#include "vexui/core/CArea.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MRender.h"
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

// A gradient from red to blue, left to right.
class DemoGradient : public MControlFont {
 public:
  DemoGradient(MObject* parent, UINT id, const CRect& rect)
      : MControlFont(parent, id, rect, L"", 1, 1, 0) {}
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      MRender::DrawGradient(m_cache, CRect(0, 0, m_rect.Width(), m_rect.Height()), 0xFFFF0000,
                            0xFF0000FF, 0, 0);
    }
    CopyCacheToTarget(dc);
  }
};

// A line of text in the global font, white, centred.
class DemoText : public MControlFont {
 public:
  DemoText(MObject* parent, UINT id, const CRect& rect, const wchar_t* text)
      : MControlFont(parent, id, rect, text, 1, 1, 0) {}
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      CopyBackgroundToCache(dc);
      MRender::DrawTextW(m_cache, CRect(0, 0, m_rect.Width(), m_rect.Height()), m_title, 0xFFFFFFFF,
                         GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CopyCacheToTarget(dc);
  }
};

// A button drawn as a 9-slice from the four-state strip: frame 2 while pressed.
class DemoButton : public MControlFont {
 public:
  DemoButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title)
      : MControlFont(parent, id, rect, title, 1, 1, 1) {}
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      CopyBackgroundToCache(dc);
      CRect box(0, 0, m_rect.Width(), m_rect.Height());
      DrawImageFrame(m_cache, box, m_pressed ? 2 : 0, 8);
      MRender::DrawTextW(m_cache, box, m_title, 0xFFFFFFFF, GetGDIFont(),
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    CopyCacheToTarget(dc);
  }
  int OnControlLButtonDown(UINT, const CPoint&) override {
    m_pressed = true;
    UpdateControl(1, 0);
    SendMessageW(CN_PRESSED, 0, 0);
    return 1;
  }
  int OnControlLButtonUp(UINT, const CPoint& point) override {
    m_pressed = false;
    UpdateControl(1, 0);
    if (m_rect.PtInRect(point)) SendMessageW(CN_CLICKED, 0, 0);
    return 1;
  }

 private:
  bool m_pressed = false;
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

// The other parts the end-to-end test checks on screen.
const CRect kTextRect(20, 206, 240, 236);
const CRect kButtonRect(20, 250, 140, 290);
const CRect kGradientRect(150, 250, 240, 290);

class DemoDialog : public MDialog {
 public:
  void InitUI(const CRect&) override {
    SetBackMode(BACK_MODE_FRAME, 8);
    if (!LoadBKImage(L"demo\\background.png"))
      std::fprintf(stderr, "vexui-demo: skins/theme1/demo/background.png is missing\n");
    for (const AreaSpec& a : kAreas) Adopt(new DemoArea(this, a.id, a.rect, a.color));
    Adopt(new DemoText(this, 106, kTextRect, L"键盘设置 Keymora"));
    auto* button = new DemoButton(this, 105, kButtonRect, L"OK 确定");
    Adopt(button);
    button->SetImage(L"demo\\button.png", 4);
    Adopt(new DemoGradient(this, 107, kGradientRect));
  }
  // In the controls list, not the areas list: the manager routes input to controls.
  void Adopt(MControl* control) {
    control->SetManager(&GetPaintManager());
    GetPaintManager().GetControls().push_back(control);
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
  const CRect rect(100, 100, 360, 400);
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
