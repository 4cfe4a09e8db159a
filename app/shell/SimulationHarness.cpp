// Attaching the simulated devices.
#include "app/shell/SimulationHarness.h"

#include <cstdio>
#include <cstdlib>

#include "app/comm/HidManager.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedFilter.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/comm/sim/SimulatedVirtualDevice.h"
#include "app/device/ProductConfig.h"
#include "app/platform/SimulationLog.h"

// Returns null when KEYMORA_SIMULATE is unset or empty. Otherwise the virtual device and the
// filter are always built, while the keyboard may stay null. A key source that cannot be read only
// prints a message, and the simulation goes on.
std::unique_ptr<SimulationHarness> SimulationHarness::FromEnvironment(const ProductConfig& config) {
  const char* type = std::getenv("KEYMORA_SIMULATE");
  if (!type || !*type) return nullptr;
  std::unique_ptr<SimulationHarness> h(new SimulationHarness());
  SimulationLog& log = SimulationLog::Instance();
  h->m_keyboard = SimulatedKeyboard::FromEnvironment(config.Connections());
  h->m_virtualDevice = SimulatedVirtualDevice::Create(&log);
  h->m_filter = std::make_unique<SimulatedFilter>(&log);
  if (const char* keys = std::getenv("KEYMORA_SIMULATE_KEYS"); keys && *keys)
    if (!h->m_filter->FeedKeysFrom(keys)) std::fprintf(stderr, "keymora: cannot read keys from %s\n", keys);
  // Only a built keyboard replaces the HID manager's backend; the virtual device writer gets its
  // backend in every case.
  if (h->m_keyboard) HidManager::Instance().InstallBackend(h->m_keyboard);
  VHidev::Instance().InstallBackend(h->m_virtualDevice);
  if (h->m_keyboard) std::printf("keymora: simulating keyboard type %s\n", type);
  else std::printf("keymora: simulating the key filter; no configured keyboard of type %s\n", type);
  std::fflush(stdout);
  return h;
}

SimulationHarness::~SimulationHarness() = default;

FilterMonitor::Connector SimulationHarness::FilterConnector() {
  SimulatedFilter* filter = m_filter.get();
  // The lambda holds a raw pointer, so the connector must not run after this harness is destroyed.
  return [filter] { return filter->Connect(); };
}
