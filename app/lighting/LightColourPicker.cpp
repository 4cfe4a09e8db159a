// The colour picker's sliders, edits and presets.
#include "app/lighting/LightColourPicker.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "app/lighting/ILightingPage.h"
#include "app/lighting/LightPageIds.h"

using namespace LightPage;

namespace {

// Indexed by preset id less 117, so the first and last of the nine presets give 0.
constexpr uint32_t kPresets[kPresetLast - kPresetFirst + 1] = {
    0, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0,
};
constexpr int kChannels = 3;

}  // namespace

void LightColourPicker::Show(ILightingPage& page, uint32_t colour) {
  for (int i = 0; i < kChannels; ++i) {
    // Channel i is byte i of the colour, red lowest, and drives slider 111 + i and edit 114 + i.
    const int value = static_cast<int>((colour >> (8 * i)) & 0xFF);
    page.SetPosition(kRedSlider + i, value);
    page.SetText(kRedEdit + i, std::to_wstring(value));
  }
}

int LightColourPicker::EditValue(ILightingPage& page, int editId, bool& clamped) {
  const std::wstring text = page.Text(editId);
  // The edit takes at most three digits, so the number cannot overflow a long.
  const long value = std::wcstol(text.c_str(), nullptr, 10);
  // Text without leading digits reads as 0; a minus sign gives a negative number, which the clamp
  // raises to 0 and reports.
  const long limited = std::clamp(value, 0L, 255L);
  clamped = limited != value;
  return static_cast<int>(limited);
}

uint32_t LightColourPicker::FromEdits(ILightingPage& page) {
  uint32_t colour = 0;
  for (int i = 0; i < kChannels; ++i) {
    bool clamped = false;
    // The clamp flag is dropped here; the edits keep their text.
    colour |= static_cast<uint32_t>(EditValue(page, kRedEdit + i, clamped)) << (8 * i);
  }
  return colour;
}

uint32_t LightColourPicker::PresetColour(int id) {
  // Ids outside 117-125 also give 0.
  if (id < kPresetFirst || id > kPresetLast) return 0;
  return kPresets[id - kPresetFirst];
}
