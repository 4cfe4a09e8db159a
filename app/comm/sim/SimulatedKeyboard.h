// SimulatedKeyboard: a keyboard of a configured model behind the HID backend interface, so
// the program runs without the hardware (KEYMORA_SIMULATE) and tests drive the real HID
// manager and protocol against a firmware peer.
//
// Provides: per plugged link (cable, wireless receivers) the interfaces a keyboard shows -
// interface 0 the boot keyboard (0x0001/6), interface 1 one hidraw node with two
// collections (consumer 0x000C/1 and system control 0x0001/0x80, listed once each as hidapi
// 0.13 does), interface 2 the vendor collection 0xFF01/1 for commands and, on the cable,
// interface 3 the vendor collection for live colours; the firmware of SimKeyboardFirmware
// behind them; failing the next N transfers; unplugging and plugging in (a handle opened
// before an unplug stays dead, like a vanished hidraw node) with the device-change notices
// the udev monitor would give for each hidraw node; the traffic log.
// Does not provide: input reports, key presses (the simulated filter feeds those).
//
// Threads: every member may be called from any thread; m_lock guards the firmware, the
// plug state and the failure count. Lock order: HidManager::m_lock, SimulatedKeyboard::m_lock,
// then the log's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/comm/HidBackend.h"
#include "app/comm/sim/SimKeyboardFirmware.h"
#include "app/device/ProductConfig.h"
#include "app/platform/DeviceChangeNotice.h"

class SimulationLog;

// One USB identity under which the keyboard shows up.
struct SimLink {
  int mode = 0;  // 0 cable, 1 and 2 the wireless links
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::wstring productString;
};

class SimulatedKeyboard : public IHidBackend, public std::enable_shared_from_this<SimulatedKeyboard> {
 public:
  static constexpr uint16_t kDefaultFirmwareVersion = 0x0105;

  // A keyboard of `deviceType` (which chooses the firmware's protocol family) reachable over
  // `links`, all plugged in. `log` (may be null) receives the traffic; it must outlive the
  // keyboard.
  static std::shared_ptr<SimulatedKeyboard> Create(int deviceType, std::vector<SimLink> links,
                                                   SimulationLog* log = nullptr);
  // The configured model of `deviceType` on its link `mode`; null when the configuration has
  // no such connection.
  static std::shared_ptr<SimulatedKeyboard> ForModel(const std::vector<ConnectionRecord>& connections, int deviceType,
                                                     int mode, SimulationLog* log);
  // The keyboard asked for by KEYMORA_SIMULATE=<device type> (link KEYMORA_SIMULATE_MODE,
  // default the cable), logging to KEYMORA_SIMULATE_LOG; null when the variable is unset or
  // names no configured connection.
  static std::shared_ptr<SimulatedKeyboard> FromEnvironment(const std::vector<ConnectionRecord>& connections);

  // IHidBackend
  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<IHidDevice> Open(const std::string& path) override;

  // The next `count` transfers (of any kind, on any interface) fail.
  void FailNextTransfers(int count);
  // Unplugging removes every link's interfaces and kills every open handle.
  void Unplug();
  void Plug();
  // Each plug-in and unplug (a change of state) reports a removal or arrival of every
  // interface of every link to `listener`, on the calling thread, after the change. Set it
  // before the keyboard is shared with other threads.
  void SetDeviceChangeListener(DeviceChangeCallback listener);
  void SetFirmwareVersion(uint16_t version);
  // A copy of the firmware's state.
  SimKeyboardState State() const;
  // Transfers that reached the keyboard (refused and failed ones included).
  int TransferCount() const;

  // Used by the keyboard's device handles.
  enum class TransferKind { Output, SetFeature, GetFeature };
  int Transfer(int generation, int interfaceNumber, TransferKind kind, uint8_t* data, size_t length);

  SimulatedKeyboard(int deviceType, std::vector<SimLink> links, SimulationLog* log);

 private:
  void LogTransfer(const char* target, const char* kind, const uint8_t* data, size_t length);
  void ReportPlugChange(uint32_t event);

  const std::vector<SimLink> m_links;
  SimulationLog* const m_log;
  mutable std::mutex m_lock;
  SimKeyboardFirmware m_firmware;  // guarded by m_lock
  bool m_plugged = true;           // guarded by m_lock
  int m_generation = 0;            // counts unplugs; guarded by m_lock
  int m_failNext = 0;              // guarded by m_lock
  int m_transfers = 0;             // guarded by m_lock
  DeviceChangeCallback m_listener;  // set before sharing
};
