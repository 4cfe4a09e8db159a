// CThreadBasic: the device worker. One thread runs a pass every 16 ms: it takes the first
// queued job (connects always run; device jobs run only while a keyboard is connected and
// are dropped otherwise, one per pass), streams a live-lighting frame when idle, and plays
// one queued macro. The worker owns the shared state (WorkerState) and the connect
// (DeviceConnection); the features it runs are reached through IWorkerJobs and the windows
// through IWorkerUi.
//
// Threads:
// - Do call Start, Stop and OnDeviceChange on the UI thread; QueueJob and QueueMacro from
//   any thread (the filter monitor's thread queues macros).
// - Don't call Stop from inside a job: it waits for the worker thread.
// - RunPass runs on the worker thread; tests call it directly instead of starting the
//   thread, so every pass is theirs to count.
// - m_runLock guards m_run only; it is never held while a pass runs.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/comm/DeviceConnection.h"
#include "app/comm/IWorkerJobs.h"
#include "app/comm/WorkerState.h"

class HidManager;
class KeyboardProtocol;
class Sleeper;

class CThreadBasic {
 public:
  static constexpr int kPassPeriodMs = 16;
  // The keyboard's time to apply a write before the next job.
  static constexpr int kAfterWriteMs = 100;
  static constexpr int kLiveLightingTypeLimit = 200;

  // Every reference must outlive the worker. `sleeper` takes the pause after write jobs.
  CThreadBasic(HidManager& hid, KeyboardProtocol& protocol, IWorkerJobs& jobs, IWorkerUi& ui, Sleeper& sleeper);
  ~CThreadBasic();
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // Starts the thread; does nothing while it runs.
  void Start();
  // Ends the thread after the pass it is in and waits for it.
  void Stop();
  bool IsRunning() const;

  void QueueJob(int code) { m_state.QueueJob(code); }
  void QueueMacro(int macroId) { m_state.QueueMacro(macroId); }
  bool OnDeviceChange(const DeviceChangeNotice& notice) { return m_connection.OnDeviceChange(notice); }
  WorkerState& State() { return m_state; }

  // One pass.
  void RunPass();

 private:
  // Jobs 6, 7, 8 and 10: their producers show the wait dialog.
  static bool IsWriteJob(int code);
  void RunConnectJob(int code);
  void RunDeviceJob(int code, const WorkerDevice& device);
  // The rest of a pass after the job step: one macro of the injection queue.
  void PlayQueuedMacro();
  void Loop();

  WorkerState m_state;
  DeviceConnection m_connection;
  KeyboardProtocol& m_protocol;
  IWorkerJobs& m_jobs;
  IWorkerUi& m_ui;
  Sleeper& m_sleeper;

  mutable std::mutex m_runLock;
  std::condition_variable m_wake;
  bool m_run = false;  // guarded by m_runLock
  std::thread m_thread;
};
