// Macro display names and made-up names.
#include "app/keys/MacroNames.h"

#include <algorithm>

namespace {

constexpr int kLastNameNumber = 1000;

}  // namespace

std::wstring MacroDisplayName(const std::wstring& name, int languageId, const std::wstring& macroText) {
  // A default name is stored in the language it was made in; the other language's prefix
  // is swapped for the current one's.
  const std::wstring prefix = languageId == 2052 ? L"Macro" : languageId == 1033 ? L"宏" : L"";
  if (prefix.empty() || name.compare(0, prefix.size(), prefix) != 0) return name;
  return macroText + name.substr(prefix.size());
}

std::wstring UniqueMacroName(const std::wstring& base, const std::vector<std::wstring>& shown) {
  std::wstring candidate;
  for (int n = 1; n <= kLastNameNumber; ++n) {
    candidate = base + L" " + std::to_wstring(n);
    if (std::find(shown.begin(), shown.end(), candidate) == shown.end()) break;
  }
  return candidate;
}
