// The simulated virtual HID device.
#include "app/comm/sim/SimulatedVirtualDevice.h"

#include "app/comm/VHidev.h"
#include "app/platform/SimulationLog.h"

namespace {

// There is one fixed path, since the device shows a single collection.
constexpr const char* kPath = "sim-vhid";

class Handle : public IHidDevice {
 public:
  Handle(std::shared_ptr<SimulatedVirtualDevice> device, int generation)
      : m_device(std::move(device)), m_generation(generation) {}
  int Write(const uint8_t* data, size_t length) override { return m_device->WriteFrom(m_generation, data, length); }
  // Only writes go anywhere; feature reports always fail on this device.
  int SendFeatureReport(const uint8_t*, size_t) override { return -1; }
  int GetFeatureReport(uint8_t*, size_t) override { return -1; }
  std::wstring LastError() override { return L"not supported by the virtual device"; }

 private:
  std::shared_ptr<SimulatedVirtualDevice> m_device;
  int m_generation;
};

}  // namespace

std::shared_ptr<SimulatedVirtualDevice> SimulatedVirtualDevice::Create(SimulationLog* log) {
  return std::make_shared<SimulatedVirtualDevice>(log);
}

SimulatedVirtualDevice::SimulatedVirtualDevice(SimulationLog* log) : m_log(log) {}

std::vector<HidDeviceInfo> SimulatedVirtualDevice::Enumerate() {
  std::lock_guard<std::mutex> lock(m_lock);
  // While the device is absent, enumeration is empty and Open returns null.
  if (!m_present) return {};
  HidDeviceInfo info;
  info.path = kPath;
  info.vendorId = VHidev::kVendorId;
  info.productId = VHidev::kProductId;
  info.productString = L"Keymora Virtual Device";
  info.usagePage = VHidev::kUsagePage;
  info.usage = VHidev::kUsage;
  return {info};
}

std::unique_ptr<IHidDevice> SimulatedVirtualDevice::Open(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_present || path != kPath) return nullptr;
  // shared_from_this works only because Create makes the device with make_shared.
  return std::make_unique<Handle>(shared_from_this(), m_generation);
}

int SimulatedVirtualDevice::WriteFrom(int generation, const uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A handle opened before the last removal stays dead even after the device is present again.
  if (!m_present || generation != m_generation) return -1;
  // Injected failures are used up before validation, so a malformed packet can consume one, and
  // nothing is logged for it.
  if (m_failures > 0) {
    --m_failures;
    return -1;
  }
  // The daemon takes only whole packets that name an input report.
  if (length != VHidev::kPacketSize || data[0] != VHidev::kPacketMark || data[1] < 1 || data[1] > 4) {
    if (m_log) m_log->Write("vhid", "refused", data, length);
    return -1;
  }
  if (m_log) m_log->Write("vhid", "out", data, length);
  // Every accepted packet is kept in arrival order until ClearPackets is called.
  m_packets.emplace_back(data, data + length);
  switch (data[1]) {
    case VHidev::kKeyboard:
      // The packet carries a 256-bit map from byte 3, least significant bit first. For example,
      // usage 0x2C is bit 4 of data[8]. Each packet replaces the whole held set.
      for (int u = 0; u < 256; ++u) m_keys[u] = data[3 + u / 8] >> (u % 8) & 1;
      break;
    case VHidev::kMouse:
      m_mouse = data[2];
      break;
    case VHidev::kConsumer:
      // The usage is little-endian: bytes 0xE9, 0x00 give 0x00E9.
      m_consumer = static_cast<uint16_t>(data[2] | data[3] << 8);
      break;
    default:
      break;
  }
  return static_cast<int>(length);
}

std::vector<std::vector<uint8_t>> SimulatedVirtualDevice::Packets() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_packets;
}

void SimulatedVirtualDevice::ClearPackets() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_packets.clear();
}

bool SimulatedVirtualDevice::KeyHeld(int usage) const {
  std::lock_guard<std::mutex> lock(m_lock);
  // Out-of-range usages are reported as not held.
  return usage >= 0 && usage < 256 && m_keys[usage];
}

int SimulatedVirtualDevice::HeldKeyCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_keys.count());
}

uint8_t SimulatedVirtualDevice::MouseButtons() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_mouse;
}

uint16_t SimulatedVirtualDevice::ConsumerUsage() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_consumer;
}

void SimulatedVirtualDevice::FailNextWrites(int count) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_failures = count;
}

void SimulatedVirtualDevice::SetPresent(bool present) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Only a change from present to absent raises the generation. Marking the device absent twice
  // kills handles just once, and SetPresent(true) does not revive them.
  if (m_present && !present) ++m_generation;
  m_present = present;
}
