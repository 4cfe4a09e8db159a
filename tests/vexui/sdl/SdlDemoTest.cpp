// ctest-label: vexui-sdl
// vexui-demo on the sdl backend under its own Xvfb: xdotool moves and clicks reach the
// right areas (their notifications are printed), a double click is recognised, and a
// screenshot shows each area in its colour at its rectangle. Run once plain (opaque,
// shaped windows) and once under xcompmgr (ARGB visual).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Window.h"

namespace {

struct Area {
  unsigned id;
  int left, top, right, bottom;
  unsigned rgb;
};
// The demo's areas (client coordinates) and their colours.
const Area kAreas[] = {
    {101, 20, 20, 120, 100, 0xFF0000},
    {102, 140, 20, 240, 100, 0x00FF00},
    {103, 20, 120, 120, 200, 0x0000FF},
    {104, 140, 120, 240, 200, 0xFFFF00},
};

class SdlDemo : public ::testing::TestWithParam<bool> {};

TEST_P(SdlDemo, ClicksReachTheAreasAndTheScreenShowsThem) {
  const bool composited = GetParam();
  DemoSession session("basics", composited);
  ASSERT_TRUE(session.ok) << session.error;
  DemoProcess& demo = *session.demo;
  EXPECT_EQ(demo.Lines().front(), composited ? "backend sdl argb" : "backend sdl shaped");

  // A click on each area reports its press and its click.
  for (const Area& a : kAreas) {
    // --sync waits until the pointer is there, so the press lands on the area under load.
    session.ClickAt((a.left + a.right) / 2, (a.top + a.bottom) / 2);
    std::string prefix = "notify id=" + std::to_string(a.id) + " code=";
    EXPECT_EQ(demo.WaitForLine(prefix + "1", 5000), prefix + "1 wParam=0 lParam=0") << demo.AllLines();
    EXPECT_EQ(demo.WaitForLine(prefix + "2", 5000), prefix + "2 wParam=0 lParam=0");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click between areas
  }
  // A double click on the last one is recognised.
  session.X("xdotool click --repeat 2 --delay 80 1");
  EXPECT_FALSE(demo.WaitForLine("notify id=104 code=3", 5000).empty());

  // The screen shows each area in its colour at its rectangle (window at 100, 100).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  VexUI::Port::Surface shot = session.Screen(100, 100, 260, 220);
  for (const Area& a : kAreas) {
    for (auto [px, py] : {std::pair{a.left + 2, a.top + 2}, std::pair{a.right - 3, a.bottom - 3},
                          std::pair{(a.left + a.right) / 2, (a.top + a.bottom) / 2}}) {
      EXPECT_EQ(shot.GetPixel(px, py) & 0xFFFFFF, a.rgb) << "area " << a.id << " at " << px << "," << py;
    }
    // Just outside the area is the dialog's background, not the area's colour.
    EXPECT_NE(shot.GetPixel(a.left - 2, a.top + 5) & 0xFFFFFF, a.rgb);
  }
  EXPECT_TRUE(session.Close());
}

// The painted demo on screen: the background image's rim and panel, the 9-slice button's
// face, the gradient's ends and the inked pixels of the Chinese and Latin text. The
// screenshot is kept in the build folder for a look by eye.
TEST_P(SdlDemo, ScreenshotShowsThePaintedDialog) {
  const bool composited = GetParam();
  DemoSession session("basics", composited);
  ASSERT_TRUE(session.ok) << session.error;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int width = 260, height = 300;
  VexUI::Port::Surface shot = session.Screen(100, 100, width, height);
  shot.SavePng(std::string(KEYMORA_PROGRAM_DIR) + "/tests/demo-screenshot-" +
               (composited ? "composited" : "plain") + ".png");
  auto rgb = [&](int px, int py) { return shot.GetPixel(px, py) & 0xFFFFFF; };
  EXPECT_EQ(rgb(0, 150), 0x3A7BD5u);    // the background's rim, stretched along the edge
  EXPECT_EQ(rgb(259, 299), 0x3A7BD5u);  // its corner
  EXPECT_EQ(rgb(250, 150), 0x202830u);  // its panel
  unsigned left = rgb(151, 270), right = rgb(238, 270);
  EXPECT_GT(left >> 16, 0xE0u);         // the gradient runs from red ...
  EXPECT_LT(left & 0xFF, 0x20u);
  EXPECT_GT(right & 0xFF, 0xE0u);       // ... to blue
  EXPECT_LT(right >> 16, 0x20u);
  EXPECT_EQ(rgb(30, 270), 0x2E7D32u);   // the button's face, frame 0
  // Light text pixels over the dark panel: the Chinese half and the Latin half.
  auto inked = [&](int x0, int x1) {
    int n = 0;
    for (int py = 206; py < 236; ++py)
      for (int px = x0; px < x1; ++px) {
        unsigned p = rgb(px, py);
        if ((p >> 16) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0) ++n;
      }
    return n;
  };
  EXPECT_GT(inked(20, 130), 30);
  EXPECT_GT(inked(130, 240), 30);
  EXPECT_TRUE(session.Close());
}

// The sdl backend in this process: a frame with a transparent hole shapes the window
// without a compositor, and reaches the screen through a 32-bit visual with one.
TEST_P(SdlDemo, PresentedAlphaShapesTheWindowOrReachesTheCompositor) {
  const bool composited = GetParam();
  if (!HaveProgram("Xvfb") || (composited && !HaveProgram("xcompmgr")))
    FAIL() << "Xvfb or xcompmgr missing: run scripts/setup";
  TestXServer server(composited);
  ASSERT_TRUE(server.GetDisplay());
  setenv("DISPLAY", server.Name().c_str(), 1);
  VexUI::Port::Backend::Select("sdl");
  ASSERT_STREQ(VexUI::Port::Backend::Get().GetName(), "sdl");
  using namespace VexUI;
  WNDCLASS cls;
  cls.lpfnWndProc = Port::DefWindowProc;
  cls.lpszClassName = L"SdlShapeProbe";
  Port::RegisterClass(cls);
  HWND hwnd = Port::CreateWindowEx(0, L"SdlShapeProbe", L"shape probe", WS_POPUP | WS_VISIBLE,
                                   50, 60, 100, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  Port::Surface* s = Port::GetWindowSurface(hwnd);
  ASSERT_TRUE(s);
  s->FillRect(RECT{0, 0, 100, 80}, 0xFFFF0000);
  s->FillRect(RECT{20, 20, 50, 40}, 0x00000000);  // the hole
  for (int i = 0; i < 20; ++i) {
    Port::PumpPending();
    Port::ValidateRect(hwnd, nullptr);
    Port::PresentWindow(hwnd, RECT{0, 0, 100, 80});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string id = XRun(server.Name(), "xdotool search --sync --name 'shape probe'");
  ASSERT_FALSE(id.empty());
  ::Window xwin = std::stoul(id);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(server.GetDisplay(), xwin, &attributes));
  if (composited) {
    EXPECT_EQ(attributes.depth, 32);
    // The hole shows what lies beneath (the root's background, as outside the window), the
    // rest the window's red.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XImage* image =
        XGetImage(server.GetDisplay(), DefaultRootWindow(server.GetDisplay()), 0, 0, 200, 200, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    unsigned long beneath = XGetPixel(image, 10, 10) & 0xFFFFFF;
    EXPECT_NE(beneath, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 55, 65) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 80, 90) & 0xFFFFFF, beneath);
    XDestroyImage(image);
  } else {
    EXPECT_EQ(attributes.depth, 24);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(server.GetDisplay(), xwin, ShapeBounding, &count, &ordering);
    auto inside = [&](int px, int py) {
      for (int i = 0; i < count; ++i)
        if (px >= rects[i].x && px < rects[i].x + rects[i].width && py >= rects[i].y &&
            py < rects[i].y + rects[i].height)
          return true;
      return false;
    };
    EXPECT_TRUE(inside(5, 5));
    EXPECT_TRUE(inside(99, 79));
    EXPECT_FALSE(inside(30, 30));
    EXPECT_TRUE(inside(50, 30));
    if (rects) XFree(rects);
  }
  Port::DestroyWindow(hwnd);
  Port::Backend::Select("headless");
}

INSTANTIATE_TEST_SUITE_P(Plain, SdlDemo, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Composited, SdlDemo, ::testing::Values(true));

}  // namespace
