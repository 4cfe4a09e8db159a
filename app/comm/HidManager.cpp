// The HID manager: enumeration, interface choice and the report primitives.
#include "app/comm/HidManager.h"

#include <algorithm>
#include <set>

#include "app/comm/HidapiBackend.h"
#include "app/platform/Sleeper.h"
#include "app/platform/SystemSleeper.h"

namespace {

// Returned by Transfer when there is no device to call; kept apart from -1, the backend's failure
// result.
constexpr int kNoTarget = -2;
// Pause before the one retry of a failed output report; data reports wait longer.
constexpr int kWriteRetryPauseMs = 10;
constexpr int kDataRetryPauseMs = 32;
// Wait before every SendFeatureDelayed report.
constexpr int kFeaturePauseMs = 16;

// Compares only vendor and product ids; callers check the product name where they need it.
bool IdsMatch(const HidFilterEntry& f, const HidDeviceInfo& info) {
  return f.vid == info.vendorId && f.pid == info.productId;
}

}  // namespace

HidManager& HidManager::Instance() {
  // One process-wide manager on hidapi and the system sleeper, built on the first call.
  static HidManager manager(std::make_shared<HidapiBackend>(), SystemSleeper::Instance());
  return manager;
}

HidManager::HidManager(std::shared_ptr<IHidBackend> backend, Sleeper& sleeper)
    : m_sleeper(&sleeper), m_backend(std::move(backend)) {}

HidManager::~HidManager() {
  // Takes the lock so that no transfer is running while the devices close.
  std::lock_guard<std::mutex> lock(m_lock);
  CloseAllLocked();
}

void HidManager::InstallBackend(std::shared_ptr<IHidBackend> backend) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Devices opened by the old backend are closed first; OpenAll must run again before the new
  // backend is used.
  CloseAllLocked();
  m_backend = std::move(backend);
}

// An atomic store without m_lock, so the sleeper can be changed while a transfer holds the lock.
void HidManager::InstallSleeper(Sleeper& sleeper) { m_sleeper.store(&sleeper); }

void HidManager::AddFilter(const HidFilterEntry& entry) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Entries keep their order: in OpenAll the first matching entry decides.
  m_filters.push_back(entry);
}

void HidManager::ClearFilters() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_filters.clear();
}

void HidManager::OpenAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Without a backend nothing is found, yet the manager is still marked ready.
  const std::vector<HidDeviceInfo> found = m_backend ? m_backend->Enumerate() : std::vector<HidDeviceInfo>{};
  // hidapi lists a hidraw node once per top-level collection; a node is opened at most once.
  std::set<std::string> opened;
  for (const HidDeviceInfo& info : found) {
    const auto filter = std::find_if(m_filters.begin(), m_filters.end(), [&](const HidFilterEntry& f) {
      // An empty product name in an entry matches any product string.
      return IdsMatch(f, info) && (f.productName.empty() || f.productName == info.productString);
    });
    if (filter == m_filters.end()) continue;
    // Only the vendor collection carries commands. Checking the usage before opening keeps
    // the keyboard's own collections (and nodes the user may not open) untouched.
    if (info.usagePage != kVendorUsagePage || info.usage != kVendorUsage) continue;
    // Paths already opened are skipped, so a node listed for three collections is opened once.
    if (!opened.insert(info.path).second) continue;
    std::unique_ptr<IHidDevice> device = m_backend->Open(info.path);
    if (!device) continue;

    // The live-colour interface is kept apart from m_interfaces, so it never becomes the primary
    // interface and ListInterfaces never shows it.
    if (info.interfaceNumber == kLiveColourInterface) {
      m_liveDevice = std::move(device);  // the last one found wins; an earlier one is closed
      continue;
    }
    // Device type and mode come from the first entry with these ids, whatever its name.
    const auto owner =
        std::find_if(m_filters.begin(), m_filters.end(), [&](const HidFilterEntry& f) { return IdsMatch(f, info); });
    OpenInterface entry;
    // The index is the entry's position in m_interfaces, which is what FindInterface returns.
    entry.record.index = static_cast<int>(m_interfaces.size());
    entry.record.vendorId = info.vendorId;
    entry.record.productId = info.productId;
    entry.record.path = info.path;
    entry.record.productString = info.productString;
    entry.record.releaseNumber = info.releaseNumber;
    entry.record.deviceType = owner->deviceType;
    entry.record.connectionMode = owner->mode;
    // Connection mode 0 is the cable.
    entry.record.wired = owner->mode == 0;
    entry.device = std::move(device);
    m_interfaces.push_back(std::move(entry));
  }
  m_ready = true;
  // New interfaces can change which one is primary, so the choice is made again on next use.
  m_primaryCached = false;
}

void HidManager::CloseAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  CloseAllLocked();
}

void HidManager::CloseAllLocked() {
  // The caller holds m_lock.
  m_ready = false;
  m_interfaces.clear();
  m_liveDevice.reset();
  m_primaryCached = false;
  m_primary = -1;
}

bool HidManager::IsReady() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_ready;
}

void HidManager::SetCurrentDeviceType(int deviceType) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_currentDeviceType = deviceType;
  // The primary choice depends on the device type filter, so the cache is dropped.
  m_primaryCached = false;
}

int HidManager::CurrentDeviceType() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_currentDeviceType;
}

bool HidManager::MatchesDeviceType(const HidInterfaceRecord& record) const {
  // Device type 0 selects every interface.
  return m_currentDeviceType == 0 || record.deviceType == m_currentDeviceType;
}

std::vector<HidInterfaceRecord> HidManager::ListInterfaces() const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<HidInterfaceRecord> result;
  for (const OpenInterface& i : m_interfaces)
    if (MatchesDeviceType(i.record)) result.push_back(i.record);
  return result;
}

int HidManager::FindInterface(int vendorId, int productId, const std::wstring& productName, int connectionMode) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const OpenInterface& i : m_interfaces) {
    const HidInterfaceRecord& r = i.record;
    if (r.vendorId == vendorId && r.productId == productId && r.connectionMode == connectionMode)
      return productName.empty() || r.productString == productName ? r.index : -1;
  }
  return -1;
}

int HidManager::ConnectionMode() const {
  std::lock_guard<std::mutex> lock(m_lock);
  bool modes[3] = {false, false, false};
  for (const OpenInterface& i : m_interfaces)
    if (MatchesDeviceType(i.record) && i.record.connectionMode >= 0 && i.record.connectionMode <= 2)
      modes[i.record.connectionMode] = true;
  // Preference: cable (0), then mode 2, then mode 1; modes outside 0-2 are ignored. Interfaces in
  // modes 1 and 2 give 2, and no interfaces give -1.
  for (int mode : {0, 2, 1})
    if (modes[mode]) return mode;
  return -1;
}

const HidInterfaceRecord* HidManager::PrimaryRecordLocked() {
  // Made once and cached until OpenAll, CloseAll, InstallBackend or SetCurrentDeviceType. It is
  // the first matching interface in enumeration order in mode 0, else mode 1, else mode 2; unlike
  // ConnectionMode, mode 1 comes before mode 2 here.
  if (!m_primaryCached) {
    m_primary = -1;
    for (int mode : {0, 1, 2}) {
      for (size_t i = 0; i < m_interfaces.size() && m_primary < 0; ++i)
        if (MatchesDeviceType(m_interfaces[i].record) && m_interfaces[i].record.connectionMode == mode)
          m_primary = static_cast<int>(i);
      if (m_primary >= 0) break;
    }
    m_primaryCached = true;
  }
  // The pointer points into m_interfaces and holds only while m_lock is held and the list is
  // unchanged.
  return m_primary >= 0 ? &m_interfaces[m_primary].record : nullptr;
}

IHidDevice* HidManager::PrimaryDeviceLocked() {
  return PrimaryRecordLocked() ? m_interfaces[m_primary].device.get() : nullptr;
}

std::optional<HidInterfaceRecord> HidManager::PrimaryInterface() {
  std::lock_guard<std::mutex> lock(m_lock);
  const HidInterfaceRecord* r = PrimaryRecordLocked();
  // Returns a copy, so the caller keeps nothing that points into m_interfaces after the lock is
  // released.
  return r ? std::optional<HidInterfaceRecord>(*r) : std::nullopt;
}

bool HidManager::HasPrimaryInterface() {
  std::lock_guard<std::mutex> lock(m_lock);
  // False after CloseAll even when an interface would match.
  return m_ready && PrimaryRecordLocked() != nullptr;
}

bool HidManager::HasLiveInterface() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_liveDevice != nullptr;
}

std::wstring HidManager::LastErrorText() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_lastError;
}

template <class Call>
int HidManager::Transfer(Target target, Call&& call) {
  // The lock is held through the device call, so each device is used by one thread at a time, as
  // IHidDevice requires.
  std::lock_guard<std::mutex> lock(m_lock);
  if (!m_ready) return kNoTarget;
  IHidDevice* device = target == Target::Live ? m_liveDevice.get() : PrimaryDeviceLocked();
  if (!device) return kNoTarget;
  const int result = call(*device);
  // Any negative result stores the device's error text for LastErrorText.
  if (result < 0) m_lastError = device->LastError();
  return result;
}

bool HidManager::TargetPresent(Target target) {
  // A no-op call that only passes Transfer's readiness and device checks.
  return Transfer(target, [](IHidDevice&) { return 0; }) != kNoTarget;
}

int HidManager::WriteWithRetry(Target target, const uint8_t* data, int retryPauseMs) {
  // Always writes kOutputReportSize bytes from data.
  const auto write = [data](IHidDevice& d) { return d.Write(data, kOutputReportSize); };
  const int first = Transfer(target, write);
  // A positive count is success. A result of 0 or -1 gets one retry after the pause, which runs
  // without m_lock. For example, -1 then 65 returns 65; if the device is gone by the retry, the
  // first -1 is returned.
  if (first == kNoTarget || first > 0) return first;
  GetSleeper().SleepMs(retryPauseMs);
  const int second = Transfer(target, write);
  return second == kNoTarget ? first : second;
}

bool HidManager::WriteReport(const OutputReport& report) {
  // True only when the write moved bytes.
  return WriteWithRetry(Target::Primary, report.data(), kWriteRetryPauseMs) > 0;
}

bool HidManager::WriteLiveReport(const OutputReport& report) {
  // The result shows only whether the live interface was there when the writes ran, not how many
  // bytes they moved.
  return WriteWithRetry(Target::Live, report.data(), kWriteRetryPauseMs) != kNoTarget;
}

bool HidManager::WriteDataReport(const DataReport& data) {
  // Byte 0, the report id, stays 0 and the data follows it; data reports use the longer retry
  // pause.
  OutputReport report{};
  std::copy(data.begin(), data.end(), report.begin() + 1);
  return WriteWithRetry(Target::Primary, report.data(), kDataRetryPauseMs) > 0;
}

bool HidManager::SendFeatureDelayed(const FeatureReport& report) {
  // No pause is spent when there is no primary interface. The pause runs without m_lock, so the
  // device can still go before the send, and the send then does nothing.
  if (!TargetPresent(Target::Primary)) return false;
  GetSleeper().SleepMs(kFeaturePauseMs);
  Transfer(Target::Primary, [&](IHidDevice& d) { return d.SendFeatureReport(report.data(), report.size()); });
  return false;
}

bool HidManager::SendFeature(const FeatureReport& report) {
  const int result =
      Transfer(Target::Primary, [&](IHidDevice& d) { return d.SendFeatureReport(report.data(), report.size()); });
  // False both without a primary interface (kNoTarget) and on a backend failure.
  return result >= 0;
}

int HidManager::GetFeature(FeatureReport& report) {
  const int result =
      Transfer(Target::Primary, [&](IHidDevice& d) { return d.GetFeatureReport(report.data(), report.size()); });
  // A missing interface and a failed read both give -1, so a caller cannot tell them apart.
  if (result < 0) return -1;
  // A backend never returns more than the buffer holds; the reply is read as 8 bytes at most.
  return std::min(result, static_cast<int>(kFeatureReportSize));
}
