// The music picture: 256 columns × 64 rows of colour values (0x00BBGGRR), index
// row × 256 + column, row 0 at the top. The spectrum draws into it and the live colour
// step samples it.
#pragma once

#include <array>
#include <cstdint>

constexpr int kVisualizerWidth = 256;
constexpr int kVisualizerHeight = 64;
using VisualizerPicture = std::array<uint32_t, kVisualizerWidth * kVisualizerHeight>;
