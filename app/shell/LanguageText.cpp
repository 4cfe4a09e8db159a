// Text lookup in the language files.
#include "app/shell/LanguageText.h"

#include "app/platform/Folders.h"
#include "app/platform/IniFile.h"
#include "app/shell/Language.h"
#include "vexui/port/Format.h"

namespace {
// The program folder cannot change while the program runs.
const std::wstring& CachedProgramFolderSlash() {
  static const std::wstring folder = ProgramFolderSlash();
  return folder;
}
}  // namespace

std::wstring LanguageFilePath(const std::wstring& programFolderSlash, int languageId) {
  return VexUI::FormatPath(L"%slanguage\\%d.lan", programFolderSlash, languageId);
}

std::wstring GetText(const std::wstring& section, int id) {
  return IniFile::GetString(LanguageFilePath(CachedProgramFolderSlash(), CurrentLanguageId()), section,
                            std::to_wstring(id));
}

std::wstring GetDialogText(int id) { return GetText(L"KB.DIALOG", id); }
