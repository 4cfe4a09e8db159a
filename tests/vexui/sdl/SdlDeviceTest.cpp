// ctest-label: vexui-sdl
// The device section's keyboard view in vexui-demo on the sdl backend under its own Xvfb:
// left clicks on keys (and on the case between them) print notification 2 with the index
// and code, a right click without a drag prints 5; in mode 103 a click repaints the key on
// the screen; in mode 101 a right-drag band checks exactly the keys it crosses, which show
// their outlines. Screenshots are kept for a look.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "tests/support/DemoSession.h"
#include "tools/fixture_keyboard.h"

namespace {

// The board's top-left corner in the window (centred in 1000 pixels, under the buttons).
constexpr int kBoardLeft = (1000 - FixtureKeyboard::kWidth) / 2, kBoardTop = 56;

struct Key {
  int index;
  unsigned code;
  int left, top, right, bottom;  // window coordinates
  int cx() const { return (left + right) / 2; }
  int cy() const { return (top + bottom) / 2; }
};

Key KeyNamed(const std::string& name) {
  const auto& keys = FixtureKeyboard::Keys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (name == keys[i].name) {
      const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(keys[i]);
      return Key{static_cast<int>(i), keys[i].code, kBoardLeft + r.left, kBoardTop + r.top, kBoardLeft + r.right,
                 kBoardTop + r.bottom};
    }
  ADD_FAILURE() << name;
  return Key{};
}

std::string Reported(int code, long index, unsigned keyCode) {
  return "notify id=200 code=" + std::to_string(code) + " wParam=" + std::to_string(static_cast<unsigned long>(index)) +
         " lParam=" + std::to_string(keyCode);
}

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.ok) << session.error; }
  // A screen pixel at a window point.
  uint32_t PixelAt(int x, int y) { return Rgb(session.Screen(session.left + x, session.top + y, 1, 1).GetPixel(0, 0)); }
  void Mode(int mode) {
    session.ClickAt(20 + 122 * (mode - 100) + 55, 27);
    ASSERT_FALSE(session.demo->WaitForLine("mode " + std::to_string(mode), 5000).empty()) << session.demo->AllLines();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }  // no double clicks

  DemoSession session{"device", false, {}, "1280x720x24"};
};

TEST_F(SdlDevice, ClicksOnKeysReportTheirIndexAndCode) {
  DemoProcess& demo = *session.demo;
  for (const char* name : {"Esc", "A", "Space", "+", "M3"}) {
    const Key k = KeyNamed(name);
    session.ClickAt(k.cx(), k.cy());
    EXPECT_EQ(demo.WaitForLine("notify id=200 code=2", 5000), Reported(2, k.index, k.code)) << name;
    Pause();
  }
  // The case between Q and Tab: no key, code 0.
  const Key q = KeyNamed("Q");
  session.ClickAt(q.left - 2, q.cy());
  EXPECT_EQ(demo.WaitForLine("notify id=200 code=2", 5000), Reported(2, -1, 0));
  Pause();
  // A right click without a drag selects and reports 5.
  const Key f5 = KeyNamed("F5");
  session.ClickAt(f5.cx(), f5.cy(), 3);
  EXPECT_EQ(demo.WaitForLine("notify id=200 code=5", 5000), Reported(5, f5.index, f5.code)) << demo.AllLines();
  EXPECT_TRUE(session.Close());
}

TEST_F(SdlDevice, PaintingAKeyChangesItsPixels) {
  Mode(103);
  const Key a = KeyNamed("A"), s = KeyNamed("S");
  // Every key wears the paint colour (#10A8FD) in this mode.
  EXPECT_EQ(PixelAt(a.cx(), a.cy()), 0x10A8FDu);
  session.ClickAt(a.cx(), a.cy());
  EXPECT_EQ(session.demo->WaitForLine("notify id=200 code=2", 5000), Reported(2, a.index, a.code));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.SaveScreen("device_paint");
  EXPECT_EQ(PixelAt(a.cx(), a.cy()), 0x000000u);
  EXPECT_EQ(PixelAt(s.cx(), s.cy()), 0x10A8FDu);
  // The second click gives it the paint colour back.
  Pause();
  session.ClickAt(a.cx(), a.cy());
  ASSERT_FALSE(session.demo->WaitForLine("notify id=200 code=2", 5000).empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PixelAt(a.cx(), a.cy()), 0x10A8FDu);
  EXPECT_TRUE(session.Close());
}

TEST_F(SdlDevice, ARightDragBandChecksTheKeysItCrosses) {
  Mode(101);
  // From the middle of Q to the middle of F: Q W E R and A S D F, not Tab, Caps, T or G.
  const Key q = KeyNamed("Q"), f = KeyNamed("F");
  session.MoveTo(q.cx(), q.cy());
  session.X("xdotool mousedown 3");
  session.MoveTo((q.cx() + f.cx()) / 2, f.cy());
  session.MoveTo(f.cx(), f.cy());
  session.X("xdotool mouseup 3");
  EXPECT_FALSE(session.demo->WaitForLine("notify id=200 code=24", 5000).empty()) << session.demo->AllLines();
  EXPECT_EQ(session.demo->WaitForLine("checked", 5000), "checked 8");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  session.SaveScreen("device_band");
  // Checked keys are outlined in white on their left edge; the others keep the cap's edge.
  for (const char* name : {"Q", "R", "A", "F"}) {
    const Key k = KeyNamed(name);
    EXPECT_EQ(PixelAt(k.left + 1, k.cy()), 0xFFFFFFu) << name;
  }
  for (const char* name : {"Tab", "T", "Caps", "G", "Z"}) {
    const Key k = KeyNamed(name);
    EXPECT_NE(PixelAt(k.left + 1, k.cy()), 0xFFFFFFu) << name;
  }
  EXPECT_TRUE(session.Close());
}

}  // namespace
