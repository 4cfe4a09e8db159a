// HidManager: the program's single gateway to the keyboard's HID interfaces. It holds the
// filter entries of the configured connections, opens the matching vendor interfaces
// (usage page 0xFF01, usage 1), picks the interface commands go to, and offers the report
// primitives the keyboard protocol is written in, each with its pauses and retry rule.
//
// Threads: the device worker, the UI thread and the audio thread all send reports.
// - m_lock guards every member but the backend pointer's target and the sleeper. It is held
//   for each single transfer and for OpenAll/CloseAll; the target interface is looked up
//   inside the lock, so a reconnect never frees an interface another thread is writing, and
//   no two threads touch one device at once.
// - Pauses (before a report, before a retry) are taken outside the lock. A report of another
//   thread may therefore fall between two reports of a multi-report transfer.
// - Lock order: HidManager::m_lock, then whatever the backend locks inside a transfer.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/comm/HidBackend.h"
#include "app/comm/HidReports.h"
#include "app/device/ProductConfig.h"

class Sleeper;

// One opened command interface, as the rest of the program sees it (a copy; the device
// handle stays inside the manager).
struct HidInterfaceRecord {
  int index = 0;  // position in the list when it was added
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string path;
  std::wstring productString;
  int releaseNumber = 0;
  int deviceType = 0;      // from the first filter entry with this vendor and product id
  int connectionMode = 0;  // from the same entry; 0 cable, 1 and 2 wireless
  bool wired = false;      // connection mode 0
};

class HidManager {
 public:
  static constexpr uint16_t kVendorUsagePage = 0xFF01;
  static constexpr uint16_t kVendorUsage = 1;
  // The interface number that carries live colour frames ("&MI_03").
  static constexpr int kLiveColourInterface = 3;

  // The process-wide manager, created on first use with the hidapi backend and the system
  // sleeper.
  static HidManager& Instance();

  HidManager(std::shared_ptr<IHidBackend> backend, Sleeper& sleeper);
  ~HidManager();
  HidManager(const HidManager&) = delete;
  HidManager& operator=(const HidManager&) = delete;

  // Replaces the backend (the simulated keyboard, in tests and under simulation). Closes
  // everything first; the manager is not ready afterwards.
  void InstallBackend(std::shared_ptr<IHidBackend> backend);
  // Replaces the sleeper every pause goes through. It must outlive its use.
  void InstallSleeper(Sleeper& sleeper);
  Sleeper& GetSleeper() const { return *m_sleeper.load(); }

  void AddFilter(const HidFilterEntry& entry);
  void ClearFilters();

  // Enumerates and opens every matching vendor interface, then marks the manager ready and
  // forgets the cached primary interface. Does not close what is open: run CloseAll first.
  void OpenAll();
  // Closes every interface, the live-colour one included, and clears "ready".
  void CloseAll();
  bool IsReady() const;

  // Selects which interfaces commands may use; 0 means all. Forgets the cached primary.
  void SetCurrentDeviceType(int deviceType);
  int CurrentDeviceType() const;

  // The records of the current device type (all of them when it is 0).
  std::vector<HidInterfaceRecord> ListInterfaces() const;
  // The index of the first record with these ids and connection mode whose product string
  // equals `productName` when that is not empty; -1 when there is none.
  int FindInterface(int vendorId, int productId, const std::wstring& productName, int connectionMode) const;
  // Among the records of the current device type: 0 if any is on the cable, else 2, else 1;
  // -1 when there is none.
  int ConnectionMode() const;
  // The interface commands go to: the first record of the current device type on the cable,
  // else on link 1, else on link 2. The choice is cached until the device type is set.
  std::optional<HidInterfaceRecord> PrimaryInterface();
  // Ready and a primary interface exists: commands send nothing otherwise.
  bool HasPrimaryInterface();
  bool HasLiveInterface() const;
  // The system's text for the last failed transfer; empty when none failed.
  std::wstring LastErrorText() const;

  // Report primitives. Every one returns false (or -1) at once, touching nothing and taking
  // no pause, while the manager is not ready or its target interface is missing.
  //
  // One output report to the primary interface; on failure, 10 ms and once more. True if
  // either write transferred data.
  bool WriteReport(const OutputReport& report);
  // One output report to the live-colour interface, retried like WriteReport. True whenever
  // the interface exists: live frames are fire-and-forget.
  bool WriteLiveReport(const OutputReport& report);
  // Report id 0x00 and the 64 bytes to the primary interface; on failure, 32 ms and once
  // more. True if either write transferred data.
  bool WriteDataReport(const DataReport& data);
  // 16 ms, then the feature report to the primary interface. Always false: callers ignore it.
  bool SendFeatureDelayed(const FeatureReport& report);
  // The feature report to the primary interface at once; true on success.
  bool SendFeature(const FeatureReport& report);
  // Reads one 8-byte feature report into `report`, whose byte 0 holds the report id. The
  // number of bytes returned (at most 8), or -1.
  int GetFeature(FeatureReport& report);

 private:
  struct OpenInterface {
    HidInterfaceRecord record;
    std::unique_ptr<IHidDevice> device;
  };
  enum class Target { Primary, Live };

  // Runs `call` on the target's device under the lock. -2 when the manager is not ready or
  // the target is missing; otherwise the call's result, and a failure's error text is kept.
  template <class Call>
  int Transfer(Target target, Call&& call);
  bool TargetPresent(Target target);
  // A write with one retry after `retryPauseMs`: -2 (no target), or the better result.
  int WriteWithRetry(Target target, const uint8_t* data, int retryPauseMs);

  bool MatchesDeviceType(const HidInterfaceRecord& record) const;
  IHidDevice* PrimaryDeviceLocked();
  const HidInterfaceRecord* PrimaryRecordLocked();
  void CloseAllLocked();

  std::atomic<Sleeper*> m_sleeper;
  mutable std::mutex m_lock;
  std::shared_ptr<IHidBackend> m_backend;    // guarded by m_lock
  std::vector<HidFilterEntry> m_filters;     // guarded by m_lock
  std::vector<OpenInterface> m_interfaces;   // guarded by m_lock
  std::unique_ptr<IHidDevice> m_liveDevice;  // guarded by m_lock
  bool m_ready = false;                      // guarded by m_lock
  int m_currentDeviceType = 0;               // guarded by m_lock
  int m_primary = -1;                        // cached list position; guarded by m_lock
  bool m_primaryCached = false;              // guarded by m_lock
  std::wstring m_lastError;                  // guarded by m_lock
};
