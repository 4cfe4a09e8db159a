// ctest-label: vexui-sdl
// vexui-demo's popups section on the sdl backend under its own Xvfb, plain and under
// xcompmgr: the panel scrolls by wheel and by dragging its thumb, a menu item's click is
// posted to the dialog, a click on the desktop beside an open menu closes it and posts
// nothing, the tooltip appears on hover, and the menu, bubble and key tips show on screen.
// Screenshots are kept in the build folder's tests/ for a look by eye.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The y offset of a "scroll x=.. y=.." line.
int ScrollY(const std::string& line) {
  size_t at = line.find(" y=");
  return at == std::string::npos ? -1 : std::stoi(line.substr(at + 3));
}

// Pixels of a screenshot region that are light (text, or the tooltip's white).
int LightPixels(const VexUI::Port::Surface& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      unsigned p = shot.GetPixel(x, y);
      if (((p >> 16) & 0xFF) > 0xB0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) > 0xB0) ++n;
    }
  return n;
}

class SdlPopups : public ::testing::TestWithParam<bool> {
 protected:
  std::string Suffix() const { return GetParam() ? "composited" : "plain"; }
};

TEST_P(SdlPopups, ThePanelScrollsByWheelAndByThumb) {
  DemoSession s("popups", GetParam());
  ASSERT_TRUE(s.ok) << s.error;
  DemoProcess& demo = *s.demo;
  // The panel is at (20, 20, 260, 300); its vertical bar is the 7 pixels at its right.
  s.MoveTo(120, 150);
  s.X("xdotool click 5 click 5 click 5");
  std::string line = demo.WaitForLine("scroll", 5000);
  ASSERT_FALSE(line.empty()) << demo.AllLines();
  int afterWheel = ScrollY(line);
  EXPECT_GT(afterWheel, 0);
  // Drag the thumb down by 100 pixels: the bar reports its positions, the content follows.
  Sleep(200);
  s.MoveTo(256, 60);
  s.X("xdotool mousedown 1");
  s.MoveTo(256, 110);
  s.MoveTo(256, 160);
  s.X("xdotool mouseup 1");
  EXPECT_FALSE(demo.WaitForLine("notify id=1 code=8", 5000).empty()) << demo.AllLines();
  int last = afterWheel;
  for (std::string l; !(l = demo.WaitForLine("scroll", 1000)).empty();) last = ScrollY(l);
  EXPECT_GT(last, afterWheel + 1000);  // 100 of about 180 pixels of travel over 12000 rows' pixels
  s.SaveScreen("popups-panel-" + Suffix());
  EXPECT_TRUE(s.Close());
}

TEST_P(SdlPopups, AMenuPostsItsItemAndADesktopClickClosesItWithoutOne) {
  DemoSession s("popups", GetParam());
  ASSERT_TRUE(s.ok) << s.error;
  DemoProcess& demo = *s.demo;
  // The menu opens below the menu button (290, 20, 490, 56): 200 wide at screen
  // (left + 290, top + 56), items 35 high from y 6, a separator after the second.
  const int menuX = s.left + 290, menuY = s.top + 56;
  s.ClickAt(390, 38);
  ASSERT_FALSE(demo.WaitForLine("notify id=210 code=2", 5000).empty()) << demo.AllLines();
  Sleep(300);
  s.X("xdotool mousemove --sync " + std::to_string(menuX + 60) + " " + std::to_string(menuY + 58));
  Sleep(300);
  VexUI::Port::Surface shot = s.Screen(menuX, menuY, 200, 124);
  s.SaveScreen("popups-menu-" + Suffix());
  // The hovered second item is filled with the accent, the first is not; both show text.
  EXPECT_EQ(shot.GetPixel(190, 58) & 0xFFFFFF, 0x10A8FDu);
  EXPECT_NE(shot.GetPixel(190, 23) & 0xFFFFFF, 0x10A8FDu);
  EXPECT_GT(LightPixels(shot, 5, 10, 190, 38), 30);
  s.X("xdotool click 1");
  EXPECT_EQ(demo.WaitForLine("posted", 5000), "posted msg=1825 wParam=0 lParam=2");
  EXPECT_FALSE(demo.WaitForLine("menu closed", 5000).empty());

  // Opened again and dismissed by a click on the desktop: closed, nothing posted.
  Sleep(600);
  s.ClickAt(390, 38);
  ASSERT_FALSE(demo.WaitForLine("notify id=210 code=2", 5000).empty()) << demo.AllLines();
  Sleep(300);
  s.X("xdotool mousemove --sync 750 560 click 1");
  EXPECT_FALSE(demo.WaitForLine("menu closed", 5000).empty()) << demo.AllLines();
  for (const std::string& l : demo.Lines()) EXPECT_NE(l.rfind("posted msg=1825 wParam=0 lParam=", 0) == 0 &&
                                                          l != "posted msg=1825 wParam=0 lParam=2",
                                                      true) << l;
  // The dialog takes clicks again at once.
  Sleep(600);
  s.ClickAt(390, 282);
  EXPECT_FALSE(demo.WaitForLine("notify id=211 code=2", 5000).empty()) << demo.AllLines();
  EXPECT_TRUE(s.Close());
}

TEST_P(SdlPopups, TooltipBubbleAndKeyTipsShowOnScreen) {
  DemoSession s("popups", GetParam());
  ASSERT_TRUE(s.ok) << s.error;
  DemoProcess& demo = *s.demo;
  // The tooltip: white, below the pointer, after half a second over the area.
  s.MoveTo(380, 80);
  s.MoveTo(390, 88);
  Sleep(1200);
  const int px = s.left + 390, py = s.top + 88;
  VexUI::Port::Surface below = s.Screen(px - 20, py, 260, 80);
  s.SaveScreen("popups-tooltip-" + Suffix());
  EXPECT_GT(LightPixels(below, 0, 0, 260, 80), 2000) << "no tooltip below the pointer";

  // The bubble below its button (290, 264, 490, 300): anchored at the bottom centre, its
  // left edge 25 pixels left of it.
  s.ClickAt(390, 282);
  ASSERT_FALSE(demo.WaitForLine("notify id=211 code=2", 5000).empty()) << demo.AllLines();
  Sleep(400);
  const int bx = s.left + 390 - 25, by = s.top + 300;
  VexUI::Port::Surface bubble = s.Screen(bx, by, 200, 60);
  s.SaveScreen("popups-bubble-" + Suffix());
  EXPECT_NE(bubble.GetPixel(150, 50) & 0xFFFFFF, 0u) << "the bubble's panel is missing";
  EXPECT_GT(LightPixels(bubble, 0, 0, 200, 60), 40) << "the bubble's text is missing";

  // The key tips above their button (290, 214, 490, 250), 190 x 100 at (centre - 95,
  // top + 10 - 100); the press that showed them hid the bubble.
  s.ClickAt(390, 232);
  ASSERT_FALSE(demo.WaitForLine("notify id=212 code=2", 5000).empty()) << demo.AllLines();
  Sleep(400);
  const int tx = s.left + 390 - 95, ty = s.top + 214 + 10 - 100;
  VexUI::Port::Surface tips = s.Screen(tx, ty, 190, 100);
  s.SaveScreen("popups-keytips-" + Suffix());
  EXPECT_GT(LightPixels(tips, 10, 8, 180, 28), 15) << "title";
  EXPECT_GT(LightPixels(tips, 10, 35, 180, 55), 15) << "text";
  EXPECT_GT(LightPixels(tips, 10, 63, 180, 83), 15) << "value";
  EXPECT_EQ(LightPixels(s.Screen(bx, by, 200, 60), 0, 0, 200, 60), 0) << "the bubble stayed";
  EXPECT_TRUE(s.Close());
}

INSTANTIATE_TEST_SUITE_P(Plain, SdlPopups, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Composited, SdlPopups, ::testing::Values(true));

}  // namespace
