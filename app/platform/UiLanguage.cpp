// The UI language from the locale environment.
#include "app/platform/UiLanguage.h"

#include <cstdlib>
#include <string_view>

std::string UiLocaleName() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

int DefaultUiLanguageId() {
  const std::string locale = UiLocaleName();
  // The language part ends at the first '_', '.' or '@'. With none of them, find gives npos and
  // substr keeps the whole text, so "fr" stays "fr".
  const std::string_view language = std::string_view(locale).substr(0, locale.find_first_of("_.@"));
  // A locale such as ".UTF-8" yields an empty language and counts as English.
  if (language.empty() || language == "C" || language == "POSIX" || language == "en") return 1033;
  return 2052;
}
