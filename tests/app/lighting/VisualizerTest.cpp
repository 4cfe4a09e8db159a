// ctest-label: lighting
// The music spectrum path on synthetic packets: the transform against a direct DFT, the
// tables, both smoothing modes against plain loops, frames of silence, tones and short
// packets, composition with the bass bar, renderer pixels, and the drawing thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "app/lighting/LightingState.h"
#include "app/lighting/RealFft.h"
#include "app/lighting/Visualizer.h"
#include "app/lighting/VisualizerRenderers.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> RandomValues(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) x = dist(gen);
  return v;
}

// A tone of frequency hz at sample rate 48000, frames × channels interleaved, every channel
// alike.
std::vector<float> Tone(double hz, size_t frames, int channels, float amplitude, size_t start = 0) {
  std::vector<float> v(frames * size_t(channels));
  for (size_t f = 0; f < frames; ++f) {
    const float s = amplitude * float(std::sin(2 * kPi * hz * double(start + f) / 48000.0));
    for (int c = 0; c < channels; ++c) v[f * size_t(channels) + size_t(c)] = s;
  }
  return v;
}

int Peak(const Visualizer::Levels& display) {
  return int(std::max_element(display.begin(), display.end()) - display.begin());
}

uint32_t Pixel(const VisualizerPicture& p, int column, int row) { return p[size_t(row * kVisualizerWidth + column)]; }

class VisualizerTest : public ::testing::Test {
 protected:
  LightingState state;
  Visualizer vis{state};
};

}  // namespace

TEST(RealFftTest, MatchesDirectDftInPackedLayout) {
  for (size_t n : {size_t(8), size_t(512)}) {
    const std::vector<float> input = RandomValues(n, unsigned(n));
    std::vector<float> packed = input;
    RealFft(n).Forward(packed.data());
    for (size_t k = 0; k <= n / 2; ++k) {
      double re = 0, im = 0;
      for (size_t t = 0; t < n; ++t) {
        re += input[t] * std::cos(2 * kPi * double(k * t) / double(n));
        im -= input[t] * std::sin(2 * kPi * double(k * t) / double(n));
      }
      re /= double(n);
      im /= double(n);
      SCOPED_TRACE(testing::Message() << "n=" << n << " bin " << k);
      if (k == 0) {
        EXPECT_NEAR(packed[0], re, 1e-5);
      } else if (k == n / 2) {
        EXPECT_NEAR(packed[1], re, 1e-5);
      } else {
        EXPECT_NEAR(packed[2 * k], re, 1e-5);
        EXPECT_NEAR(packed[2 * k + 1], im, 1e-5);
      }
    }
  }
}

TEST(VisualizerTables, WindowsAndTilt) {
  using W = Visualizer::Window;
  struct Case {
    W window;
    int i;
    float expected;
  } cases[] = {
      {W::Hann, 0, 0.0f},      {W::Hann, 64, 0.5f},       {W::Hann, 128, 1.0f},
      {W::Hamming, 0, 0.08f},  {W::Hamming, 128, 1.0f},   {W::Blackman, 0, 0.0f},
      {W::Blackman, 128, 1.0f}, {W::Blackman, 64, 0.34f}, {W::None, 77, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Visualizer::WindowValue(c.window, c.i), c.expected, 1e-6) << c.i;
  EXPECT_FLOAT_EQ(Visualizer::TiltValue(0), 0.04f);
  EXPECT_FLOAT_EQ(Visualizer::TiltValue(128), 0.29f);
}

TEST(VisualizerSmoothing, MovingAverageInPlace) {
  for (int n : {8, 3}) {
    const std::vector<float> input = RandomValues(256, 7u + unsigned(n));
    std::vector<float> mine = input, theirs = input;
    Visualizer::Smooth(theirs.data(), Visualizer::Smoothing::MovingAverage, n);
    // The edges: level[i] the mean of level[0..i+n], level[255-i] of level[255-i-n..255],
    // each seeing what was already replaced.
    for (int i = 0; i < n; ++i) {
      float s = 0;
      for (int j = 0; j <= i + n; ++j) s += mine[size_t(j)];
      mine[size_t(i)] = s / float(i + n + 1);
      s = 0;
      for (int j = 255 - i - n; j <= 255; ++j) s += mine[size_t(j)];
      mine[size_t(255 - i)] = s / float(i + n + 1);
    }
    for (int i = n; i <= 255 - n; ++i) {
      float s = 0;
      for (int j = i - n; j <= i + n; ++j) s += mine[size_t(j)];
      mine[size_t(i)] = s / float(2 * n + 1);
    }
    for (int i = 0; i < 256; ++i) EXPECT_NEAR(theirs[size_t(i)], mine[size_t(i)], 1e-5) << "n=" << n << " i=" << i;
  }
}

TEST(VisualizerSmoothing, BlockAverage) {
  const std::vector<float> input = RandomValues(256, 99);
  std::vector<float> mine = input, theirs = input;
  Visualizer::Smooth(theirs.data(), Visualizer::Smoothing::BlockAverage, 8);
  float tail = 0;
  for (int j = 248; j < 256; ++j) tail += input[size_t(j)];
  for (int j = 248; j < 256; ++j) mine[size_t(j)] = tail / 8;
  for (int start = 0; start < 248; start += 8) {
    float s = 0;
    for (int j = start; j < start + 8; ++j) s += mine[size_t(j)];
    for (int j = start; j < start + 8; ++j) mine[size_t(j)] = s / 8;
  }
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(theirs[size_t(i)], mine[size_t(i)], 1e-5) << i;
}

TEST(VisualizerCompose, BarsFromTheBottomAndTheBassBar) {
  VisualizerPicture back, fore, out;
  back.fill(0x111111);
  fore.fill(0x222222);
  std::vector<float> display(256, 0.0f);
  display[10] = 0.5f;  // rows 33-63 of column 10
  display[20] = 1.0f;  // every row but the bass bar's
  Visualizer::Compose(display.data(), back, fore, out);
  EXPECT_EQ(Pixel(out, 10, 32), 0x111111u);
  EXPECT_EQ(Pixel(out, 10, 33), 0x222222u);
  EXPECT_EQ(Pixel(out, 10, 63), 0x222222u);
  EXPECT_EQ(Pixel(out, 20, 1), 0x222222u);
  EXPECT_EQ(Pixel(out, 30, 63), 0x111111u);

  // The bass bar follows display[5] from the middle: at 0.05 nothing, at 1 (the most a
  // display value reaches) columns 6-249, never the end columns.
  struct Case {
    float e;
    int column;
    bool lit;
  } cases[] = {{0.05f, 127, false}, {0.05f, 128, false}, {0.06f, 127, true}, {0.06f, 128, true},
               {0.055f, 126, false}, {1.0f, 0, false},   {1.0f, 255, false}, {1.0f, 5, false},
               {1.0f, 6, true},     {1.0f, 249, true},   {1.0f, 250, false},   {0.55f, 64, true},   {0.55f, 63, false}, {0.55f, 191, true}};
  for (const Case& c : cases) {
    display.assign(256, 0.0f);
    display[5] = c.e;
    Visualizer::Compose(display.data(), back, fore, out);
    EXPECT_EQ(Pixel(out, c.column, 0), c.lit ? 0x222222u : 0x111111u) << c.e << " column " << c.column;
  }
}

TEST(VisualizerRenderersTest, PixelsOfEveryMode) {
  struct Case {
    int mode, brightness;
    float hue;
    int column, row;
    uint32_t expected;
  } cases[] = {
      // One colour each; c = trunc(100 × 2.55) = 254, so 0xFF becomes 0xFD and 0x40 0x3F.
      {0, 100, 0, 5, 5, 0x000000}, {1, 100, 0, 5, 5, 0xFDFDFD}, {2, 100, 0, 5, 5, 0x0000FD},
      {3, 100, 0, 5, 5, 0x003FFD}, {4, 100, 0, 5, 5, 0x00FDFD}, {5, 100, 0, 5, 5, 0x00FD00},
      {6, 100, 0, 5, 5, 0xFDFD00}, {7, 100, 0, 5, 5, 0xFD0000}, {8, 100, 0, 5, 5, 0xFD003F},
      {1, 50, 0, 5, 5, 0x7E7E7E},
      // Gradients: row 63 the first colour, row 1 the last, row 0 from the ends inwards.
      {9, 100, 0, 9, 63, 0x00FD00}, {9, 100, 0, 9, 32, 0x00FDFD}, {9, 100, 0, 9, 1, 0x0000FD},
      {9, 100, 0, 0, 0, 0x0000FD}, {9, 100, 0, 127, 0, 0x00FD00}, {9, 100, 0, 128, 0, 0x00FD00},
      {9, 100, 0, 255, 0, 0x0000FD}, {10, 100, 0, 3, 32, 0xFDFDFD}, {11, 100, 0, 3, 63, 0xFD0000},
      {11, 100, 0, 3, 32, 0xFDFD00}, {12, 100, 0, 3, 1, 0xFD0000}, {13, 100, 0, 3, 63, 0x0000FD},
      {13, 100, 0, 3, 20, 0xFD0000}, {13, 100, 0, 3, 1, 0xFD00FD}, {14, 100, 0, 3, 20, 0x00FDFD},
      // Hue effects.
      {15, 100, 0, 0, 9, 0xEB0F7E}, {15, 100, 0, 100, 9, 0x00AACD}, {15, 100, 45, 100, 40, 0x334AFB},
      {15, 100, 300, 255, 0, 0x7F0EE9}, {16, 100, 0, 0, 3, 0xFE0044}, {16, 100, 10, 200, 3, 0x00FEE4},
      {16, 50, 0, 0, 3, 0x7F0022}, {17, 100, 0, 0, 32, 0x0000FE}, {17, 100, 0, 128, 0, 0x00FE83},
      {17, 100, 20, 255, 63, 0xFE7200}, {17, 100, 100, 200, 10, 0xFE0061}, {18, 100, 0, 0, 32, 0x003CFE},
      {18, 100, 0, 128, 0, 0x00FE83}, {18, 100, 0, 10, 63, 0x0000FE}, {19, 100, 125, 77, 7, 0x16FE00},
      {20, 100, 0, 200, 50, 0xE90E7F}, {20, 100, 90, 0, 0, 0xC0B800},
  };
  VisualizerPicture picture;
  for (const Case& c : cases) {
    picture.fill(0xABCDEF);
    VisualizerRenderers::Paint(c.mode, c.brightness, c.hue, picture);
    EXPECT_EQ(Pixel(picture, c.column, c.row), c.expected)
        << "mode " << c.mode << " at " << c.column << "," << c.row << " got " << std::hex << Pixel(picture, c.column, c.row);
  }
  // Unknown modes leave the picture as it was.
  for (int mode : {-1, 21}) {
    picture.fill(0xABCDEF);
    VisualizerRenderers::Paint(mode, 100, 0, picture);
    EXPECT_TRUE(std::all_of(picture.begin(), picture.end(), [](uint32_t p) { return p == 0xABCDEF; }));
  }
}

TEST(VisualizerRenderersTest, HsvSectors) {
  struct Case {
    int h, s, v;
    uint32_t expected;
  } cases[] = {
      {30, 255, 200, 0x0064C8},  {90, 255, 200, 0x00C864},  {150, 255, 200, 0x64C800},
      {210, 255, 200, 0xC86400}, {270, 255, 200, 0xC80064}, {330, 255, 200, 0x6400C8},
      {390, 255, 200, 0x0064C8}, {100, 0, 77, 0x4D4D4D},
  };
  for (const Case& c : cases) EXPECT_EQ(VisualizerRenderers::Hsv(c.h, c.s, c.v), c.expected) << c.h;
}

TEST_F(VisualizerTest, SilenceDecaysTwentyPercentPerFrame) {
  // A click at a huge amplitude saturates every bin, so the spectrum is flat at 1 and the
  // smoothing leaves it alone.
  vis.SetAmplitude(1000000);
  std::vector<float> click(4 * 256, 0.0f);
  click[4 * 200] = 1.0f;
  vis.OnAudioFrames(click.data(), click.size(), 1);
  vis.RunFrame();
  for (float d : vis.Display()) ASSERT_FLOAT_EQ(d, 1.0f);

  // Silence long enough to push the click out of the history.
  vis.OnAudioFrames(nullptr, 4 * 256, 1);
  float expected = 1.0f;
  for (int frame = 0; frame < 10; ++frame) {
    vis.RunFrame();
    expected *= 0.8f;
    for (float d : vis.Display()) ASSERT_NEAR(d, expected, 1e-5) << "frame " << frame;
  }
  for (int frame = 0; frame < 600; ++frame) vis.RunFrame();
  for (float d : vis.Display()) EXPECT_EQ(d, 0.0f);
  // Background mode 0 under empty bars: every pixel black.
  VisualizerPicture out;
  vis.CopyOutput(out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t p) { return p == 0; }));
}

TEST_F(VisualizerTest, AmplitudeZeroKeepsTheSpectrumEmpty) {
  vis.SetLayer(17, 0, 2, 100);
  for (int frame = 0; frame < 5; ++frame) {
    const std::vector<float> tone = Tone(1000, 960, 2, 1.0f, size_t(frame) * 960);
    vis.OnAudioFrames(tone.data(), 960, 2);
    vis.RunFrame();
  }
  for (float d : vis.Display()) EXPECT_EQ(d, 0.0f);
  VisualizerPicture out;
  vis.CopyOutput(out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t p) { return p == 0x0000FD; }));
}

TEST_F(VisualizerTest, ToneLightsItsBinsAndTheForeground) {
  // Mono at 48 kHz: one history sample per four frames, each stored twice, so a bin of the
  // 512-value transform is 46.875 Hz and level[] holds four entries per bin.
  vis.SetLayer(2, 20, 0, 100);
  int peaks[2];
  for (int t = 0; t < 2; ++t) {
    const double hz = t == 0 ? 200 : 1500;
    vis.Reset();
    vis.SetLayer(2, 20, 0, 100);
    const std::vector<float> tone = Tone(hz, 4 * 256, 1, 0.5f);
    vis.OnAudioFrames(tone.data(), 4 * 256, 1);
    vis.RunFrame();
    peaks[t] = Peak(vis.Display());
    const int bin = int(std::lround(hz / 46.875));
    EXPECT_NEAR(peaks[t], 4 * bin, 6) << hz;
    VisualizerPicture out;
    vis.CopyOutput(out);
    EXPECT_EQ(Pixel(out, peaks[t], 63), 0x0000FDu) << hz;  // a red bar at its bin
    EXPECT_EQ(Pixel(out, peaks[t], 1), 0u) << hz;           // not reaching the top
  }
  EXPECT_LT(peaks[0], peaks[1]);
}

TEST_F(VisualizerTest, ShortPacketsAreNeverReadPast) {
  vis.SetAmplitude(1);
  // Five mono frames: two groups, the second holding one value. One stereo frame: one group
  // of two values. Both average what they hold (× 2 × amplitude). The vectors are exactly
  // packet-sized, so a read past them fails under the address sanitizer.
  const std::vector<float> mono = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const std::vector<float> stereo = {0.25f, 0.75f};
  vis.OnAudioFrames(mono.data(), 5, 1);
  vis.OnAudioFrames(stereo.data(), 1, 2);
  vis.RunFrame();
  const auto history = vis.History();
  EXPECT_FLOAT_EQ(history[253], 0.5f);  // (0.1 + 0.2 + 0.3 + 0.4) / 4 × 2
  EXPECT_FLOAT_EQ(history[254], 1.0f);  // 0.5 × 2
  EXPECT_FLOAT_EQ(history[255], 1.0f);  // (0.25 + 0.75) / 2 × 2
  EXPECT_FLOAT_EQ(history[252], 0.0f);

  // Stereo takes ceil(n / 4) groups of four values from the packet's start: 8 frames give
  // two samples from the first 8 values.
  const std::vector<float> eight = {1, 1, 1, 1, 3, 3, 3, 3, 9, 9, 9, 9, 9, 9, 9, 9};
  vis.OnAudioFrames(eight.data(), 8, 2);
  vis.RunFrame();
  const auto after = vis.History();
  EXPECT_FLOAT_EQ(after[254], 2.0f);
  EXPECT_FLOAT_EQ(after[255], 6.0f);

  // A value that is not a number enters as silence and leaves the spectrum usable.
  const std::vector<float> broken = {NAN, 0, 0, 0};
  vis.OnAudioFrames(broken.data(), 4, 1);
  vis.RunFrame();
  EXPECT_FLOAT_EQ(vis.History()[255], 0.0f);
  for (float d : vis.Display()) EXPECT_TRUE(std::isfinite(d));
}

TEST_F(VisualizerTest, DrawingThreadRunsOnlyWhileEnabledAndPublishesWholePictures) {
  state.visualizerPreview = true;
  vis.Prepare();
  EXPECT_FALSE(state.visualizerPreview.load());
  vis.SetLayer(2, 270, 7, 100);
  std::atomic<bool> done{false};
  std::thread capture([&] {
    size_t start = 0;
    while (!done.load()) {
      const std::vector<float> tone = Tone(600, 960, 2, 0.5f, start);
      vis.OnAudioFrames(tone.data(), 960, 2);
      start += 960;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Disabled: no frame is drawn, the picture stays black.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  VisualizerPicture out;
  vis.CopyOutput(out);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t p) { return p == 0; }));

  state.visualizerPreview = true;
  bool lit = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!lit && std::chrono::steady_clock::now() < deadline) {
    // Settings change under the running thread; every picture read is one whole frame,
    // each pixel either the red foreground or the blue background.
    vis.SetForeMode(2);
    vis.CopyOutput(out);
    ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](uint32_t p) { return p == 0 || p == 0x0000FD || p == 0xFD0000; }));
    lit = std::count(out.begin(), out.end(), 0x0000FDu) > 0 && std::count(out.begin(), out.end(), 0xFD0000u) > 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(lit);
  done = true;
  capture.join();
  vis.Stop();
}
