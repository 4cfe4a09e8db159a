// ctest-label: vexui-sdl
// The pictures page of vexui-demo's lists section on the sdl backend under its own Xvfb: a
// slider dragged with xdotool reports each new position and the release, and the page is
// kept as a screenshot for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"

namespace {

TEST(SdlPictures, ADraggedSliderReportsItsPositionsAndTheRelease) {
  DemoSession session("lists", false);
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;
  // The second tab of the strip (120 wide, 44 high) holds the pictures.
  session.ClickAt(180, 22);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the page's slide

  // The brightness slider (client 10,54 to 190,98; 0 to 4 at 2) has its 20-pixel thumb
  // at offset 80 of its 160-pixel span.
  session.MoveTo(100, 64);
  session.X("xdotool mousedown 1");
  session.MoveTo(185, 64);
  // The pointer may pass through 3 on its way; the drag ends at the maximum.
  EXPECT_EQ(demo.WaitForLine("notify id=401 code=8 wParam=4", 5000), "notify id=401 code=8 wParam=4 lParam=0")
      << demo.AllLines();
  session.MoveTo(20, 64);
  EXPECT_EQ(demo.WaitForLine("notify id=401 code=8 wParam=0", 5000), "notify id=401 code=8 wParam=0 lParam=0");
  session.X("xdotool mouseup 1");
  EXPECT_EQ(demo.WaitForLine("notify id=401 code=2", 5000), "notify id=401 code=2 wParam=0 lParam=0");

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.SaveScreen("sdl_pictures_page");
  EXPECT_TRUE(session.Close());
}

}  // namespace
