// SimulationHarness: the simulated keyboard, virtual device and key filter that
// KEYMORA_SIMULATE attaches, so the program runs its real device code without the hardware
// and without keymora-inputd.
//
//   KEYMORA_SIMULATE=<device type>   a keyboard of that configured model
//   KEYMORA_SIMULATE_MODE=1|2        on a wireless link (default: the cable)
//   KEYMORA_SIMULATE_LOG=<file>      the traffic log
//   KEYMORA_SIMULATE_KEYS=<fifo>     key lines for the filter ("down 04", "up 04")
#pragma once

#include <memory>

#include "app/comm/FilterMonitor.h"

class ProductConfig;
class SimulatedFilter;
class SimulatedKeyboard;
class SimulatedVirtualDevice;

class SimulationHarness {
 public:
  // Attaches the simulation when KEYMORA_SIMULATE is set: the virtual device writer gets the
  // simulated device, and when the variable names a configured connection the HID manager
  // gets a simulated keyboard of that model. Null when the variable is unset.
  static std::unique_ptr<SimulationHarness> FromEnvironment(const ProductConfig& config);
  ~SimulationHarness();

  // Connections to the simulated filter.
  FilterMonitor::Connector FilterConnector();
  // Null when KEYMORA_SIMULATE names no configured connection.
  SimulatedKeyboard* Keyboard() { return m_keyboard.get(); }
  SimulatedVirtualDevice& VirtualDevice() { return *m_virtualDevice; }

 private:
  SimulationHarness() = default;
  std::shared_ptr<SimulatedKeyboard> m_keyboard;
  std::shared_ptr<SimulatedVirtualDevice> m_virtualDevice;
  std::unique_ptr<SimulatedFilter> m_filter;
};
