// The file buttons' dialogs on the platform's dialogs.
#include "app/keys/ProfileFileDialogs.h"

#include "app/platform/FileDialogs.h"
#include "vexui/port/StringConv.h"

ProfileFileDialogs::ProfileFileDialogs(FileDialogs& dialogs, std::function<VexUI::HWND()> owner)
    : m_dialogs(dialogs), m_owner(std::move(owner)) {}

std::optional<std::string> ProfileFileDialogs::OpenFile(const std::wstring& filterName, const std::wstring& pattern) {
  // The owner function is asked at each call, so the dialog is parented to the window it names at
  // that moment; without one an empty handle is passed. The initial name is empty and the pattern
  // is passed as UTF-8.
  return m_dialogs.OpenFile(m_owner ? m_owner() : VexUI::HWND{}, L"", filterName, VexUI::Utf8FromWide(pattern));
}

std::optional<std::string> ProfileFileDialogs::SaveFile(const std::wstring& filterName, const std::wstring& pattern) {
  return m_dialogs.SaveFile(m_owner ? m_owner() : VexUI::HWND{}, L"", filterName, VexUI::Utf8FromWide(pattern));
}
