/*
 * Paints one layer of the music picture by mode. Modes 0-8 fill with a scaled table colour, 9-14
 * lay a gradient in row bands, and 15-20 take their colours from Hsv or WaveColour and shift them
 * with the hue. Colours are packed by Rgb with red in the low byte. Every channel is scaled by c
 * from ScaleOf, as channel × c / 256.
 */
#include "app/lighting/VisualizerRenderers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The values are 0x00BBGGRR, so red sits in the low byte: kRed is 0x0000FF, not 0xFF0000.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF, kOrange = 0x0040FF,
                   kYellow = 0x00FFFF, kGreen = 0x00FF00, kCyan = 0xFFFF00, kBlue = 0xFF0000,
                   kPurple = 0xFF0040, kMagenta = 0xFF00FF;

// Indexed directly by mode 0-8.
constexpr uint32_t kSolid[9] = {kBlack, kWhite, kRed, kOrange, kYellow, kGreen, kCyan, kBlue, kPurple};

// Only the first count entries of colours are used.
struct Gradient {
  int count;
  uint32_t colours[6];
};
// Modes 9-14.
constexpr Gradient kGradients[6] = {
    {3, {kGreen, kYellow, kRed}},
    {3, {kGreen, kWhite, kRed}},
    {3, {kBlue, kCyan, kWhite}},
    {3, {kRed, kWhite, kBlue}},
    {6, {kRed, kYellow, kGreen, kCyan, kBlue, kMagenta}},
    {6, {kMagenta, kBlue, kCyan, kGreen, kYellow, kRed}},
};

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16); }

void Fill(VisualizerPicture& picture, uint32_t colour) { std::fill(picture.begin(), picture.end(), colour); }

void PaintGradient(const Gradient& g, int c, VisualizerPicture& picture) {
  const int x = g.count;
  uint32_t scaled[6];
  for (int k = 0; k < x; ++k) scaled[k] = VisualizerRenderers::Scale(g.colours[k], c);
  for (int row = 1; row < kVisualizerHeight; ++row) {
    // The last colour is at the top and the first at the bottom; with x = 3, row 1 gives
    // trunc(2.95) = 2, row 22 gives trunc(1.95) = 1, and row 63 gives 0.
    const int index = std::clamp(int(double(x) - double(x) / 63.0 * row), 0, x - 1);
    std::fill_n(picture.begin() + row * kVisualizerWidth, kVisualizerWidth, scaled[index]);
  }
  // Row 0 runs from both ends towards the middle, the way the bass bar grows.
  for (int a = 0; a < kVisualizerWidth; ++a) {
    // Both ends get the last colour and the middle the first; with x = 3, a = 0 gives 3, capped by
    // the min to 2, a = 127 gives 0, a = 255 gives 127 × 3 / 128 = 2.
    const int index = a >= 128 ? (a - 128) * x / 128 : int(double(x) - double(x) / 128.0 * a);
    picture[a] = scaled[std::min(index, x - 1)];
  }
}

// trunc(atan2(row − centre, column − 128) in degrees + 180) mod 360 for every pixel: the
// angles do not change from frame to frame, only the hue added to them does.
const std::vector<int>& AngleTable(int centreRow) {
  auto build = [](int b) {
    std::vector<int> table(kVisualizerWidth * kVisualizerHeight);
    for (int i = 0; i < kVisualizerHeight; ++i) {
      for (int a = 0; a < kVisualizerWidth; ++a) {
        const int deg = int(std::atan2(double(i - b), double(a - 128)) * 57.295827908797776 + 180.0);
        table[i * kVisualizerWidth + a] = deg % 360;
      }
    }
    return table;
  };
  // Both tables are built on the first call, whichever centre it asks for.
  static const std::vector<int> around32 = build(32);
  static const std::vector<int> around64 = build(64);
  // Any centre other than 32 gets the table around row 64.
  return centreRow == 32 ? around32 : around64;
}

}  // namespace

// Truncates, so brightness 50 gives c = 127.
int VisualizerRenderers::ScaleOf(int brightness) { return int(brightness * 2.55); }

// Even c = 255 turns channel 255 into 254, and c = 127 turns it into 126.
uint32_t VisualizerRenderers::Scale(uint32_t colour, int c) {
  const int r = int(colour & 0xFF) * c / 256;
  const int g = int((colour >> 8) & 0xFF) * c / 256;
  const int b = int((colour >> 16) & 0xFF) * c / 256;
  return Rgb(r, g, b);
}

// With s = 255 and v = 255, hue 90 is sector 1 with rest 30: q = 255 × 7710 / 15360 = 127, p = 0,
// giving Rgb(127, 255, 0).
uint32_t VisualizerRenderers::Hsv(int h, int s, int v) {
  if (s == 0) return Rgb(v, v, v);
  h %= 360;
  if (h < 0) h += 360;  // a negative hue is the same angle, not a seventh sector
  const int f = h / 60;
  const int rest = h - 60 * f;
  const int p = ((256 - s) * v) >> 8;
  const int q = v * (15360 - s * rest) / 15360;
  const int t = v * (15360 - s * (60 - rest)) / 15360;
  switch (f) {
    case 0: return Rgb(v, t, p);
    case 1: return Rgb(q, v, p);
    case 2: return Rgb(p, v, t);
    case 3: return Rgb(p, q, v);
    case 4: return Rgb(t, p, v);
    default: return Rgb(v, p, q);
  }
}

uint32_t VisualizerRenderers::WaveColour(int column, float hue, int c) {
  // The factor spreads columns 0-255 over about 0-359 degrees; a hue larger than the column's
  // angle leaves a negative angle, which sin takes as is.
  const int turned = int(column * 1.4117647 - hue) % 360;  // keeps the dividend's sign
  const double angle = turned / 360.0 * 2 * 3.14;
  const int r = int((std::sin(angle) + 1) * 127);
  const int g = int((std::sin(angle - 2.0933335) + 1) * 127);
  const int b = int((std::sin(angle + 2.0933335) + 1) * 127);
  return Rgb(r * c / 256, g * c / 256, b * c / 256);
}

void VisualizerRenderers::Paint(int mode, int brightness, float hue, VisualizerPicture& picture) {
  const int c = ScaleOf(brightness);
  if (mode >= 0 && mode <= 8) {
    Fill(picture, Scale(kSolid[mode], c));
  } else if (mode >= 9 && mode <= 14) {
    PaintGradient(kGradients[mode - 9], c, picture);
  } else if (mode == 15) {
    for (int a = 0; a < kVisualizerWidth; ++a) {
      const uint32_t colour = WaveColour(a, hue, c);
      for (int i = 0; i < kVisualizerHeight; ++i) picture[i * kVisualizerWidth + a] = colour;
    }
  } else if (mode == 16) {
    for (int a = 0; a < kVisualizerWidth; ++a) {
      const uint32_t colour = Hsv(int(256 - a + hue) % 360, 255, c);
      for (int i = 0; i < kVisualizerHeight; ++i) picture[i * kVisualizerWidth + a] = colour;
    }
  } else if (mode == 17 || mode == 18) {
    // 360 conversions instead of one per pixel: the pixels differ only in their hue.
    uint32_t byHue[360];
    for (int h = 0; h < 360; ++h) byHue[h] = Hsv(h, 255, c);
    const std::vector<int>& angles = AngleTable(mode == 17 ? 32 : 64);
    for (size_t p = 0; p < picture.size(); ++p) {
      // The int conversion truncates toward zero, so a negative hue can give a negative h, which
      // the next line moves into 0-359.
      const int h = int(float(angles[p]) + hue) % 360;
      picture[p] = byHue[h < 0 ? h + 360 : h];
    }
  } else if (mode == 19) {
    Fill(picture, Hsv(int(hue), 255, c));
  } else if (mode == 20) {
    Fill(picture, WaveColour(1, hue, c));
  }
}
