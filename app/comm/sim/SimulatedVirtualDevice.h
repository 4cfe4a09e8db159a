// SimulatedVirtualDevice: the virtual HID device of keymora-inputd behind the HID backend
// interface, so that key functions run without the daemon (KEYMORA_SIMULATE) and tests see
// every packet and what the PC would see as held.
//
// Provides: one interface with the virtual device's ids and usage (0xDEED/0xFEED,
// 0xFF00/1); packets checked like the daemon checks them (64 bytes, byte 0 = 0x05, a report
// id 1 to 4); the state they produce (keyboard usages, mouse buttons, consumer usage);
// "vhid out" lines in the traffic log; failing the next N writes; going away and coming back
// (a handle opened before stays dead, as after a daemon restart).
// Does not provide: input towards the program.
//
// Threads: any thread; m_lock guards everything. Lock order: VHidev::m_lock, then m_lock,
// then the log's lock.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/comm/HidBackend.h"

class SimulationLog;

class SimulatedVirtualDevice : public IHidBackend, public std::enable_shared_from_this<SimulatedVirtualDevice> {
 public:
  static std::shared_ptr<SimulatedVirtualDevice> Create(SimulationLog* log = nullptr);

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<IHidDevice> Open(const std::string& path) override;

  // Every packet accepted so far, in order.
  std::vector<std::vector<uint8_t>> Packets() const;
  void ClearPackets();
  bool KeyHeld(int usage) const;
  int HeldKeyCount() const;
  uint8_t MouseButtons() const;
  uint16_t ConsumerUsage() const;

  void FailNextWrites(int count);
  // The device disappears (every open handle dies) or comes back.
  void SetPresent(bool present);

  // Used by the device handles: -1 for a dead handle, a refused packet or a failure.
  int WriteFrom(int generation, const uint8_t* data, size_t length);

  explicit SimulatedVirtualDevice(SimulationLog* log);

 private:
  mutable std::mutex m_lock;
  SimulationLog* m_log;  // not owned
  bool m_present = true;
  int m_generation = 0;
  int m_failures = 0;
  std::vector<std::vector<uint8_t>> m_packets;
  std::bitset<256> m_keys;
  uint8_t m_mouse = 0;
  uint16_t m_consumer = 0;
};
