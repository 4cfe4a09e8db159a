// LightAreas: where a six-area light mode keeps the colour of each area. The record has no
// fields of its own for them, so each area's colour index (0-6) is a 4-bit field of speed,
// direction or colorindex, as stored files have them:
//   area 1  speed, upper nibble        area 4  colorindex, lower nibble
//   area 2  direction, lower nibble    area 5  colorindex, upper nibble
//   area 3  direction, upper nibble    area 6  speed, lower nibble
// Area n's seven colour buttons are 149 + 8(n-1) and the six after it.
#pragma once

#include "app/persistence/DatabaseRecords.h"

class LightAreas {
 public:
  static constexpr int kAreas = 6;
  static constexpr int kColours = 7;

  // Area 1-6's stored index (0-15: a value above 6 names no colour).
  static int Index(const LightData& light, int area);
  // Stores `index` (0-15) for `area`, leaving every other area's bits as they were.
  static void SetIndex(LightData& light, int area, int index);
  // The first colour button of `area`.
  static int FirstButton(int area);
  // The area and colour index of colour button `id`; false for any other id.
  static bool FromButton(int id, int& area, int& index);
};
