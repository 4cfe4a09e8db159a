// The demo's first section: four coloured areas that act as buttons, a line of Chinese and
// Latin text, a 9-slice button and a gradient over the dialog's 9-slice background.
#include "vexui/core/MRender.h"
#include "vexui/demo/DemoDialog.h"

namespace VexUI::Demo {

namespace {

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

void Build(DemoDialog& dialog) {
  for (const AreaSpec& a : kAreas) dialog.Adopt(new DemoArea(&dialog, a.id, a.rect, a.color));
  dialog.Adopt(new DemoText(&dialog, 106, CRect(20, 206, 240, 236), L"键盘设置 Keymora"));
  dialog.AddButton(105, CRect(20, 250, 140, 290), L"OK 确定");
  dialog.Adopt(new DemoGradient(&dialog, 107, CRect(150, 250, 240, 290)));
}

}  // namespace

const DemoSection kBasicsSection{"basics", CRect(100, 100, 360, 400), Build};

}  // namespace VexUI::Demo
