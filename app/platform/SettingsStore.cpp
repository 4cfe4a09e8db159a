// The settings key as a small "name=value" file, written atomically.
#include "app/platform/SettingsStore.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/platform/Folders.h"
#include "app/platform/UnixFile.h"
#include "app/platform/WholeFile.h"
#include "vexui/port/StringConv.h"

using VexUI::Utf8FromWide;
using VexUI::WideFromUtf8;

namespace {

// Values are written with backslash escapes for line breaks and backslashes, so that any
// text survives the line format.
std::string EscapeValue(std::string_view v) {
  // For example, the text C:\x followed by a line break is stored as C:\\x\n on one line.
  std::string out;
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out.push_back(c);
  }
  return out;
}

std::string UnescapeValue(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char n = v[++i];
      out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    } else {
      out.push_back(v[i]);
    }
  }
  return out;
}

struct Entry {
  std::string name;
  std::string value;  // escaped form, as in the file
};

std::vector<Entry> ParseLines(const std::string& text) {
  std::vector<Entry> entries;
  size_t start = 0;
  while (start < text.size()) {
    // The last line may lack its line break; it then runs to the end of the text.
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    const size_t eq = line.find('=');
    // Lines without '=' or with an empty name are skipped. The split is at the first '=', so
    // "a=b=c" gives the name a and the value b=c.
    if (eq != std::string_view::npos && eq > 0)
      entries.push_back({std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
    // When end is the text's size this passes it, which ends the loop.
    start = end + 1;
  }
  return entries;
}

// A name holding '=' or a line break would be split differently when the file is read back.
bool ValidName(std::string_view name) {
  return !name.empty() && name.find_first_of("=\n\r") == std::string_view::npos;
}

// A device name that holds a slash must not reach into another folder.
std::string FolderNameFor(const std::wstring& deviceName) {
  std::string name = Utf8FromWide(deviceName);
  for (char& c : name)
    if (c == '/') c = '_';
  // "." or ".." would name the configuration folder itself or its parent; they become "_." and
  // "_..".
  if (name == "." || name == "..") name = "_" + name;
  return name;
}

}  // namespace

std::string ConfigHomeFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Relative paths are ignored at each step and the next source is tried.
  if (xdg && xdg[0] == '/') return xdg;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return std::string(h) + "/.config";
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return std::string(pw->pw_dir) + "/.config";
  // Empty makes the constructor leave m_file empty, and every method then fails.
  return {};
}

SettingsStore::SettingsStore(const std::wstring& deviceName) {
  const std::string home = ConfigHomeFolder();
  if (home.empty()) return;
  m_folder = home + "/" + FolderNameFor(deviceName);
  m_file = m_folder + "/settings.conf";
}

SettingsStore::KeyState SettingsStore::Open() const {
  if (m_file.empty()) return KeyState::Failed;
  // Exists needs both read and write access; errno from access tells an absent file from another
  // failure.
  if (access(m_file.c_str(), R_OK | W_OK) == 0) return KeyState::Exists;
  return errno == ENOENT ? KeyState::Missing : KeyState::Failed;
}

bool SettingsStore::Create() const {
  if (m_file.empty()) return false;
  if (Open() == KeyState::Exists) return true;
  if (!CreateFolderWithParents(WideFromUtf8(m_folder))) return false;
  // O_EXCL: a key another process created meanwhile keeps its values.
  UniqueFd fd(open(m_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  // EEXIST means another process created the file first; that counts as success here.
  if (fd.Get() < 0 && errno != EEXIST) return false;
  // Checks again so the result reports whether the file is actually usable.
  return Open() == KeyState::Exists;
}

std::optional<std::wstring> SettingsStore::Read(std::wstring_view name) const {
  if (Open() != KeyState::Exists) return std::nullopt;
  std::string text;
  if (!ReadWholeFile(m_file, text)) return std::nullopt;
  const std::string key = Utf8FromWide(name);
  // With duplicate names the first line wins here, while Write updates all of them and Remove
  // drops all of them.
  for (const Entry& e : ParseLines(text))
    if (e.name == key) return WideFromUtf8(UnescapeValue(e.value));
  return std::nullopt;
}

bool SettingsStore::Write(std::wstring_view name, std::wstring_view value) const {
  const std::string key = Utf8FromWide(name);
  if (!ValidName(key) || Open() != KeyState::Exists) return false;
  std::string text;
  if (!ReadWholeFile(m_file, text)) return false;
  std::vector<Entry> entries = ParseLines(text);
  const std::string escaped = EscapeValue(Utf8FromWide(value));
  bool found = false;
  for (Entry& e : entries) {
    if (e.name == key) {
      e.value = escaped;
      found = true;
    }
  }
  // A new name goes at the end, so the order of existing lines is kept.
  if (!found) entries.push_back({key, escaped});
  std::string out;
  // Rebuilding the text drops lines that ParseLines skipped and ends every line with a line break.
  for (const Entry& e : entries) out += e.name + "=" + e.value + "\n";
  return ReplaceFileAtomically(m_file, out);
}

bool SettingsStore::Remove(std::wstring_view name) const {
  const std::string key = Utf8FromWide(name);
  if (Open() != KeyState::Exists) return false;
  std::string text;
  if (!ReadWholeFile(m_file, text)) return false;
  std::vector<Entry> entries = ParseLines(text);
  std::string out;
  bool removed = false;
  for (const Entry& e : entries) {
    if (e.name == key) removed = true;
    else out += e.name + "=" + e.value + "\n";
  }
  // When the name was absent the file is left untouched and the result is still true.
  return !removed || ReplaceFileAtomically(m_file, out);
}
