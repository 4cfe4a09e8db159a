// ctest-label: lighting
// The key-grid maps, and the screen colours on an Xvfb of the test's own at 1920 × 1080:
// uniform and split screens through shared memory and plain reads, cells past the 18 × 6
// sample, the full 8 × 32 grid, an X error in one frame, and the thread's pacing seen
// through the sleeper.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/lighting/KeyMatrixMap.h"
#include "app/lighting/LightingState.h"
#include "app/lighting/ScreenLight.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/support/DemoSession.h"

// After GoogleTest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>

namespace {

constexpr uint32_t kRed = 0x0000FF;    // COLORREF
constexpr uint32_t kGreen = 0x00FF00;  // COLORREF
constexpr uint32_t kBlue = 0xFF0000;   // COLORREF

TEST(KeyMatrixMap, RowsAndColumnsOfCommonGrids) {
  KeyMatrixMap map;
  map.Compute(6, 21);
  ASSERT_EQ(map.Rows(), 6);
  ASSERT_EQ(map.Cols(), 21);
  const int rows[] = {7, 17, 27, 37, 47, 57};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(map.PictureRow(i), rows[i]) << i;
  for (int j = 0; j < 21; ++j) EXPECT_EQ(map.PictureCol(j), j * 12) << j;

  // The whole grid a layout allows: 8 rows of 32 columns, all inside the 256 × 64 picture.
  map.Compute(8, 32);
  ASSERT_EQ(map.Rows(), 8);
  ASSERT_EQ(map.Cols(), 32);
  EXPECT_EQ(map.PictureRow(0), 5);
  EXPECT_EQ(map.PictureRow(7), 54);
  EXPECT_EQ(map.PictureCol(31), 31 * 7);
}

TEST(KeyMatrixMap, AGridWithoutRowsOrColumnsMapsNothing) {
  const std::pair<int, int> cases[] = {{0, 21}, {6, 0}, {0, 0}};
  for (auto [rows, cols] : cases) {
    KeyMatrixMap map;
    map.Compute(6, 21);
    map.Compute(rows, cols);
    EXPECT_EQ(map.Rows(), 0) << rows << "x" << cols;
    EXPECT_EQ(map.Cols(), 0) << rows << "x" << cols;
  }
}

// A cell's box ends one column before the next cell's begins: cell 0 is columns 0-25, cell 1
// 26-52, ..., cell 16 426-452, cell 17 453-479; cell row 0 is rows 0-44.
TEST(ScreenSample, CellsAverageTheirOwnBoxes) {
  struct Case {
    int firstRight;  // the first column of the right-hand colour
    int leftCell, rightCell;
  };
  for (const Case c : {Case{26, 0, 1}, Case{453, 16, 17}}) {
    std::vector<uint32_t> picture(480 * 270);
    for (int y = 0; y < 270; ++y)
      for (int x = 0; x < 480; ++x) picture[y * 480 + x] = (x < c.firstRight ? 0xFF0000 : 0x00FF00) | (y < 45 ? 0xFF : 0);
    std::array<uint32_t, 18 * 6> sample;
    ScreenLight::ShrinkToSample(picture, sample);
    EXPECT_EQ(sample[c.leftCell], 0xFF00FFu) << c.firstRight;
    EXPECT_EQ(sample[c.rightCell], 0x00FFFFu) << c.firstRight;
    EXPECT_EQ(sample[18 + c.leftCell], 0xFF0000u) << c.firstRight;
    EXPECT_EQ(sample[18 + c.rightCell], 0x00FF00u) << c.firstRight;
  }
  // A box of two colours averages them, rounded: cell 0 holds 585 white and 585 black pixels.
  std::vector<uint32_t> picture(480 * 270);
  for (int y = 0; y < 270; ++y)
    for (int x = 0; x < 480; ++x) picture[y * 480 + x] = (x + y) % 2 ? 0xFFFFFF : 0;
  std::array<uint32_t, 18 * 6> sample;
  ScreenLight::ShrinkToSample(picture, sample);
  EXPECT_EQ(sample[0], 0x808080u);
}

class ScreenOnXvfb : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("Xvfb") || !HaveProgram("xsetroot")) FAIL() << "Xvfb or xsetroot missing: run scripts/setup";
    ASSERT_TRUE(server.GetDisplay());
  }
  void Root(const char* colour) { XRun(server.Name(), std::string("xsetroot -solid ") + colour); }
  // An unmanaged window filled with `pixel` (0xRRGGBB).
  void Fill(int x, int y, int w, int h, unsigned long pixel) {
    Display* d = server.GetDisplay();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = pixel;
    Window w0 = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
                              CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                              &attributes);
    XMapWindow(d, w0);
    XSync(d, False);
  }
  // Left half red; right half green above the middle and blue below.
  void SplitScreen() {
    Fill(0, 0, 960, 1080, 0xFF0000);
    Fill(960, 0, 960, 540, 0x00FF00);
    Fill(960, 540, 960, 540, 0x0000FF);
  }
  ScreenLightOptions Options(CaptureMethod method) { return {server.Name(), method}; }

  TestXServer server{false, "1920x1080x24"};
  LightingState state;
};

TEST_F(ScreenOnXvfb, AUniformScreenFillsTheWholeGrid) {
  struct Case {
    const char* root;
    uint32_t cell;
  };
  ScreenLight light(state, [] { return true; }, nullptr, Options(CaptureMethod::SharedMemory));
  for (const Case c : {Case{"red", kRed}, Case{"black", 0}}) {
    Root(c.root);
    // 8 rows of 32 columns, more than the sample has: every cell is served.
    light.SetGrid(8, 32);
    ASSERT_TRUE(light.CaptureFrame()) << c.root;
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 8; ++y) ASSERT_EQ(light.Cell(x, y), c.cell) << c.root << " " << x << "," << y;
  }
  EXPECT_TRUE(light.UsesSharedMemory());
}

TEST_F(ScreenOnXvfb, SplitScreenGivesItsCellsAndLaterColumnsRepeatTheLastRead) {
  SplitScreen();
  ScreenLight shared(state, [] { return true; }, nullptr, Options(CaptureMethod::SharedMemory));
  ScreenLight plain(state, [] { return true; }, nullptr, Options(CaptureMethod::Plain));
  for (ScreenLight* light : {&shared, &plain}) {
    light->SetGrid(6, 21);
    ASSERT_TRUE(light->CaptureFrame());
  }
  EXPECT_TRUE(shared.UsesSharedMemory());
  EXPECT_FALSE(plain.UsesSharedMemory());
  for (int x = 0; x < 21; ++x) {
    for (int y = 0; y < 6; ++y) {
      // Cell 8 ends at picture column 239 (screen 958), cell 9 starts at 240; rows 0-2 are
      // above the middle. Columns 18-20 repeat the frame's last read, the bottom right.
      const uint32_t expected = x >= 18 ? kBlue : x <= 8 ? kRed : y < 3 ? kGreen : kBlue;
      EXPECT_EQ(shared.Cell(x, y), expected) << x << "," << y;
      EXPECT_EQ(plain.Cell(x, y), shared.Cell(x, y)) << x << "," << y;
    }
  }
}

// A primary output of 1280 × 720 at the root's origin: only it is read, once the change
// has reached the capture as a RandR event; before, the whole root.
TEST_F(ScreenOnXvfb, OnlyThePrimaryMonitorIsRead) {
  Fill(0, 0, 1920, 1080, 0xFF0000);
  Fill(1280, 0, 640, 1080, 0x00FF00);
  Fill(0, 720, 1920, 360, 0x0000FF);
  ScreenLight light(state, [] { return true; }, nullptr, Options(CaptureMethod::SharedMemory));
  light.SetGrid(6, 18);
  ASSERT_TRUE(light.CaptureFrame());
  EXPECT_EQ(light.Cell(17, 0), kGreen);
  EXPECT_EQ(light.Cell(0, 5), kBlue);
  XRun(server.Name(), "xrandr --newmode 1280x720 74.25 1280 1390 1430 1650 720 725 730 750");
  XRun(server.Name(), "xrandr --addmode screen 1280x720");
  XRun(server.Name(), "xrandr --fb 1920x1080 --output screen --mode 1280x720 --primary");
  ASSERT_EQ(XRun(server.Name(), "xrandr | grep -o 'primary 1280x720+0+0'"), "primary 1280x720+0+0");
  ASSERT_TRUE(light.CaptureFrame());
  for (int x = 0; x < 18; ++x)
    for (int y = 0; y < 6; ++y) EXPECT_EQ(light.Cell(x, y), kRed) << x << "," << y;
  EXPECT_TRUE(light.UsesSharedMemory());
}

TEST_F(ScreenOnXvfb, AnXErrorEndsOnlyItsFrame) {
  for (CaptureMethod method : {CaptureMethod::SharedMemory, CaptureMethod::Plain}) {
    Root("red");
    ScreenLight light(state, [] { return true; }, nullptr, Options(method));
    light.SetGrid(6, 18);
    ASSERT_TRUE(light.CaptureFrame());
    Root("black");
    light.FailNextFrame();
    EXPECT_FALSE(light.CaptureFrame());
    EXPECT_EQ(light.FramesFailed(), 1u);
    EXPECT_EQ(light.Cell(17, 5), kRed) << "the failed frame keeps the previous colours";
    ASSERT_TRUE(light.CaptureFrame());
    EXPECT_EQ(light.Cell(17, 5), 0u);
  }
}

// No display at all: nothing is read, nothing breaks, and in the mode the thread idles a
// second at a time instead of trying every 16 ms.
TEST(ScreenWithoutDisplay, NothingIsReadAndTheThreadIdles) {
  LightingState state;
  state.screenSync = true;
  RecordingSleeper sleeper;
  std::promise<void> done;
  int pauses = 0;
  sleeper.SetHook([&](int) {
    if (++pauses == 3) done.set_value();
    if (pauses >= 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ScreenLight nowhere(state, [] { return true; }, &sleeper, {":9999", CaptureMethod::SharedMemory});
  nowhere.Start(6, 18);
  ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  nowhere.Stop();
  const std::vector<int> recorded = sleeper.Pauses();
  ASSERT_GE(recorded.size(), 3u);
  EXPECT_EQ(recorded[1], ScreenLight::kIdleSleepMs);
  EXPECT_EQ(recorded[2], ScreenLight::kIdleSleepMs);
  EXPECT_EQ(nowhere.FramesTaken(), 0u);
  EXPECT_EQ(nowhere.Cell(0, 0), 0u);
}

// The thread, stepped through its pauses: with the lighting tab away it only sleeps a
// second at a time; with the tab and the flag it reads a frame per 16 ms; once the mode is
// left, no frame follows the running one-second sleep.
TEST_F(ScreenOnXvfb, FramesArePacedAndTakenOnlyInTheMode) {
  Root("red");
  std::atomic<bool> tabCurrent{false};
  state.screenSync = true;
  RecordingSleeper sleeper;
  std::promise<void> done;
  int idleBefore = 0, framePauses = 0, idleAfter = 0;
  uint64_t framesAtLeaving = 0;
  std::atomic<ScreenLight*> lightPtr{nullptr};
  sleeper.SetHook([&](int ms) {
    ScreenLight* light = lightPtr.load();
    if (!light) return;
    if (!tabCurrent) {
      if (framePauses == 0) {
        EXPECT_EQ(ms, ScreenLight::kIdleSleepMs);
        EXPECT_EQ(light->FramesTaken(), 0u);
        if (++idleBefore == 3) tabCurrent = true;
      }
      return;
    }
    if (state.screenSync) {
      EXPECT_LE(ms, ScreenLight::kFramePeriodMs);
      if (++framePauses == 3) {
        framesAtLeaving = light->FramesTaken();
        state.screenSync = false;
      }
      return;
    }
    EXPECT_EQ(ms, ScreenLight::kIdleSleepMs);
    if (++idleAfter == 3) done.set_value();
    if (idleAfter >= 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  ScreenLight light(state, [&] { return tabCurrent.load(); }, &sleeper, Options(CaptureMethod::SharedMemory));
  lightPtr = &light;
  light.Start(6, 21);
  ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const uint64_t frames = light.FramesTaken();
  light.Stop();
  EXPECT_FALSE(light.IsRunning());
  EXPECT_EQ(framesAtLeaving, 3u);
  EXPECT_EQ(frames, framesAtLeaving);
  EXPECT_EQ(light.Cell(20, 5), kRed);
}

}  // namespace
