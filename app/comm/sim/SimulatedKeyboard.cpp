// The simulated keyboard: its interfaces, links, failures and traffic log.
#include "app/comm/sim/SimulatedKeyboard.h"

#include <cstdio>
#include <cstdlib>

#include "app/platform/DeviceInterfaceName.h"
#include "app/platform/SimulationLog.h"

namespace {

// The collections of one link, as (interface, usage page, usage); the cable adds the
// live-colour interface.
struct Collection {
  int interfaceNumber;
  uint16_t usagePage;
  uint16_t usage;
};
// Interface 1 is listed twice because it carries two collections. Interface 3 is skipped for links
// other than the cable in Enumerate, Open and ReportPlugChange.
constexpr Collection kLinkCollections[] = {
    {0, 0x0001, 0x0006}, {1, 0x000C, 0x0001}, {1, 0x0001, 0x0080}, {2, 0xFF01, 0x0001}, {3, 0xFF01, 0x0001},
};
constexpr int kCommandInterface = 2;
constexpr int kLiveInterface = 3;

std::string CollectionPath(const SimLink& link, int interfaceNumber) {
  char path[48];
  // For example, vendor 0x1234, product 0x5678, interface 2 gives "sim:1234:5678:2". The mode is
  // not part of the path.
  std::snprintf(path, sizeof path, "sim:%04X:%04X:%d", link.vendorId, link.productId, interfaceNumber);
  return path;
}

// The devpath the kernel would give the hidraw node of one interface of a link, so that
// notices carry the names real hot-plug gives.
std::string NodeDevpath(size_t linkIndex, const SimLink& link, int interfaceNumber) {
  // Four node numbers are reserved per link. For example, link index 1 with interface 2 gives
  // hidraw6, instance suffix 0007, and "1-2/1-2:1.2".
  const int node = static_cast<int>(linkIndex) * 4 + interfaceNumber;
  char path[128];
  std::snprintf(path, sizeof path,
                "/devices/virtual/keymora-sim/usb1/1-%zu/1-%zu:1.%d/0003:%04X:%04X.%04X/hidraw/hidraw%d",
                linkIndex + 1, linkIndex + 1, interfaceNumber, link.vendorId, link.productId, node + 1, node);
  return path;
}

// A handle on one interface of one link, valid until the keyboard is unplugged.
class SimDevice : public IHidDevice {
 public:
  // The shared_ptr keeps the keyboard alive while any handle exists. The generation is fixed at
  // Open, so a handle from before an unplug fails even after a replug.
  SimDevice(std::shared_ptr<SimulatedKeyboard> keyboard, int generation, int interfaceNumber)
      : m_keyboard(std::move(keyboard)), m_generation(generation), m_interface(interfaceNumber) {}

  int Write(const uint8_t* data, size_t length) override {
    // The cast only matches Transfer's signature; output data goes on to OnOutput and the log,
    // which take it as const.
    return Call(SimulatedKeyboard::TransferKind::Output, const_cast<uint8_t*>(data), length);
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return Call(SimulatedKeyboard::TransferKind::SetFeature, const_cast<uint8_t*>(data), length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    return Call(SimulatedKeyboard::TransferKind::GetFeature, data, length);
  }
  std::wstring LastError() override { return m_lastError; }

 private:
  int Call(SimulatedKeyboard::TransferKind kind, uint8_t* data, size_t length) {
    const int result = m_keyboard->Transfer(m_generation, m_interface, kind, data, length);
    // The error text is cleared on success, so LastError describes only the latest call.
    m_lastError = result < 0 ? L"simulated transfer failed" : L"";
    return result;
  }

  std::shared_ptr<SimulatedKeyboard> m_keyboard;
  int m_generation;
  int m_interface;
  std::wstring m_lastError;
};

}  // namespace

SimulatedKeyboard::SimulatedKeyboard(int deviceType, std::vector<SimLink> links, SimulationLog* log)
    : m_links(std::move(links)), m_log(log), m_firmware(FamilyOf(deviceType), kDefaultFirmwareVersion) {}

std::shared_ptr<SimulatedKeyboard> SimulatedKeyboard::Create(int deviceType, std::vector<SimLink> links,
                                                             SimulationLog* log) {
  // make_shared is required because Open calls shared_from_this, which needs the keyboard to be
  // owned by a shared_ptr.
  return std::make_shared<SimulatedKeyboard>(deviceType, std::move(links), log);
}

std::shared_ptr<SimulatedKeyboard> SimulatedKeyboard::ForModel(const std::vector<ConnectionRecord>& connections,
                                                               int deviceType, int mode, SimulationLog* log) {
  for (const ConnectionRecord& c : connections) {
    // The first record matching both device type and mode wins. Its vendor and product ids are
    // narrowed to 16 bits.
    if (c.deviceType != deviceType || c.mode != mode) continue;
    SimLink link{mode, static_cast<uint16_t>(c.vid), static_cast<uint16_t>(c.pid), c.productName};
    return Create(deviceType, {link}, log);
  }
  return nullptr;
}

std::shared_ptr<SimulatedKeyboard> SimulatedKeyboard::FromEnvironment(
    const std::vector<ConnectionRecord>& connections) {
  const char* type = std::getenv("KEYMORA_SIMULATE");
  if (!type || !*type) return nullptr;
  const char* mode = std::getenv("KEYMORA_SIMULATE_MODE");
  // strtol gives 0 for text without digits. A non-numeric type therefore asks for device type 0,
  // and a missing mode means the cable.
  return ForModel(connections, static_cast<int>(std::strtol(type, nullptr, 10)),
                  mode ? static_cast<int>(std::strtol(mode, nullptr, 10)) : 0, &SimulationLog::Instance());
}

std::vector<HidDeviceInfo> SimulatedKeyboard::Enumerate() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<HidDeviceInfo> result;
  if (!m_plugged) return result;
  for (const SimLink& link : m_links) {
    for (const Collection& c : kLinkCollections) {
      // The cable lists five entries, and every other link lists four.
      if (c.interfaceNumber == kLiveInterface && link.mode != 0) continue;
      HidDeviceInfo info;
      info.path = CollectionPath(link, c.interfaceNumber);
      info.vendorId = link.vendorId;
      info.productId = link.productId;
      info.productString = link.productString;
      info.releaseNumber = 0x0100;
      info.usagePage = c.usagePage;
      info.usage = c.usage;
      info.interfaceNumber = c.interfaceNumber;
      result.push_back(info);
    }
  }
  return result;
}

std::unique_ptr<IHidDevice> SimulatedKeyboard::Open(const std::string& path) {
  int generation = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_plugged) return nullptr;
    // Only the generation needs the lock. The link scan below reads m_links, which is const.
    generation = m_generation;
  }
  for (const SimLink& link : m_links)
    for (const Collection& c : kLinkCollections)
      if (CollectionPath(link, c.interfaceNumber) == path && (c.interfaceNumber != kLiveInterface || link.mode == 0))
        return std::make_unique<SimDevice>(shared_from_this(), generation, c.interfaceNumber);
  return nullptr;
}

void SimulatedKeyboard::FailNextTransfers(int count) {
  std::lock_guard<std::mutex> lock(m_lock);
  // This replaces any count still pending rather than adding to it. Zero or a negative count
  // cancels pending failures.
  m_failNext = count;
}

void SimulatedKeyboard::Unplug() {
  bool wasPlugged = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    wasPlugged = m_plugged;
    m_plugged = false;
    // The generation grows on every call, even when already unplugged. Plug never changes it, so
    // only handles opened after the replug work.
    ++m_generation;
  }
  // Notices go out after m_lock is released, so the listener may call Enumerate or Open. Only a
  // real change of state is reported.
  if (wasPlugged) ReportPlugChange(kDeviceRemoveComplete);
}

void SimulatedKeyboard::Plug() {
  bool wasPlugged = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    wasPlugged = m_plugged;
    m_plugged = true;
  }
  if (!wasPlugged) ReportPlugChange(kDeviceArrival);
}

void SimulatedKeyboard::SetDeviceChangeListener(DeviceChangeCallback listener) { m_listener = std::move(listener); }

void SimulatedKeyboard::ReportPlugChange(uint32_t event) {
  if (!m_listener) return;
  for (size_t i = 0; i < m_links.size(); ++i) {
    // This gives one notice per hidraw node, so interface 1 is reported once although Enumerate
    // lists it twice.
    for (int interfaceNumber = 0; interfaceNumber <= kLiveInterface; ++interfaceNumber) {
      if (interfaceNumber == kLiveInterface && m_links[i].mode != 0) continue;
      const std::string devpath = NodeDevpath(i, m_links[i], interfaceNumber);
      m_listener({event, kBroadcastDeviceInterface, InterfaceNameFromDevpath(devpath)});
    }
  }
}

void SimulatedKeyboard::SetFirmwareVersion(uint16_t version) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_firmware.SetFirmwareVersion(version);
}

SimKeyboardState SimulatedKeyboard::State() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_firmware.State();
}

int SimulatedKeyboard::TransferCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_transfers;
}

void SimulatedKeyboard::LogTransfer(const char* target, const char* kind, const uint8_t* data, size_t length) {
  if (m_log) m_log->Write(target, kind, data, length);
}

int SimulatedKeyboard::Transfer(int generation, int interfaceNumber, TransferKind kind, uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The count is taken before any check, so unplugged, failed and refused transfers all count.
  ++m_transfers;
  const char* target = interfaceNumber == kLiveInterface ? "live" : "kbd";
  const char* name = kind == TransferKind::Output       ? "out"
                     : kind == TransferKind::SetFeature ? "feature-set"
                                                        : "feature-get";
  const std::string failed = std::string(name) + "-failed";
  // A dead handle is refused before failure injection, so it does not use up the FailNextTransfers
  // count.
  if (!m_plugged || generation != m_generation) {
    LogTransfer(target, (std::string(name) + "-unplugged").c_str(), data, length);
    return -1;
  }
  if (m_failNext > 0) {
    --m_failNext;
    LogTransfer(target, failed.c_str(), data, length);
    return -1;
  }
  const std::string refused = std::string(name) + "-refused";
  // Only the vendor interfaces take the keyboard's commands.
  if (interfaceNumber != kCommandInterface && interfaceNumber != kLiveInterface) {
    LogTransfer(target, refused.c_str(), data, length);
    return -1;
  }
  std::vector<std::string> notes;
  int result = -1;
  switch (kind) {
    case TransferKind::Output:
      // Output reports are taken on both vendor interfaces, while feature reports are taken only
      // on the command interface. A feature report on the live interface is refused.
      if (m_firmware.OnOutput(data, length,
                              interfaceNumber == kLiveInterface ? SimKeyboardFirmware::Interface::Live
                                                                : SimKeyboardFirmware::Interface::Command,
                              notes) == SimKeyboardFirmware::Outcome::Accepted)
        result = static_cast<int>(length);
      break;
    case TransferKind::SetFeature:
      if (interfaceNumber == kCommandInterface &&
          m_firmware.OnSetFeature(data, length, notes) == SimKeyboardFirmware::Outcome::Accepted)
        result = static_cast<int>(length);
      break;
    case TransferKind::GetFeature:
      if (interfaceNumber == kCommandInterface) result = m_firmware.OnGetFeature(data, length);
      break;
  }
  // A refused transfer logs its request length. A successful get-feature logs only the reply's
  // bytes.
  LogTransfer(target, result < 0 ? refused.c_str() : name, data, result < 0 ? length : static_cast<size_t>(result));
  for (const std::string& note : notes)
    if (m_log) m_log->WriteText(target, "note " + note);
  return result;
}
