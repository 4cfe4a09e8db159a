// DeviceChangeNotice: one plug or unplug notice of an HID interface, in the form the main
// window's device-change handling takes it: the event code, the broadcast type and the
// interface name. The udev monitor and the simulated keyboard both produce these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The device-change events that hot-plug handling acts on.
constexpr uint32_t kDeviceArrival = 0x8000;
constexpr uint32_t kDeviceRemoveComplete = 0x8004;
// The broadcast type of a device interface notice.
constexpr int kBroadcastDeviceInterface = 5;

struct DeviceChangeNotice {
  uint32_t event = 0;
  int broadcastType = kBroadcastDeviceInterface;
  std::wstring interfaceName;  // as the system writes it, not yet upper-cased
  bool operator==(const DeviceChangeNotice&) const = default;
};

// Receives notices on the thread that produced them; the main window posts them on to its
// UI thread.
using DeviceChangeCallback = std::function<void(const DeviceChangeNotice&)>;
