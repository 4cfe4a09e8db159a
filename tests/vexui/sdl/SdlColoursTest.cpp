// ctest-label: vexui-sdl
// The colour wheel of vexui-demo's colours page on the sdl backend under its own Xvfb: a
// click on the wheel reports the colour that the screen shows under the pointer.
//
// The page is the third tab of the "lists" section, whose strip is 44 pixels high with
// tabs 120 pixels wide from its left edge. The page prints where its wheel is
// ("colours wheel <left> <top> <right> <bottom>", client coordinates).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/DemoSession.h"
#include "vexui/port/Surface.h"

namespace {

// The first output line starting with `prefix`, or empty.
std::string FindLine(const DemoProcess& demo, const std::string& prefix) {
  for (const std::string& line : demo.Lines())
    if (line.rfind(prefix, 0) == 0) return line;
  return {};
}

TEST(SdlColours, WheelReportsTheColourOnScreen) {
  DemoSession session("lists", false);
  // A demo that refuses the section prints nothing (its usage goes to standard error).
  if (!session.ok && session.demo && session.demo->Lines().empty())
    GTEST_SKIP() << "vexui-demo has no lists section yet";
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;

  int left = 0, top = 0, right = 0, bottom = 0;
  const std::string wheel = FindLine(demo, "colours wheel ");
  ASSERT_EQ(std::sscanf(wheel.c_str(), "colours wheel %d %d %d %d", &left, &top, &right, &bottom), 4)
      << demo.AllLines();
  session.ClickAt(2 * 120 + 60, 22);
  ASSERT_FALSE(demo.WaitForLine("notify id=300 code=2 wParam=2", 5000).empty()) << demo.AllLines();

  // A point off the wheel's centre, inside its 65-pixel circle.
  const int x = (left + right) / 2 + 30, y = (top + bottom) / 2 - 12;
  session.ClickAt(x, y);
  const std::string note = demo.WaitForLine("notify id=601 code=27", 5000);
  unsigned long color = 0;
  ASSERT_EQ(std::sscanf(note.c_str(), "notify id=601 code=27 wParam=0 lParam=%lu", &color), 1) << demo.AllLines();

  // The ring is drawn around the point, not on it: the pixel under the pointer is the
  // wheel's own colour, before and after the repaint.
  VexUI::Port::Surface shot = session.Screen(session.left + x, session.top + y, 1, 1);
  const uint32_t pixel = shot.GetPixel(0, 0);
  const unsigned long onScreen = ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
  EXPECT_EQ(color, onScreen) << std::hex << color << " vs " << onScreen;
  session.SaveScreen("sdl_colours_wheel");
  EXPECT_TRUE(session.Close());
}

}  // namespace
