// The main window's stand-in during start-up.
#include "app/shell/StartupHost.h"

#include "app/comm/HidManager.h"
#include "app/comm/VHidev.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/SystemSleeper.h"

StartupHost::StartupHost(const std::wstring& programFolder)
    : m_programFolder(programFolder), m_layout(*this, m_config, programFolder) {}

void StartupHost::LoadProductConfig() { m_config.Load(m_programFolder, *this); }

void StartupHost::AddHidFilter(const HidFilterEntry& entry) { HidManager::Instance().AddFilter(entry); }

void StartupHost::StartKeyHandling(FilterMonitor::Connector connector) {
  m_keySource = std::make_unique<DatabaseKeySource>(DeviceDatabase::Instance());
  m_monitor = std::make_unique<FilterMonitor>(std::move(connector));
  // Macros wait for the device worker, which plays them in its passes.
  m_keys = std::make_unique<PcKeyHandler>(VHidev::Instance(), *m_monitor, SystemSleeper::Instance(), *m_keySource,
                                          nullptr);
  VHidev::Instance().EnsureVirtualDevice();
  m_keys->OpenFilter();
  m_keys->ApplyKeyAssignments();
}

void StartupHost::Shutdown() {
  if (m_keys) m_keys->Shutdown();
}
