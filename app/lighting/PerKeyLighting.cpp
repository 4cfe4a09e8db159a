// The per-key colour mode.
#include "app/lighting/PerKeyLighting.h"

#include <algorithm>
#include <vector>

#include "app/comm/CommandLayout.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/WorkerState.h"
#include "app/lighting/ILightingPage.h"
#include "app/lighting/LightColourPicker.h"
#include "app/lighting/LightPageIds.h"
#include "app/lighting/LightingState.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

using namespace LightPage;

namespace {

constexpr int kSlots = 3;

}  // namespace

PerKeyLighting::PerKeyLighting(ILightingPage& page, WorkerState& worker, KeyboardProtocol& protocol,
                               LightingState& state)
    : m_page(page), m_worker(worker), m_protocol(protocol), m_state(state) {}

int PerKeyLighting::LightIdOf(int slotIndex) { return kPerKeyLightId + std::clamp(slotIndex, 0, kSlots - 1); }

void PerKeyLighting::Enter(const LightData& light) {
  m_page.SetViewMode(kViewPerKey);
  m_page.SetPerKeyEditing(PerKeyEditing::On);
  m_page.SetLightModeColor(Multicolour::Off, 0);
  m_page.SetText(kApply, m_page.DialogText(kTextApplyKeyColours));
  m_page.Show(kApply);
  m_page.Show(kSlotCombo);
  m_page.Enable(kBrightnessSlider);
  m_page.Enable(kSlotCombo);
  // The view may still show the colours of another mode or slot; a key without a stored
  // row is dark.
  for (const LiveKeyColor& key : m_page.KeyItems()) m_page.SetKeyColor(key.keyCode, 0);
  ShowSlotColours();
  m_page.SetColour(kSwatch, static_cast<uint32_t>(light.color_value));
  const uint32_t colour = light.colorful == 1 ? 255u : static_cast<uint32_t>(light.color_value);
  LightColourPicker::Show(m_page, colour);
  m_page.SetCustomColor(colour);
}

void PerKeyLighting::Leave() {
  m_page.SetPerKeyEditing(PerKeyEditing::Off);
  m_page.Hide(kSlotCombo);
  m_page.Hide(kApply);
}

void PerKeyLighting::KeyPainted() {
  const int lightId = LightIdOf(m_state.slotIndex);
  std::vector<KeyLightData> rows;
  for (const LiveKeyColor& key : m_page.KeyItems()) {
    KeyLightData row;
    row.profile = m_state.currentProfile;
    row.light_id = lightId;
    row.key_code = key.keyCode;
    row.key_rgb = static_cast<int>(key.color);
    rows.push_back(row);
  }
  DeviceDatabase::Instance().ReplaceKeyLights(lightId, rows);
  // Every painted key queues its own write: each sends the whole stored table.
  m_worker.QueueJob(kJobWriteKeyColours);
  m_page.ShowWaitDialog();
}

void PerKeyLighting::SlotChosen() {
  const int slotIndex = std::clamp(m_page.SelectedItemData(kSlotCombo) - 1, 0, kSlots - 1);
  m_state.slotIndex = slotIndex;
  LightData light;
  if (!DeviceDatabase::Instance().GetLight(m_state.currentProfile, m_state.activeMode, light)) return;
  // Family B takes the slot with the next light write instead.
  const int deviceType = m_worker.SelectedDeviceType();
  if (HasPerKeyLighting(deviceType)) m_protocol.FamilyA().SetPerKeyLightEffect(deviceType, &light, slotIndex);
  m_page.SetLightModeColor(Multicolour::Off, 0);
  ShowSlotColours();
}

void PerKeyLighting::SelectCustomSlot(int slot) {
  const int slotIndex = slot >= 1 && slot <= kSlots ? slot - 1 : 0;
  m_state.slotIndex = slotIndex;
  m_page.SelectItemByData(kSlotCombo, slotIndex + 1);
  // The view shows what the next painted key stores, so it takes the slot's colours now.
  if (m_state.activeConfigFunc & kPerKey) ShowSlotColours();
}

void PerKeyLighting::ShowSlotColours() {
  std::vector<KeyLightData> rows;
  DeviceDatabase::Instance().GetKeyLights(LightIdOf(m_state.slotIndex), rows);
  for (const KeyLightData& row : rows) m_page.SetKeyColor(row.key_code, static_cast<uint32_t>(row.key_rgb));
}
