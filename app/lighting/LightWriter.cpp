// The light and key-colour writes.
#include "app/lighting/LightWriter.h"

#include <vector>

#include "app/comm/CommandLayout.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/device/KeyboardDef.h"
#include "app/lighting/LightingState.h"
#include "app/lighting/PerKeyLighting.h"
#include "app/persistence/DeviceDatabase.h"

LightWriter::LightWriter(KeyboardProtocol& protocol, const KeyboardDef& layout, LightingState& state)
    : m_protocol(protocol), m_layout(layout), m_state(state) {}

void LightWriter::WriteLight(const WorkerDevice& device) {
  // The mode change is read before the record: a change made after this point clears the
  // flag again for the next write, even though this one then marks its own as sent.
  const uint32_t change = m_state.ModeChange();
  LightData light;
  if (!DeviceDatabase::Instance().GetLight(m_state.currentProfile, m_state.activeMode, light)) return;
  bool modeSent = m_state.ModeSentFor(change);
  m_protocol.SendLightEffect(device.deviceType, device.connectionMode, &light, m_state.slotIndex, modeSent);
  if (modeSent) m_state.MarkModeSent(change);
}

void LightWriter::WriteKeyColours(const WorkerDevice& device) {
  // The key-colour table is a family A command; family B takes its per-key colours from
  // the slot in the light effect.
  if (FamilyOf(device.deviceType) != ProtocolFamily::A) return;
  std::vector<KeyLightData> rows;
  DeviceDatabase::Instance().GetKeyLights(PerKeyLighting::LightIdOf(m_state.slotIndex), rows);
  m_protocol.FamilyA().WriteKeyColors(rows, m_layout.KeyPositions());
}
