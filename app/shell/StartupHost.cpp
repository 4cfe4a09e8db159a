// The main window's stand-in during start-up.
#include "app/shell/StartupHost.h"

#include "app/comm/CThreadBasic.h"
#include "app/comm/HidManager.h"
#include "app/comm/KeyUploadSource.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/VHidev.h"
#include "app/comm/WorkerState.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/UdevMonitor.h"
#include "app/platform/SystemSleeper.h"
#include "app/shell/SimulationHarness.h"
#include "app/shell/UiTaskQueue.h"

namespace {
// Page flag of the key assignments and profiles.
constexpr uint8_t kPageKeys = 0x01;
}  // namespace

// m_uiThread records the constructing thread as the UI thread. m_config is declared before
// m_layout, so it is built first, before m_layout takes it.
StartupHost::StartupHost(const std::wstring& programFolder, UiTaskQueue& uiTasks)
    : m_programFolder(programFolder),
      m_uiTasks(uiTasks),
      m_uiThread(std::this_thread::get_id()),
      m_layout(*this, m_config, programFolder) {}

// Shutdown also runs here, so the device side stops even when the owner never called it.
StartupHost::~StartupHost() { Shutdown(); }

void StartupHost::LoadProductConfig() { m_config.Load(m_programFolder, *this); }

void StartupHost::AddHidFilter(const HidFilterEntry& entry) { HidManager::Instance().AddFilter(entry); }

// From any other thread, such as the worker's, the change is posted and runs once the UI loop
// drains m_uiTasks.
void StartupHost::SelectDeviceType(int deviceType) {
  if (std::this_thread::get_id() == m_uiThread) {
    SelectDeviceTypeOnUiThread(deviceType);
  } else {
    m_uiTasks.Post([this, deviceType] { SelectDeviceTypeOnUiThread(deviceType); });
  }
}

// The layout changes and its page flags are read under m_layoutLock, so ReadKeyUpload never sees a
// half-switched layout. Before StartDeviceSide, m_worker is null and only the layout changes.
void StartupHost::SelectDeviceTypeOnUiThread(int deviceType) {
  uint8_t pageFlags;
  {
    std::lock_guard<std::mutex> lock(m_layoutLock);
    m_layout.SelectDeviceType(deviceType);
    pageFlags = m_layout.PageFlags();
  }
  if (m_worker) {
    m_worker->State().SetSelectedDeviceType(deviceType);
    m_worker->State().SetLayoutPageFlags(pageFlags);
  }
}

// The worker's state is seeded before Start, and both jobs are queued before it, so the update
// check comes ahead of the first connect. Under simulation without a keyboard, no plug notices
// arrive at all.
void StartupHost::StartDeviceSide(FilterMonitor::Connector connector, SimulationHarness* simulation) {
  m_protocol = std::make_unique<KeyboardProtocol>(HidManager::Instance());
  m_worker = std::make_unique<CThreadBasic>(HidManager::Instance(), *m_protocol, *this, *this, SystemSleeper::Instance());
  m_worker->State().SetConnections(m_config.Connections());
  {
    std::lock_guard<std::mutex> lock(m_layoutLock);
    m_worker->State().SetSelectedDeviceType(m_layout.CurrentDeviceType());
    m_worker->State().SetLayoutPageFlags(m_layout.PageFlags());
  }
  // Plug and unplug notices reach the worker from the UI thread, as window messages would.
  auto notify = [this](const DeviceChangeNotice& notice) {
    // The notice is copied into the task, and the worker handles it on the UI thread.
    m_uiTasks.Post([this, notice] { m_worker->OnDeviceChange(notice); });
  };
  if (simulation && simulation->Keyboard()) {
    simulation->Keyboard()->SetDeviceChangeListener(notify);
  } else if (!simulation) {
    m_udev = std::make_unique<UdevMonitor>(notify);
    m_udev->Start();
  }

  m_keySource = std::make_unique<DatabaseKeySource>(DeviceDatabase::Instance());
  m_monitor = std::make_unique<FilterMonitor>(std::move(connector));
  m_keys = std::make_unique<PcKeyHandler>(VHidev::Instance(), *m_monitor, SystemSleeper::Instance(), *m_keySource,
                                          [this](int macroId) { m_worker->QueueMacro(macroId); });
  VHidev::Instance().EnsureVirtualDevice();
  m_keys->OpenFilter();

  m_worker->QueueJob(kJobSoftwareUpdateCheck);
  m_worker->QueueJob(kJobFirstConnect);
  m_worker->Start();
}

// udev stops first, so no new notices are posted. Each step is skipped when StartDeviceSide never
// ran.
void StartupHost::Shutdown() {
  if (m_udev) m_udev->Stop();
  if (m_worker) m_worker->Stop();
  if (m_keys) m_keys->Shutdown();
}

// Only flag 0x01 acts here; other page flags are ignored.
void StartupHost::LoadPages(uint8_t pageFlags) {
  // The profile list arrives with the main window; the key assignments are applied now.
  if ((pageFlags & kPageKeys) && m_keys) m_keys->ApplyKeyAssignments();
}

// Returns false while the database is closed; the positions are copied under the lock.
bool StartupHost::ReadKeyUpload(KeyUploadData& data, KeyPositionMap& positions) {
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!db.IsOpen()) return false;
  data = ReadKeyUploadData(db, db.GetActiveProfile(), 0);
  std::lock_guard<std::mutex> lock(m_layoutLock);
  positions = m_layout.KeyPositions();
  return true;
}

void StartupHost::PlayMacro(int macroId) {
  if (m_keys) m_keys->PlayMacro(macroId);
}
