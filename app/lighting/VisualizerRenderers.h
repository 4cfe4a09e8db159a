// VisualizerRenderers: the 21 colour renderers that paint a layer of the music picture
// (0-8 one colour, 9-14 gradients, 15-20 hue effects) and the integer HSV conversion they
// share. The arithmetic (truncations, the 2.55 brightness factor, channel × c / 256, the
// sector formulas) is kept exactly, so that a picture matches the keyboard's other light
// effects colour for colour.
//
// Threads: pure functions; the angle tables of modes 17 and 18 are built once on first use
// (a function-local static, so any thread may be first).
#pragma once

#include <cstdint>

#include "app/lighting/VisualizerPicture.h"

class VisualizerRenderers {
 public:
  static constexpr int kModeCount = 21;

  // Fills all pixels of picture with mode at brightness (0-100) and hue (degrees). Modes
  // outside 0-20 paint nothing: the picture keeps what it held.
  static void Paint(int mode, int brightness, float hue, VisualizerPicture& picture);
  // The colour (0x00BBGGRR) of hue h (degrees, any integer), saturation s and value v
  // (0-255), in integer arithmetic.
  static uint32_t Hsv(int h, int s, int v);
  // Mode 15's colour of one column at the hue, each channel scaled by c.
  static uint32_t WaveColour(int column, float hue, int c);
  // c = trunc(brightness × 2.55): the value that scales a renderer's channels.
  static int ScaleOf(int brightness);
  // colour with each channel scaled as channel × c / 256.
  static uint32_t Scale(uint32_t colour, int c);
};
