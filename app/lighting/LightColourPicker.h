// LightColourPicker: the colour picker's RGB sliders (111-113) and edits (114-116) and its
// preset colours, shared by the mode settings and the per-key colours.
#pragma once

#include <cstdint>

class ILightingPage;

class LightColourPicker {
 public:
  // Puts the red, green and blue bytes of `colour` into the sliders and edits.
  static void Show(ILightingPage& page, uint32_t colour);
  // The number in an edit, limited to 0-255 (no digits read as 0); `clamped` tells whether
  // the limit changed it.
  static int EditValue(ILightingPage& page, int editId, bool& clamped);
  // R | G << 8 | B << 16 from the three edits.
  static uint32_t FromEdits(ILightingPage& page);
  // The colour of preset button `id` (117-125).
  static uint32_t PresetColour(int id);
};
