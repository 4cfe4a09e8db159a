// The current language id and its stored setting.
#include "app/shell/Language.h"

#include <atomic>
#include <string>

#include "app/platform/UiLanguage.h"
#include "app/shell/Settings.h"

namespace {
// Loads and stores are relaxed, so readers get some stored id but no ordering with other memory.
std::atomic<int> g_languageId{1033};
}

int CurrentLanguageId() { return g_languageId.load(std::memory_order_relaxed); }
void SetCurrentLanguageId(int id) { g_languageId.store(id, std::memory_order_relaxed); }

int ReadLanguageIdSetting() { return ReadSettingOr(L"LCID", 1033); }

void WriteLanguageIdSetting(int id) { WriteSetting(L"LCID", std::to_wstring(id)); }

int InitLanguageId() {
  int id = ReadLanguageIdSetting();
  // Zero comes from a missing or unreadable value, or from a key created just now. A key that
  // cannot be opened or created reads 1033 and keeps it without writing.
  if (id == 0) {
    id = DefaultUiLanguageId() == 1033 ? 1033 : 2052;
    WriteLanguageIdSetting(id);
  }
  SetCurrentLanguageId(id);
  return id;
}
