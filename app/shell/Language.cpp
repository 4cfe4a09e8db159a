// The current language id and its stored setting.
#include "app/shell/Language.h"

#include <atomic>
#include <cwchar>
#include <string>

#include "app/platform/SettingsStore.h"
#include "app/platform/UiLanguage.h"
#include "vexui/core/Manager.h"

namespace {
std::atomic<int> g_languageId{1033};
}

int CurrentLanguageId() { return g_languageId.load(std::memory_order_relaxed); }
void SetCurrentLanguageId(int id) { g_languageId.store(id, std::memory_order_relaxed); }

int ReadLanguageIdSetting() {
  SettingsStore key(VexUI::Manager::GetDeviceName());
  switch (key.Open()) {
    case SettingsStore::KeyState::Missing:
      return key.Create() ? 0 : 1033;
    case SettingsStore::KeyState::Failed:
      return 1033;
    case SettingsStore::KeyState::Exists:
      break;
  }
  const std::wstring value = key.Read(L"LCID").value_or(L"");
  return static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
}

void WriteLanguageIdSetting(int id) {
  SettingsStore(VexUI::Manager::GetDeviceName()).Write(L"LCID", std::to_wstring(id));
}

int InitLanguageId() {
  int id = ReadLanguageIdSetting();
  if (id == 0) {
    id = DefaultUiLanguageId() == 1033 ? 1033 : 2052;
    WriteLanguageIdSetting(id);
  }
  SetCurrentLanguageId(id);
  return id;
}
