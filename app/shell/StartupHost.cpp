// The main window's stand-in during start-up.
#include "app/shell/StartupHost.h"

#include "app/comm/HidManager.h"

StartupHost::StartupHost(const std::wstring& programFolder)
    : m_programFolder(programFolder), m_layout(*this, m_config, programFolder) {}

void StartupHost::LoadProductConfig() { m_config.Load(m_programFolder, *this); }

void StartupHost::AddHidFilter(const HidFilterEntry& entry) { HidManager::Instance().AddFilter(entry); }
