// The lighting page's modes, records and parameter handlers.
#include "app/lighting/LightingController.h"

#include <cwchar>
#include <string>
#include <vector>

#include "app/comm/CommandLayout.h"
#include "app/comm/WorkerState.h"
#include "app/device/KeyboardDef.h"
#include "app/lighting/ILightingPage.h"
#include "app/lighting/LightAreas.h"
#include "app/lighting/LightColourPicker.h"
#include "app/lighting/LightPageIds.h"
#include "app/lighting/LightingState.h"
#include "app/persistence/DeviceDatabase.h"

using namespace LightPage;

namespace {

// Compared for equality, so only a mode whose config_func is the music bit alone is left out of a
// wireless link's list; a mode with more bits stays.
constexpr int kMusicOnlyConfig = 0x200;  // a music mode that wireless links do not offer
constexpr int kRed = 255;
constexpr int kDirectionUp = 2;
constexpr int kDirectionDown = 1;
// The sensitivity slider's position over this is the music gain: position 100 gives 2.0.
constexpr float kSensitivityPerGain = 50.0f;

// Device types 200-299 keep the family B direction values and the music level panel, 200
// included: that type speaks family A but was given family B's defaults.
bool IsLevelType(int deviceType) { return deviceType >= 200 && deviceType <= 299; }

struct Directions {
  int left;
  int right;
};

// Family B stores left as 1 and right as 2, every other family 0 and 1; ShowDirection and
// SetDirection both use this pair, so a stored value reads back as the radio that wrote it.
Directions DirectionsOf(int deviceType) {
  if (FamilyOf(deviceType) == ProtocolFamily::B) return {1, 2};
  return {0, 1};
}

// Only connection modes 1 and 2 hide the music-only mode.
bool IsWireless(int connectionMode) { return connectionMode == 1 || connectionMode == 2; }

CheckState CheckedIf(bool checked) { return checked ? CheckState::Checked : CheckState::Unchecked; }

// Marks the logic as changing the page until the scope ends; nested scopes keep the mark.
class InsideScope {
 public:
  // Saves the old value and restores it on exit, so an inner scope ending leaves an outer one's
  // mark set.
  explicit InsideScope(bool& inside) : m_inside(inside), m_was(inside) { m_inside = true; }
  ~InsideScope() { m_inside = m_was; }
  InsideScope(const InsideScope&) = delete;
  InsideScope& operator=(const InsideScope&) = delete;

 private:
  bool& m_inside;
  bool m_was;
};

}  // namespace

LightingController::LightingController(ILightingPage& page, const KeyboardDef& layout, WorkerState& worker,
                                       KeyboardProtocol& protocol, LightingState& state)
    : m_page(page), m_layout(layout), m_worker(worker), m_state(state), m_perKey(page, worker, protocol, state) {}

// ---------------------------------------------------------------------------------------
// Records and modes
// ---------------------------------------------------------------------------------------

void LightingController::SeedRecords() {
  DeviceDatabase& db = DeviceDatabase::Instance();
  const int profile = m_state.currentProfile;
  if (db.CountLights(profile) > 0) return;
  // Level types start at direction 2, every other type at 0, whatever the mode.
  const int direction = IsLevelType(m_worker.SelectedDeviceType()) ? 2 : 0;
  // All records in one transaction: a profile left with some of them would never get the
  // others, since seeding happens only for a profile without any.
  std::vector<LightData> lights;
  // One record per mode the layout defines, each red with multicolour on and its configuration
  // bits from the definition.
  for (const LightModeDef& def : m_layout.LightModes()) {
    LightData& light = lights.emplace_back();
    light.profile = profile;
    light.name = def.name;
    light.mode = def.mode;
    light.brightness = m_layout.DefaultBrightness();
    light.speed = m_layout.DefaultSpeed();
    light.direction = direction;
    light.colorful = 1;
    light.colorindex = 0;
    light.color_value = kRed;
    light.config_func = def.attribute;
  }
  // A result of 0 from AddLights returns before any mode is made active.
  if (db.AddLights(lights) == 0) return;
  db.SetActiveLight(profile, m_layout.DefaultLightMode());
}

void LightingController::LoadModes() {
  // The public entry points mark the page as changed by the logic, so that an edit reporting a
  // change after SetText is ignored by OnMessage rather than handled again.
  InsideScope inside(m_inside);
  LoadModesInside();
}

bool LightingController::ShowMode() {
  InsideScope inside(m_inside);
  return ShowModeInside();
}

void LightingController::SelectMode(int mode) {
  InsideScope inside(m_inside);
  SelectModeInside(mode);
}

bool LightingController::OnMessage(int id, int code) {
  // A notification raised while the logic itself is changing the page is swallowed and reported as
  // handled.
  if (m_inside) return true;
  InsideScope inside(m_inside);
  return Dispatch(id, code);
}

void LightingController::LoadModesInside() {
  SeedRecords();
  DeviceDatabase& db = DeviceDatabase::Instance();
  const int profile = m_state.currentProfile;
  std::vector<LightData> lights;
  db.GetLights(profile, lights);
  const bool wireless = IsWireless(m_worker.Flags().connectionMode);
  m_page.ClearItems(kModeList);
  const LightData* active = nullptr;
  const LightData* defaultMode = nullptr;
  for (const LightData& light : lights) {
    // The first record with status 1 and the first record of the default mode are picked before
    // the wireless skip.
    if (light.status == 1 && !active) active = &light;
    if (light.mode == m_layout.DefaultLightMode() && !defaultMode) defaultMode = &light;
    if (wireless && light.config_func == kMusicOnlyConfig) continue;
    // A record's name is a number in text, the key of its dialog text; a name without leading
    // digits asks for key 0.
    m_page.AddItem(kModeList, m_page.DialogText(static_cast<int>(std::wcstol(light.name.c_str(), nullptr, 10))),
                   light.mode);
  }
  // Files written before each profile kept an active mode of its own have one for a single
  // profile only; the others get the default mode, or their first mode when the default
  // has no record, instead of an empty page that sends nothing.
  if (!active) active = defaultMode ? defaultMode : lights.empty() ? nullptr : &lights.front();
  if (!active) return;
  // The keyboard has to hear of another mode before its parameters.
  if (active->mode != m_state.activeMode) m_state.ClearModeSent();
  m_state.activeMode = active->mode;
  m_page.SelectItemByData(kModeList, active->mode);
  ShowModeInside();
}

void LightingController::OnProfileChanged(int profile) {
  m_state.currentProfile = profile;
  LoadModes();
}

bool LightingController::ShowModeInside() {
  LightData light;
  if (!ReadActive(light)) return false;
  m_state.activeConfigFunc = light.config_func;
  // Showing a mode stores it as the profile's active light, so a reload comes back to it.
  DeviceDatabase::Instance().SetActiveLight(light.profile, light.mode);
  m_page.SetViewMode(kViewPreview);
  int bits = light.config_func;
  // In a six-area mode speed, direction and colorindex hold area nibbles, so their controls are
  // not shown.
  if (bits & kSixAreas) bits &= ~kAreaFieldBits;

  const bool brightness = bits & kBrightness;
  ShowRange(kBrightnessLabel, kBrightnessSlider, brightness);
  // A hidden slider is set to 0 rather than left at the previous mode's value.
  m_page.SetPosition(kBrightnessSlider, brightness ? light.brightness : 0);
  const bool speed = bits & kSpeed;
  ShowRange(kSpeedLabel, kSpeedSlider, speed);
  m_page.SetPosition(kSpeedSlider, speed ? light.speed : 0);
  if (speed) m_page.SetLightSpeed(light.speed);

  ShowDirection(light, bits);

  if (bits & kSingleColour) {
    m_page.Show(kSwatch);
    m_page.SetColour(kSwatch, static_cast<uint32_t>(light.color_value));
    m_page.Show(kMulticolourBox);
    m_page.Check(kMulticolourBox, CheckedIf(light.colorful == 1));
    m_page.SetLightModeColor(light.colorful == 1 ? Multicolour::On : Multicolour::Off,
                             static_cast<uint32_t>(light.color_value));
  } else {
    m_page.Hide(kSwatch);
    m_page.Hide(kMulticolourBox);
  }
  ShowRange(kPickerFirst, kPickerLast, bits & kPicker);
  if (bits & kPicker)
    LightColourPicker::Show(m_page, light.colorful == 1 ? 255u : static_cast<uint32_t>(light.color_value));
  // Both colour choices read the same colorindex; a mode with both bits checks the same position
  // in each.
  ShowColourChoice(kChoiceALabel, kChoiceAFirst, kChoiceALast, bits & kColourChoiceA, light.colorindex);
  ShowColourChoice(kChoiceBLabel, kChoiceBFirst, kChoiceBLast, bits & kColourChoiceB, light.colorindex);

  // Per-key modes pass the record to the per-key colours; every other mode calls Leave.
  if (bits & kPerKey)
    m_perKey.Enter(light);
  else
    m_perKey.Leave();
  ShowMusicPanels(bits);
  const bool screen = bits & kScreenSync;
  // Later view-mode calls override the preview set at the start: music on a non-level keyboard and
  // screen sync both switch to live.
  if (screen) m_page.SetViewMode(kViewLive);
  m_state.screenSync = screen;
  ShowAreas(light, bits & kSixAreas);
  return true;
}

void LightingController::SelectModeInside(int mode) {
  // ShowModeInside reads the record by activeMode, so it is set first; without a record nothing is
  // queued.
  m_state.activeMode = mode;
  if (!ShowModeInside()) return;
  const int bits = m_state.activeConfigFunc;
  // Per-key modes always queue a write. Of the others, music and screen-sync modes queue none, and
  // the rest clear the sent mark and queue one.
  if (!(bits & kPerKey)) {
    if (bits & kMusic) {
      // The level path takes its settings from the panel; it writes no light effect.
      if (IsLevelType(m_worker.SelectedDeviceType())) {
        m_state.musicSource = m_page.SelectedItemData(kMusicSourceCombo);
        m_state.musicGain = static_cast<float>(m_page.Position(kSensitivitySlider)) / kSensitivityPerGain;
        // An interval of 0, nothing selected, keeps the previous interval.
        if (const int interval = m_page.SelectedItemData(kIntervalCombo)) m_state.musicIntervalMs = interval;
        m_page.SetViewMode(kViewLive);
      }
      return;
    }
    if (bits & kScreenSync) return;
  }
  // Clearing the mark makes the worker send the mode itself again before its parameters.
  m_state.ClearModeSent();
  QueueLightWrite(WaitDialog::Show);
}

bool LightingController::Dispatch(int id, int code) {
  // The mode list, palette and colour edits are owned here whatever the code; every other id is
  // handled only for a click.
  if (id == kModeList) {
    if (code == kCodeClick) SelectModeInside(m_page.SelectedItemData(kModeList));
    return true;
  }
  if (id == kPalette) {
    if (code == kCodePaletteColour) PickColour();
    return true;
  }
  if (id >= kRedEdit && id <= kBlueEdit) {
    if (code == kCodeEditChanged) EditColour(id);
    return true;
  }
  if (code != kCodeClick) return false;
  switch (id) {
    case kView:
      if (InPerKeyMode()) m_perKey.KeyPainted();
      return true;
    case kBrightnessSlider:
      SetBrightness();
      return true;
    case kSpeedSlider:
      SetSpeed();
      return true;
    case kLeft:
    case kRight:
      SetDirection();
      return true;
    case kUp:
    case kDown:
      SetUpDown();
      return true;
    case kSlotCombo:
      m_perKey.SlotChosen();
      return true;
    case kApply:
      return true;  // the colours are written as they are painted
    case kMulticolourBox:
      SetMulticolour();
      return true;
    default:
      break;
  }
  if (id >= kChoiceAFirst && id <= kChoiceALast) {
    SetColourIndex(id - kChoiceAFirst);
  } else if (id >= kChoiceBFirst && id <= kChoiceBLast) {
    SetColourIndex(id - kChoiceBFirst);
  } else if (id >= kRedSlider && id <= kBlueSlider) {
    SliderColour(id);
  } else if (id >= kPresetFirst && id <= kPresetLast) {
    PresetColour(id);
  } else if (id >= kAreaPanelFirst && id <= kAreaPanelLast) {
    // Labels in the area panel also land here; AreaColour refuses them, and the id still counts as
    // handled.
    AreaColour(id);
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Showing a mode
// ---------------------------------------------------------------------------------------

void LightingController::ShowRange(int firstId, int lastId, bool shown) {
  for (int id = firstId; id <= lastId; ++id) shown ? m_page.Show(id) : m_page.Hide(id);
}

void LightingController::ShowDirection(const LightData& light, int bits) {
  // Left/right wins when a mode names both.
  if (bits & kLeftRight) {
    // Shows the label with the left and right radios (78-80) and hides up and down.
    ShowRange(kDirectionLabel, kRight, true);
    ShowRange(kUp, kDown, false);
    // A stored value equal to the family's left value checks left; any other value checks right.
    // Family B with direction 1 shows left.
    const bool left = light.direction == DirectionsOf(m_worker.SelectedDeviceType()).left;
    m_page.Check(left ? kLeft : kRight, CheckState::Checked);
  } else if (bits & kUpDown) {
    m_page.Show(kDirectionLabel);
    ShowRange(kLeft, kRight, false);
    ShowRange(kUp, kDown, true);
    // Direction 2 checks up, any other value down.
    m_page.Check(light.direction == kDirectionUp ? kUp : kDown, CheckState::Checked);
  } else {
    ShowRange(kDirectionLabel, kDown, false);
  }
}

void LightingController::ShowColourChoice(int labelId, int firstId, int lastId, bool shown, int index) {
  // The range starts at the label, so the label and all its buttons go together, e.g. 83-91.
  ShowRange(labelId, lastId, shown);
  if (!shown) return;
  // An index the choice has no button for leaves every button unchecked.
  for (int id = firstId; id <= lastId; ++id) m_page.Check(id, CheckedIf(id - firstId == index));
}

void LightingController::ShowMusicPanels(int bits) {
  const bool music = bits & kMusic;
  // Each kind of keyboard has one of the two panels; the other stays hidden.
  if (IsLevelType(m_worker.SelectedDeviceType())) {
    ShowRange(kLayerPanelFirst, kLayerPanelLast, false);
    ShowRange(kLevelPanelFirst, kLevelPanelLast, music);
    // Level-type keyboards never use the visualizer preview.
    m_state.visualizerPreview = false;
    return;
  }
  ShowRange(kLevelPanelFirst, kLevelPanelLast, false);
  ShowRange(kLayerPanelFirst, kLayerPanelLast, music);
  if (music) m_page.SetViewMode(kViewLive);
  m_state.visualizerPreview = music;
}

void LightingController::ShowAreas(const LightData& light, bool shown) {
  ShowRange(kAreaPanelFirst, kAreaPanelLast, shown);
  if (!shown) return;
  for (int area = 1; area <= LightAreas::kAreas; ++area) {
    const int first = LightAreas::FirstButton(area);
    const int index = LightAreas::Index(light, area);
    // A stored index above 6 leaves all seven buttons of the area unchecked.
    for (int i = 0; i < LightAreas::kColours; ++i) m_page.Check(first + i, CheckedIf(i == index));
  }
}

// ---------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------

bool LightingController::ReadActive(LightData& light) const {
  return DeviceDatabase::Instance().GetLight(m_state.currentProfile, m_state.activeMode, light);
}

void LightingController::WriteActive(const LightData& light) const {
  DeviceDatabase::Instance().UpdateLight(m_state.currentProfile, m_state.activeMode, light);
}

bool LightingController::InPerKeyMode() const { return m_state.activeConfigFunc & kPerKey; }

void LightingController::QueueLightWrite(WaitDialog dialog) {
  // The wait dialog shows only when the queue call returns true, so none is left waiting for a job
  // that was not queued.
  if (m_worker.QueueJobUnlessWaiting(kJobWriteLight) && dialog == WaitDialog::Show) m_page.ShowWaitDialog();
}

template <class Change>
void LightingController::ChangeParameter(Change&& change) {
  // No record for the active mode: nothing is changed, stored or queued.
  LightData light;
  if (!ReadActive(light)) return;
  change(light);
  WriteActive(light);
  QueueLightWrite(WaitDialog::Show);
}

void LightingController::SetBrightness() {
  ChangeParameter([&](LightData& light) { light.brightness = m_page.Position(kBrightnessSlider); });
}

void LightingController::SetSpeed() {
  ChangeParameter([&](LightData& light) {
    light.speed = m_page.Position(kSpeedSlider);
    // The new speed also goes to the preview keyboard.
    m_page.SetLightSpeed(light.speed);
  });
}

void LightingController::SetDirection() {
  ChangeParameter([&](LightData& light) {
    const Directions d = DirectionsOf(m_worker.SelectedDeviceType());
    // Read after the click has checked the radio: left checked stores the family's left value,
    // otherwise right.
    light.direction = m_page.IsChecked(kLeft) ? d.left : d.right;
  });
}

void LightingController::SetUpDown() {
  ChangeParameter(
      [&](LightData& light) { light.direction = m_page.IsChecked(kUp) ? kDirectionUp : kDirectionDown; });
}

void LightingController::SetColourIndex(int index) {
  ChangeParameter([&](LightData& light) { light.colorindex = index; });
}

void LightingController::ApplyColour(LightData& light, uint32_t colour) {
  m_page.SetColour(kSwatch, colour);
  light.color_value = static_cast<int>(colour);
  // In per-key mode the colour becomes the paint colour for the next key; otherwise it is the
  // mode's single colour.
  if (InPerKeyMode())
    m_page.SetCustomColor(colour);
  else
    m_page.SetLightModeColor(Multicolour::Off, colour);
}

void LightingController::ApplyMulticolour(LightData& light, MulticolourCaller caller) {
  // The record follows the box as it stands now, after the click or after ColourInput unchecked
  // it.
  light.colorful = m_page.IsChecked(kMulticolourBox) ? 1 : 0;
  if (light.colorful == 0) {
    // Turned off by the box, the colour falls back to red; turned off by a colour input, it keeps
    // the colour ApplyColour just stored.
    const uint32_t colour =
        caller == MulticolourCaller::CheckBox ? static_cast<uint32_t>(kRed) : static_cast<uint32_t>(light.color_value);
    LightColourPicker::Show(m_page, colour);
    ApplyColour(light, colour);
  }
  if (!InPerKeyMode())
    m_page.SetLightModeColor(light.colorful == 1 ? Multicolour::On : Multicolour::Off,
                             static_cast<uint32_t>(light.color_value));
}

void LightingController::SetMulticolour() {
  LightData light;
  if (!ReadActive(light)) return;
  ApplyMulticolour(light, MulticolourCaller::CheckBox);
  // Stored before the write is queued, so the worker reads the new record.
  WriteActive(light);
  QueueLightWrite(WaitDialog::None);
}

void LightingController::ColourInput(uint32_t colour) {
  LightData light;
  if (!ReadActive(light)) return;
  ApplyColour(light, colour);
  // Both changes go into one record and one write, so neither undoes the other.
  bool multicolourChanged = false;
  if (m_page.IsChecked(kMulticolourBox)) {
    // Unchecked first so ApplyMulticolour reads the box as off and stores colorful 0.
    m_page.Check(kMulticolourBox, CheckState::Unchecked);
    ApplyMulticolour(light, MulticolourCaller::ColourInput);
    multicolourChanged = true;
  }
  WriteActive(light);
  // In the per-key mode a colour only chooses what the next painted key gets.
  if (!InPerKeyMode() || multicolourChanged) QueueLightWrite(WaitDialog::None);
}

void LightingController::PickColour() {
  // The high byte is masked off, leaving the three colour bytes.
  const uint32_t colour = m_page.Colour(kPalette) & 0xFFFFFF;
  LightColourPicker::Show(m_page, colour);
  ColourInput(colour);
}

void LightingController::PresetColour(int id) {
  const uint32_t colour = LightColourPicker::PresetColour(id);
  LightColourPicker::Show(m_page, colour);
  ColourInput(colour);
}

void LightingController::SliderColour(int id) {
  // Slider id plus 3 is its edit: slider 112 writes edit 115. The text change this may report is
  // ignored inside the scope.
  m_page.SetText(id + (kRedEdit - kRedSlider), std::to_wstring(m_page.Position(id)));
  ColourInput(LightColourPicker::FromEdits(m_page));
}

void LightingController::EditColour(int id) {
  bool clamped = false;
  const int value = LightColourPicker::EditValue(m_page, id, clamped);
  // A typed 300 is rewritten as 255, and the slider id is the edit id less 3.
  if (clamped) m_page.SetText(id, std::to_wstring(value));
  m_page.SetPosition(id - (kRedEdit - kRedSlider), value);
  ColourInput(LightColourPicker::FromEdits(m_page));
}

void LightingController::AreaColour(int id) {
  int area = 0;
  int index = 0;
  // Label ids of the area panel are refused here.
  if (!LightAreas::FromButton(id, area, index)) return;
  LightData light;
  if (!ReadActive(light)) return;
  LightAreas::SetIndex(light, area, index);
  WriteActive(light);
  QueueLightWrite(WaitDialog::None);
}
