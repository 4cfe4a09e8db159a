// The virtual HID device writer.
#include "app/comm/VHidev.h"

#include <cstdio>
#include <cstring>

#include "app/comm/HidapiBackend.h"

VHidev& VHidev::Instance() {
  // Never destroyed: the monitor thread and the worker may inject until the process ends.
  static VHidev* const instance = new VHidev(std::make_shared<HidapiBackend>());
  return *instance;
}

VHidev::VHidev(std::shared_ptr<IHidBackend> backend) : m_backend(std::move(backend)) {}

// The old handle is dropped under the lock before the swap, so no write reaches a device opened
// through the previous backend; the next write or Ensure call opens one through the new backend.
void VHidev::InstallBackend(std::shared_ptr<IHidBackend> backend) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_device.reset();
  m_backend = std::move(backend);
}

bool VHidev::EnsureVirtualDevice() {
  std::lock_guard<std::mutex> lock(m_lock);
  return EnsureVirtualDeviceLocked(true);
}

bool VHidev::EnsureVirtualDeviceLocked(bool report) {
  // The held handle is dropped first, so on any failure m_device stays null and each later
  // WriteLocked tries to open the device again.
  m_device.reset();
  if (!m_backend) return false;
  bool found = false;
  for (const HidDeviceInfo& info : m_backend->Enumerate()) {
    if (info.vendorId != kVendorId || info.productId != kProductId || info.usagePage != kUsagePage ||
        info.usage != kUsage)
      continue;
    found = true;
    // The first matching interface that opens wins. An interface that matches but fails to open
    // sets `found`, and the loop moves on, so the printed message tells "present but unopenable"
    // apart from "absent".
    if ((m_device = m_backend->Open(info.path))) return true;
  }
  if (!report) return false;
  std::printf(found ? "Error: the virtual device could not be opened.\n"
                    : "Error: No active device interfaces found.\n Is the sample driver loaded?\n");
  std::fflush(stdout);
  return false;
}

bool VHidev::OpenIfClosed() {
  std::lock_guard<std::mutex> lock(m_lock);
  // A held device is kept as it is, with no enumeration, and the open attempt prints nothing.
  return m_device || EnsureVirtualDeviceLocked(false);
}

bool VHidev::IsOpen() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_device != nullptr;
}

bool VHidev::Write(const uint8_t* data, size_t length, uint8_t reportId) {
  std::lock_guard<std::mutex> lock(m_lock);
  return WriteLocked(data, length, reportId);
}

bool VHidev::WriteLocked(const uint8_t* data, size_t length, uint8_t reportId) {
  if (!m_device && !EnsureVirtualDeviceLocked(false)) return false;
  // Every byte but the 0x05 mark starts at zero. With report id 1 and the 33-byte keyboard state,
  // byte 1 is 0x01, bytes 2-34 carry the state and bytes 35-63 stay zero.
  uint8_t packet[kPacketSize] = {kPacketMark};
  const size_t start = reportId == 0 ? 1 : 2;
  if (reportId != 0) packet[1] = reportId;
  // Data longer than the packet allows is cut without notice: at most 63 bytes with report id 0,
  // otherwise 62.
  if (length > kPacketSize - start) length = kPacketSize - start;
  if (length) std::memcpy(packet + start, data, length);
  if (m_device->Write(packet, sizeof packet) > 0) return true;
  // The node is stale (the daemon restarted and made a new device): the packet goes to the
  // new one at once, so no key change is lost to the restart.
  m_device.reset();
  // The device is reopened and the same packet is retried only once; a second failure returns
  // false.
  return EnsureVirtualDeviceLocked(false) && m_device->Write(packet, sizeof packet) > 0;
}

void VHidev::ReleaseAllKeys() {
  std::lock_guard<std::mutex> lock(m_lock);
  // The held state is cleared before the reports go out, so no later change can resend an old key.
  // All four reports are sent whatever the earlier writes return.
  m_keyboard.fill(0);
  m_mouse.fill(0);
  m_consumer = 0;
  const uint8_t zero[2] = {0, 0};
  WriteLocked(m_keyboard.data(), m_keyboard.size(), kKeyboard);
  WriteLocked(m_mouse.data(), m_mouse.size(), kMouse);
  WriteLocked(zero, sizeof zero, kConsumer);
  WriteLocked(zero, sizeof zero, kReport4);
}

void VHidev::InjectKey(int usage, bool pressed) {
  if (usage < 0 || usage > 255) return;
  std::lock_guard<std::mutex> lock(m_lock);
  // Byte 0 stays zero. Usage u sets bit u%8 of byte 1+u/8; for example usage 4 is byte 1, mask
  // 0x10, and usage 255 is bit 7 of byte 32, the last byte.
  uint8_t& byte = m_keyboard[1 + usage / 8];
  const uint8_t bit = static_cast<uint8_t>(1u << (usage % 8));
  byte = pressed ? (byte | bit) : (byte & ~bit);
  WriteLocked(m_keyboard.data(), m_keyboard.size(), kKeyboard);
}

void VHidev::InjectMouseButton(int bit, bool pressed) {
  if (bit < 0 || bit > 7) return;
  std::lock_guard<std::mutex> lock(m_lock);
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  m_mouse[0] = pressed ? (m_mouse[0] | mask) : (m_mouse[0] & ~mask);
  WriteLocked(m_mouse.data(), m_mouse.size(), kMouse);
}

void VHidev::InjectConsumer(int usage, bool pressed) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Only one consumer usage is held. A release clears whatever is held, whichever usage it names,
  // and the value is sent low byte first, so 0x00E9 goes out as E9 00.
  m_consumer = pressed ? static_cast<uint16_t>(usage) : 0;
  const uint8_t data[2] = {static_cast<uint8_t>(m_consumer & 0xFF), static_cast<uint8_t>(m_consumer >> 8)};
  WriteLocked(data, sizeof data, kConsumer);
}

bool VHidev::AnythingHeld() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (uint8_t b : m_keyboard)
    if (b) return true;
  return m_mouse[0] != 0 || m_consumer != 0;
}
