// ctest-label: vexui-sdl
// The lists page of vexui-demo's lists section on the sdl backend under its own Xvfb
// (800 x 600): combo boxes opened and chosen with xdotool, a drop-down closed by a click
// elsewhere, one opening upwards with the window near the screen's bottom, and a profile
// renamed by typing into the list's editor. Screenshots are kept for a look.
//
// The page (client coordinates): the connection box (3 entries) at 20,96 to 260,128, the
// polling box (8 entries) at 20,180 to 260,212, the profiles list at 300,96 to 620,416 with
// 32-pixel rows and its Rename button at 300,428 to 420,460. A drop-down opens 2 pixels
// below its box, 4 in from its left, its 30-pixel rows 6 pixels below its top.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"

namespace {

std::string Notify(int id, int code, long wParam, long lParam = 0) {
  return "notify id=" + std::to_string(id) + " code=" + std::to_string(code) + " wParam=" + std::to_string(wParam) +
         " lParam=" + std::to_string(lParam);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

// The open drop-down's window ("ComboWnd"), empty when none is mapped.
std::string DropDown(DemoSession& s, bool wait) {
  return s.X(std::string("xdotool search ") + (wait ? "--sync " : "") + "--onlyvisible --name '^ComboWnd$'");
}

Geometry WindowGeometry(DemoSession& s, const std::string& window) {
  Geometry g;
  std::istringstream in(s.X("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

// A point of the screen, not of the demo's window (the drop-down is a window of its own).
void ClickScreen(DemoSession& s, int x, int y) {
  s.X("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
  s.X("xdotool click 1");
}

// Whether the drop-down goes away within a while.
bool DropDownCloses(DemoSession& s) {
  for (int i = 0; i < 50; ++i) {
    if (DropDown(s, false).empty()) return true;
    Sleep(50);
  }
  return false;
}

TEST(SdlLists, AComboBoxOpensBelowAndReportsTheChosenEntry) {
  DemoSession session("lists", false);
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;

  session.ClickAt(140, 112);
  const std::string drop = DropDown(session, true);
  ASSERT_FALSE(drop.empty()) << demo.AllLines();
  const Geometry g = WindowGeometry(session, drop);
  EXPECT_EQ(g.x, session.left + 24);
  EXPECT_EQ(g.y, session.top + 130);
  EXPECT_EQ(g.width, 240 - 10);
  EXPECT_EQ(g.height, 3 * 30 + 12);

  // Hover the second row for the picture, then choose the third.
  session.X("xdotool mousemove --sync " + std::to_string(g.x + 60) + " " + std::to_string(g.y + 6 + 45));
  Sleep(300);
  session.SaveScreen("sdl_lists_combo_open");
  ClickScreen(session, g.x + 60, g.y + 6 + 75);
  EXPECT_EQ(demo.WaitForLine("notify id=310 ", 5000), Notify(310, 2, 2)) << demo.AllLines();
  EXPECT_TRUE(DropDownCloses(session));
  Sleep(200);
  session.SaveScreen("sdl_lists_combo_chosen");
  EXPECT_TRUE(session.Close());
  int reports = 0;
  for (const std::string& line : demo.Lines())
    if (line.rfind("notify id=310 ", 0) == 0) ++reports;
  EXPECT_EQ(reports, 1);
}

// With and without a compositor: the drop-down is a layered window, which only a composited
// screen shows through its own alpha.
class SdlListsComposited : public ::testing::TestWithParam<bool> {};

TEST_P(SdlListsComposited, AClickElsewhereClosesTheDropDownAndReachesTheControlUnderIt) {
  DemoSession session("lists", GetParam());
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;

  session.ClickAt(140, 196);  // the polling box: five rows and a bar
  const std::string drop = DropDown(session, true);
  ASSERT_FALSE(drop.empty()) << demo.AllLines();
  EXPECT_EQ(WindowGeometry(session, drop).height, 5 * 30 + 12);
  Sleep(200);
  session.SaveScreen(GetParam() ? "sdl_lists_combo_bar_composited" : "sdl_lists_combo_bar");

  // The second profile, right of the drop-down.
  session.ClickAt(460, 96 + 32 + 16);
  EXPECT_TRUE(DropDownCloses(session));
  EXPECT_EQ(demo.WaitForLine("notify id=312 ", 5000), Notify(312, 1, 1)) << demo.AllLines();
  EXPECT_EQ(demo.WaitForLine("notify id=312 ", 5000), Notify(312, 2, 1)) << demo.AllLines();
  EXPECT_TRUE(session.Close());
  for (const std::string& line : demo.Lines()) EXPECT_EQ(line.find("id=311 "), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlListsComposited, ::testing::Values(false, true));

TEST(SdlLists, NearTheScreensBottomTheDropDownOpensUpwards) {
  // The connection box's bottom lies 528 down a 600-pixel screen: its 102-pixel list does
  // not fit below it.
  DemoSession session("lists", false, {"--at", "80", "400"});
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;
  ASSERT_EQ(session.top, 400);

  session.ClickAt(140, 112);
  const std::string drop = DropDown(session, true);
  ASSERT_FALSE(drop.empty()) << demo.AllLines();
  const Geometry g = WindowGeometry(session, drop);
  EXPECT_EQ(g.x, session.left + 20);
  EXPECT_EQ(g.width, 240);
  EXPECT_EQ(g.height, 3 * 30 + 12);
  EXPECT_EQ(g.y + g.height, session.top + 96) << "ending at the box's top";
  Sleep(200);
  session.SaveScreen("sdl_lists_combo_upwards");

  ClickScreen(session, g.x + 60, g.y + 6 + 15);
  EXPECT_EQ(demo.WaitForLine("notify id=310 ", 5000), Notify(310, 2, 0)) << demo.AllLines();
  EXPECT_TRUE(DropDownCloses(session));
  EXPECT_TRUE(session.Close());
}

TEST(SdlLists, AProfileIsRenamedByTyping) {
  DemoSession session("lists", false);
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;

  session.ClickAt(460, 96 + 2 * 32 + 16);  // the third profile
  EXPECT_EQ(demo.WaitForLine("notify id=312 code=2", 5000), Notify(312, 2, 2)) << demo.AllLines();
  session.ClickAt(360, 444);  // Rename
  EXPECT_EQ(demo.WaitForLine("notify id=313 code=2", 5000), Notify(313, 2, 0)) << demo.AllLines();
  Sleep(300);
  // The editor holds the old text with the caret at its end.
  session.X("xdotool key --delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
            "BackSpace BackSpace BackSpace BackSpace BackSpace");
  session.X("xdotool type --delay 40 'Game '");
  session.X("xdotool key --delay 40 U6E38 U620F");  // 游戏
  Sleep(300);
  session.SaveScreen("sdl_lists_renaming");
  session.X("xdotool key Return");
  EXPECT_EQ(demo.WaitForLine("notify id=312 code=29", 5000), Notify(312, 29, 0, 2)) << demo.AllLines();
  EXPECT_EQ(demo.WaitForLine("renamed", 5000), "renamed row=2 text=Game 游戏");
  Sleep(300);
  session.SaveScreen("sdl_lists_renamed");
  EXPECT_TRUE(session.Close());
}

}  // namespace
