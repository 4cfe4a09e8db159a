// The lighting page's control ids, the view modes of its preview keyboard and the mode
// configuration bits that choose which controls a light mode shows.
#pragma once

#include <cstdint>

#include "vexui/core/ControlNotify.h"

namespace LightPage {

// Configuration bits of a light mode (config_func).
enum ConfigBit : int {
  kBrightness = 0x001,
  kSpeed = 0x002,
  kLeftRight = 0x004,
  kUpDown = 0x008,
  kPicker = 0x010,
  kSingleColour = 0x020,
  kColourChoiceA = 0x040,
  kColourChoiceB = 0x080,
  kPerKey = 0x100,
  kMusic = 0x200,
  kScreenSync = 0x400,
  kSixAreas = 0x800,
};
// A six-area mode keeps its areas in speed, direction and colorindex, so these bits mean
// nothing there.
constexpr int kAreaFieldBits = kSpeed | kLeftRight | kUpDown | kColourChoiceA | kColourChoiceB;

// Preview keyboard modes.
constexpr int kViewPreview = 102;
constexpr int kViewPerKey = 103;
constexpr int kViewLive = 104;

// Controls.
constexpr int kModeList = 71;
constexpr int kView = 72;
constexpr int kBrightnessLabel = 74, kBrightnessSlider = 75;
constexpr int kSpeedLabel = 76, kSpeedSlider = 77;
constexpr int kDirectionLabel = 78, kLeft = 79, kRight = 80, kUp = 81, kDown = 82;
constexpr int kChoiceALabel = 83, kChoiceAFirst = 84, kChoiceALast = 91;
constexpr int kChoiceBLabel = 92, kChoiceBFirst = 93, kChoiceBLast = 100;
constexpr int kSlotCombo = 101, kApply = 102;
constexpr int kSwatch = 103, kMulticolourBox = 104;
constexpr int kPickerFirst = 105, kPickerLast = 125;
constexpr int kPalette = 107;
constexpr int kRedSlider = 111, kBlueSlider = 113;
constexpr int kRedEdit = 114, kBlueEdit = 116;
constexpr int kPresetFirst = 117, kPresetLast = 125;
constexpr int kLayerPanelFirst = 126, kLayerPanelLast = 133;
constexpr int kLevelPanelFirst = 134, kLevelPanelLast = 147;
constexpr int kMusicSourceCombo = 135, kSensitivitySlider = 137, kIntervalCombo = 139;
constexpr int kAreaPanelFirst = 148, kAreaPanelLast = 195;

// The notification codes the page handles: the toolkit's.
constexpr int kCodeClick = VexUI::CN_CLICKED;
constexpr int kCodeEditChanged = VexUI::CN_TEXT_CHANGED;
constexpr int kCodePaletteColour = VexUI::CN_COLOR_CHANGED;

// Per-key colours are stored under light id 128 + slot index.
constexpr int kPerKeyLightId = 128;

}  // namespace LightPage
