// WorkerState: what the device worker shares with the threads around it: the job queue,
// the injection queue, the connection flags, the connection records with their connected
// flags, the selected device type with the page flags, and the wait dialog a producer
// showed.
//
// Threads:
// - Do queue jobs, queue macros and read the queries from any thread: every member is
//   guarded by m_lock, and every method takes it for its whole body.
// - Do remember and forget the wait dialog on the UI thread; the worker closes it through
//   CloseWaitDialog, under the same lock, so it never closes a dialog the UI thread has
//   already replaced.
// - Don't call back into WorkerState from IWorkerUi::CloseWaitDialog: it runs under m_lock.
//   Lock order: WorkerState::m_lock, then whatever the UI's post takes.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "app/comm/IWorkerUi.h"
#include "app/device/ProductConfig.h"

// The job codes of the worker.
enum WorkerJob : int {
  kJobFirstConnect = 1,
  kJobReconnectAfterPlug = 2,
  kJobReconnectAfterUnplug = 3,
  kJobNothing = 4,
  kJobLoadPages = 5,
  kJobWriteKeys = 6,
  kJobWriteLight = 7,
  kJobWriteKeyColours = 8,
  kJobFactoryReset = 10,
  kJobSoftwareUpdateCheck = 12,
  kJobFirmwareCheck = 13,
  kJobDownloadSoftware = 14,
  kJobDownloadFirmwareTool = 15,
};

// Which connection records a hot-plug notice is matched against.
enum class NoticeScope { AnyRecord, ConnectedRecords };

// The three connection flags of the last connect.
struct ConnectionFlags {
  bool interfacesPresent = false;  // the last connect opened at least one interface
  bool keyboardMatched = false;    // ... and one of them belongs to a configured connection
  int connectionMode = -1;         // 0 cable, 1 or 2 wireless, -1 none
  // Device jobs run only while both are set.
  bool Connected() const { return interfacesPresent && keyboardMatched; }
};

class WorkerState {
 public:
  static constexpr int kInitialDeviceType = 201;
  static constexpr uint8_t kFamilyBPageFlags = 0x47;
  static constexpr uint8_t kAllPageFlags = 0x7F;

  // Job queue: appended by any thread, taken from the front by the worker.
  void QueueJob(int code);
  std::optional<int> FrontJob() const;
  // The front job as the worker takes it to run: from here until PopJob it counts as
  // started, no longer as waiting.
  std::optional<int> StartFrontJob();
  void PopJob();
  // Queues `code` unless a job `code` that has not started is waiting; true when queued.
  // A started job may already have read what its producer just stored, so it does not
  // stand in for a new one.
  bool QueueJobUnlessWaiting(int code);
  std::vector<int> Jobs() const;

  // Injection queue: macro ids appended by the filter monitor's thread, played by the worker.
  void QueueMacro(int macroId);
  std::optional<int> TakeMacro();
  std::vector<int> Macros() const;

  ConnectionFlags Flags() const;
  void SetKeyboardMatched(bool matched);
  void SetInterfacesPresent(bool present);
  void SetConnectionMode(int mode);

  bool FirstConnectDone() const;
  void SetFirstConnectDone();

  // The device type the program serves: 201 until another configured model is selected.
  int SelectedDeviceType() const;
  void SetSelectedDeviceType(int deviceType);
  // Job 5 reloads by these: 0x47 when the selected model is of protocol family B (as the
  // page arrangement after a connect sets them), otherwise the layout's page flags.
  uint8_t PageFlags() const;
  // The page flags of the layout the main window loaded for the selected model.
  void SetLayoutPageFlags(uint8_t flags);

  // A copy of the connection records; the product configuration's list, set once.
  std::vector<ConnectionRecord> Connections() const;
  void SetConnections(std::vector<ConnectionRecord> connections);
  void SetConnected(size_t index, bool connected);
  // Hot-plug matching (upper-case `name`): the first record whose interface pattern is in
  // the name; among ConnectedRecords only those whose connected flag is set, and that flag
  // is cleared. False when none matches.
  bool MatchNotice(const std::wstring& name, NoticeScope scope);

  // The wait dialog the UI thread showed for a queued job (0: none). Remembering a new one
  // returns the previous one, which the caller destroys.
  WaitDialogHandle RememberWaitDialog(WaitDialogHandle dialog);
  // Forgets `dialog` if it is still the remembered one (it was closed on the UI thread).
  void ForgetWaitDialog(WaitDialogHandle dialog);
  WaitDialogHandle CurrentWaitDialog() const;
  // Closes and forgets the remembered wait dialog, if any.
  void CloseWaitDialog(IWorkerUi& ui);

 private:
  mutable std::mutex m_lock;
  std::deque<int> m_jobs;                     // guarded by m_lock
  bool m_frontStarted = false;                // guarded by m_lock: the worker runs m_jobs.front()
  std::deque<int> m_macros;                   // guarded by m_lock
  ConnectionFlags m_flags;                    // guarded by m_lock
  bool m_firstConnectDone = false;            // guarded by m_lock
  int m_selectedDeviceType = kInitialDeviceType;  // guarded by m_lock
  uint8_t m_layoutPageFlags = kAllPageFlags;  // guarded by m_lock
  std::vector<ConnectionRecord> m_connections;  // guarded by m_lock
  WaitDialogHandle m_waitDialog = 0;          // guarded by m_lock
};
