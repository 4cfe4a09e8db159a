// Reading and writing the program's settings values.
#include "app/shell/Settings.h"

#include <cwchar>

#include "app/platform/SettingsStore.h"
#include "vexui/core/Manager.h"

int ReadSettingOr(const std::wstring& name, int whenUnavailable) {
  SettingsStore key(VexUI::Manager::GetDeviceName());
  switch (key.Open()) {
    case SettingsStore::KeyState::Missing:
      // A key created just now counts as a missing value and reads 0. If creating it fails,
      // whenUnavailable is returned.
      return key.Create() ? 0 : whenUnavailable;
    case SettingsStore::KeyState::Failed:
      return whenUnavailable;
    case SettingsStore::KeyState::Exists:
      break;
  }
  const std::wstring value = key.Read(name).value_or(L"");
  // wcstol parses leading decimal digits, so "12abc" reads 12 and "" or "abc" reads 0.
  // Out-of-range values are not checked before the narrowing cast.
  return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

int ReadSetting(const std::wstring& name) { return ReadSettingOr(name, 0); }

void WriteSetting(const std::wstring& name, const std::wstring& text) {
  // Each write opens a temporary store for the device name.
  SettingsStore(VexUI::Manager::GetDeviceName()).Write(name, text);
}
