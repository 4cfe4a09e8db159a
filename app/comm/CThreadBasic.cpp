// The device worker's thread and pass.
#include "app/comm/CThreadBasic.h"

#include <chrono>

#include "app/comm/KeyboardProtocol.h"
#include "app/platform/Sleeper.h"
#include "app/platform/TimerSlackScope.h"

// m_state is declared before m_connection in the class, so it is already constructed when
// m_connection takes a reference to it; reordering those members would hand DeviceConnection a
// state that does not exist yet.
CThreadBasic::CThreadBasic(HidManager& hid, KeyboardProtocol& protocol, IWorkerJobs& jobs, IWorkerUi& ui,
                           Sleeper& sleeper)
    : m_connection(m_state, hid, ui), m_protocol(protocol), m_jobs(jobs), m_ui(ui), m_sleeper(sleeper) {}

// Stopping here joins the thread before any member it uses is destroyed; a still-joinable
// std::thread would end the program when it is destroyed.
CThreadBasic::~CThreadBasic() { Stop(); }

void CThreadBasic::Start() {
  std::lock_guard<std::mutex> lock(m_runLock);
  // Stop joins the thread, which leaves it unjoinable, so Start works again after a Stop; a second
  // Start while the thread runs returns here.
  if (m_thread.joinable()) return;
  m_run = true;
  m_thread = std::thread([this] { Loop(); });
}

void CThreadBasic::Stop() {
  {
    std::lock_guard<std::mutex> lock(m_runLock);
    // m_run changes under m_runLock so the wait predicate in Loop cannot miss it between its check
    // and its sleep.
    m_run = false;
  }
  m_wake.notify_all();
  // The join happens with the lock released: Loop has to take m_runLock again to see m_run and
  // leave, so joining while holding it would deadlock.
  if (m_thread.joinable()) m_thread.join();
}

bool CThreadBasic::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_runLock);
  // Goes false as soon as Stop clears m_run, even while the last pass is still finishing.
  return m_thread.joinable() && m_run;
}

void CThreadBasic::Loop() {
  std::unique_lock<std::mutex> lock(m_runLock);
  while (m_run) {
    // The lock is released for the pass, so Stop and IsRunning never wait for a pass; they wait at
    // most for the re-lock.
    lock.unlock();
    RunPass();
    lock.lock();
    // The predicate absorbs spurious wakeups and lets Stop end the wait early. Otherwise the next
    // pass starts 16 ms after this one ended, so the real period is the pass time plus 16 ms.
    m_wake.wait_for(lock, std::chrono::milliseconds(kPassPeriodMs), [this] { return !m_run; });
  }
}

bool CThreadBasic::IsWriteJob(int code) {
  return code == kJobWriteKeys || code == kJobWriteLight || code == kJobWriteKeyColours || code == kJobFactoryReset;
}

void CThreadBasic::RunPass() {
  // The protocol's pauses inside a pass go down to 1 ms; a 1 ms slack keeps their overshoot
  // below that whatever slack the thread inherited, and the inherited one returns after.
  TimerSlackScope slack;
  // The job stays at the front of the queue while it runs; it is removed only by PopJob after the
  // pass is done with it.
  const std::optional<int> job = m_state.StartFrontJob();
  if (!job) {
    const ConnectionFlags flags = m_state.Flags();
    // With no interface at all there is neither a lighting frame nor a macro in this pass.
    if (!flags.interfacesPresent) return;
    const WorkerDevice device{m_state.SelectedDeviceType(), flags.connectionMode};
    // Only device types below 200 get the live frame; the pass then goes on to the macro either
    // way.
    if (device.deviceType < kLiveLightingTypeLimit) m_jobs.RunLiveLightingFrame(device);
    PlayQueuedMacro();
    return;
  }
  // Every job code goes through both switches. Connect codes act in RunConnectJob and fall to
  // RunDeviceJob's default; device codes do the reverse. So each code does its work in exactly one
  // of them.
  RunConnectJob(*job);
  const ConnectionFlags flags = m_state.Flags();
  // Flags are read again after the connect step, so a connect job that just succeeded counts. When
  // nothing is connected, the job is dropped and no macro is played in this pass.
  if (!flags.Connected()) {
    m_state.PopJob();
    // The producer of a dropped write job still shows its wait dialog; nothing else would
    // ever close it, and it keeps the window blocked.
    if (IsWriteJob(*job)) m_state.CloseWaitDialog(m_ui);
    return;
  }
  RunDeviceJob(*job, WorkerDevice{m_state.SelectedDeviceType(), flags.connectionMode});
  m_state.PopJob();
  PlayQueuedMacro();
}

void CThreadBasic::RunConnectJob(int code) {
  switch (code) {
    case kJobFirstConnect:
      if (m_state.FirstConnectDone()) return;
      m_connection.Connect();
      m_jobs.PrepareVisualizer();
      m_state.SetFirstConnectDone();
      return;
    case kJobReconnectAfterPlug:
    case kJobReconnectAfterUnplug:
      m_connection.Connect();
      return;
    case kJobSoftwareUpdateCheck:
      m_jobs.CheckSoftwareUpdate();
      return;
    default:
      return;
  }
}

// The first switch filters out unknown codes (and the connect codes), so the window is disabled
// only for jobs that really run here.
void CThreadBasic::RunDeviceJob(int code, const WorkerDevice& device) {
  switch (code) {
    case kJobLoadPages:
    case kJobWriteKeys:
    case kJobWriteLight:
    case kJobWriteKeyColours:
    case kJobFactoryReset:
    case kJobFirmwareCheck:
    case kJobDownloadSoftware:
    case kJobDownloadFirmwareTool:
      break;
    default:
      return;
  }
  m_ui.EnableMainWindow(MainWindowInput::Disabled);
  switch (code) {
    case kJobLoadPages:
      m_jobs.LoadPages(m_state.PageFlags());
      break;
    case kJobWriteKeys: {
      KeyUploadData data;
      KeyPositionMap positions;
      // When ReadKeyUpload fails, nothing is sent, but the wait dialog is still closed and the
      // pause below still taken.
      if (m_jobs.ReadKeyUpload(data, positions)) m_protocol.UploadKeys(device.deviceType, data, positions);
      break;
    }
    case kJobWriteLight:
      m_jobs.WriteLight(device);
      break;
    case kJobWriteKeyColours:
      m_jobs.WriteKeyColours(device);
      break;
    case kJobFactoryReset:
      m_protocol.FactoryReset(device.deviceType, device.connectionMode);
      // The pages are reloaded right after the reset, so the window shows what the keyboard now
      // holds.
      m_jobs.LoadPages(m_state.PageFlags());
      break;
    case kJobFirmwareCheck:
      m_jobs.CompareFirmwareVersion(m_protocol.ReadFirmwareVersion());
      break;
    case kJobDownloadSoftware:
      m_jobs.DownloadSoftware();
      break;
    case kJobDownloadFirmwareTool:
      m_jobs.DownloadFirmwareTool();
      break;
  }
  // The wait dialog closes before the 100 ms pause, and the main window stays disabled until that
  // pause ends.
  if (IsWriteJob(code)) {
    m_state.CloseWaitDialog(m_ui);
    m_sleeper.SleepMs(kAfterWriteMs);
  }
  m_ui.EnableMainWindow(MainWindowInput::Enabled);
}

void CThreadBasic::PlayQueuedMacro() {
  // At most one macro is taken per pass; others wait for later passes.
  if (const std::optional<int> macro = m_state.TakeMacro()) m_jobs.PlayMacro(*macro);
}
