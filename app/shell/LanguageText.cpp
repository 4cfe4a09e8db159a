// Text lookup in the language files.
#include "app/shell/LanguageText.h"

#include "app/platform/FolderWatcher.h"
#include "app/platform/Folders.h"
#include "app/platform/IniFile.h"
#include "app/shell/Language.h"
#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

namespace {

// The program folder cannot change while the program runs.
const std::wstring& CachedProgramFolderSlash() {
  static const std::wstring folder = ProgramFolderSlash();
  return folder;
}

// Changes in the language folder, so lookups need no system call while nothing changed.
FolderWatcher& LanguageFolderWatcher() {
  static FolderWatcher* const watcher = new FolderWatcher(
      VexUI::Utf8FromWide(VexUI::FormatPath(L"%slanguage", CachedProgramFolderSlash())));
  return *watcher;
}

// The current language's parsed file, kept per thread (no lock) and loaded again when the
// language changes or the language folder changed. An unwatched folder is checked at every
// lookup.
std::shared_ptr<const IniFile::Contents> CurrentLanguageContents() {
  thread_local int id = 0;
  thread_local uint64_t generation = 0;
  thread_local std::string path;
  thread_local std::shared_ptr<const IniFile::Contents> contents;
  const int current = CurrentLanguageId();
  FolderWatcher& watcher = LanguageFolderWatcher();
  const uint64_t seen = watcher.Generation();
  if (path.empty() || id != current) {
    id = current;
    path = VexUI::Utf8FromWide(LanguageFilePath(CachedProgramFolderSlash(), current));
    contents = IniFile::Load(path);
  } else if (!watcher.Watching() || seen != generation || !contents) {
    contents = IniFile::Load(path);
  }
  generation = seen;
  return contents;
}

}  // namespace

std::wstring LanguageFilePath(const std::wstring& programFolderSlash, int languageId) {
  return VexUI::FormatPath(L"%slanguage\\%d.lan", programFolderSlash, languageId);
}

std::wstring GetText(const std::wstring& section, int id) {
  const auto contents = CurrentLanguageContents();
  return contents ? IniFile::Find(*contents, section, std::to_wstring(id)) : std::wstring();
}

std::wstring GetDialogText(int id) { return GetText(L"KB.DIALOG", id); }
