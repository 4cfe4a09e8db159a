// VHidev: the writer of the virtual HID device, through which the program injects keyboard,
// mouse and consumer-control input. It keeps what the PC sees as held (the keyboard report's
// usage bitmap, the mouse buttons, the consumer usage) and sends each change as one 64-byte
// packet "05 <report id> <data>" to the device's vendor collection.
//
// Linux realization: the device is keymora-inputd's uhid device (vendor 0xDEED, product
// 0xFEED, usage page 0xFF00, usage 1), found and written through the HID backend like any
// HID device; under simulation the backend is the simulated virtual device.
//
// Threads: the filter monitor's thread and the device worker inject at once. m_lock guards
// the device handle and the held state; each change of the state and its packet happen under
// it, and so does reopening the device, so no update is lost and no packet interleaves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/comm/HidBackend.h"

// The one operation the key functions write through.
class IVHidevProxy {
 public:
  virtual ~IVHidevProxy() = default;
  // Sends one packet: byte 0 = 0x05, byte 1 = the report id, then the data (at most 62
  // bytes; with report id 0 the data starts at byte 1, at most 63), the rest zero.
  virtual bool Write(const uint8_t* data, size_t length, uint8_t reportId) = 0;
};

class VHidev : public IVHidevProxy {
 public:
  static constexpr uint16_t kVendorId = 0xDEED;
  static constexpr uint16_t kProductId = 0xFEED;
  static constexpr uint16_t kUsagePage = 0xFF00;
  static constexpr uint16_t kUsage = 1;
  static constexpr size_t kPacketSize = 64;
  static constexpr uint8_t kPacketMark = 0x05;
  enum ReportId : uint8_t { kKeyboard = 1, kMouse = 2, kConsumer = 3, kReport4 = 4 };

  // The process-wide writer, created on first use with the hidapi backend.
  static VHidev& Instance();

  explicit VHidev(std::shared_ptr<IHidBackend> backend);
  // Replaces the backend (the simulated virtual device); closes the device.
  void InstallBackend(std::shared_ptr<IHidBackend> backend);

  // Closes any device held, then opens the first interface with the virtual device's ids
  // and usage. False when there is none.
  bool EnsureVirtualDevice();
  // Opens the device when none is held; true when one is held afterwards.
  bool OpenIfClosed();
  bool IsOpen();

  bool Write(const uint8_t* data, size_t length, uint8_t reportId) override;

  // Sends the keyboard, mouse, consumer and report-4 reports all zero.
  void ReleaseAllKeys();
  // Sets or clears one usage (0-255) of the keyboard bitmap and sends the keyboard report.
  void InjectKey(int usage, bool pressed);
  // Sets or clears one mouse button bit (0-7) and sends the mouse report.
  void InjectMouseButton(int bit, bool pressed);
  // Sends the consumer usage, or 0 on release.
  void InjectConsumer(int usage, bool pressed);

  // True while any keyboard usage, mouse button or consumer usage is held.
  bool AnythingHeld();

 private:
  // `report`: print the diagnostic lines when nothing is found.
  bool EnsureVirtualDeviceLocked(bool report);
  // Sends one packet, opening the device first when none is held; a failed write reopens the
  // device and sends the packet once more (after a daemon restart the old node is gone).
  bool WriteLocked(const uint8_t* data, size_t length, uint8_t reportId);

  std::mutex m_lock;
  std::shared_ptr<IHidBackend> m_backend;      // guarded by m_lock
  std::unique_ptr<IHidDevice> m_device;        // guarded by m_lock
  std::array<uint8_t, 33> m_keyboard{};        // guarded by m_lock: byte 0 zero, usage bitmap
  std::array<uint8_t, 4> m_mouse{};            // guarded by m_lock: button bits, then zero
  uint16_t m_consumer = 0;                     // guarded by m_lock
};
