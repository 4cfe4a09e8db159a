// ctest-label: vexui-sdl
// The device section's widgets in vexui-demo on the sdl backend under its own Xvfb: the
// "Widgets" button brings them up; a press on a picker key prints notification 1 with its
// index, a delay typed into the record list prints CN_EDIT_END for its row, a connected
// model's row prints CN_PRESSED with its index. Screenshots are kept for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"

namespace {

TEST(SdlDeviceWidgets, PickerRecordListAndDeviceRowsReport) {
  DemoSession session("device", false, {}, "1280x720x24");
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;
  int width = 0, height = 0, l = 0, t = 0;
  for (const std::string& line : demo.Lines())
    if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) break;
  ASSERT_GT(width, 0) << demo.AllLines();
  auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); };

  session.ClickAt(width - 85, 25);
  ASSERT_FALSE(demo.WaitForLine("widgets shown", 5000).empty()) << demo.AllLines();

  // The picker's "A" key (index 77: 18 function icons and 59 keys before it), at (20, 50).
  session.ClickAt(20 + 106, 50 + 156);
  EXPECT_EQ(demo.WaitForLine("notify id=301 code=1", 5000), "notify id=301 code=1 wParam=77 lParam=0")
      << demo.AllLines();
  pause();

  // The record list (at (20, 300)) shows its first rows. A press on row 0's delay opens the
  // editor; its "30" becomes 250.
  session.ClickAt(20 + 360, 300 + 20);
  EXPECT_EQ(demo.WaitForLine("notify id=302 code=1", 5000), "notify id=302 code=1 wParam=0 lParam=0");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.X("xdotool key --delay 50 BackSpace BackSpace");
  session.X("xdotool type --delay 50 250");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.SaveScreen("device_widgets_editing");
  session.X("xdotool key Return");
  EXPECT_EQ(demo.WaitForLine("notify id=302 code=29", 5000), "notify id=302 code=29 wParam=0 lParam=0")
      << demo.AllLines();
  pause();

  // Plugging K200 shows its row at the top of the device list (at (470, 300)); a press on
  // it reports its index.
  session.ClickAt(750, 348);
  ASSERT_FALSE(demo.WaitForLine("device 201 state 1", 5000).empty()) << demo.AllLines();
  pause();
  session.ClickAt(570, 319);
  EXPECT_EQ(demo.WaitForLine("notify id=303 code=1", 5000), "notify id=303 code=1 wParam=1 lParam=0")
      << demo.AllLines();
  pause();
  session.ClickAt(895, 354);  // the badge
  EXPECT_FALSE(demo.WaitForLine("upgrade status 1", 5000).empty());
  pause();
  session.ClickAt(895, 444);  // a progress step
  EXPECT_FALSE(demo.WaitForLine("download 25", 5000).empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.SaveScreen("device_widgets");
  EXPECT_TRUE(session.Close());
}

}  // namespace
