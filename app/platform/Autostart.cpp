// The autostart desktop entry.
#include "app/platform/Autostart.h"

#include <unistd.h>

#include "app/platform/Folders.h"
#include "app/platform/IniFile.h"
#include "app/platform/SettingsStore.h"
#include "app/platform/WholeFile.h"
#include "vexui/port/StringConv.h"

namespace {

// A device name that holds a slash must not reach into another folder.
std::string FileNameFor(const std::wstring& deviceName) {
  // Only '/' is replaced, so "a/b" names "a_b.desktop"; all other bytes are kept.
  std::string name = VexUI::Utf8FromWide(deviceName);
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The escapes of a desktop-entry string value.
std::string EscapeString(const std::string& value) {
  // Escaping character by character turns a newline into "\n", so a value cannot break onto a new
  // key line.
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

bool IsTrue(const std::wstring& value) { return value == L"true"; }

}  // namespace

// Steps run in order: '%' doubling, then quoting with a backslash before '"', '`', '$' and '\\',
// then EscapeString. So one backslash in a path ends up as four, and "/opt/my app" becomes
// "\"/opt/my app\"".
std::string DesktopExecArgument(const std::string& argument) {
  // Field codes start with '%': a literal one is doubled.
  std::string arg;
  for (char c : argument) {
    if (c == '%') arg += "%%";
    else arg.push_back(c);
  }
  static const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
  if (arg.find_first_of(reserved) != std::string::npos) {
    std::string quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
      quoted.push_back(c);
    }
    quoted.push_back('"');
    arg = quoted;
  }
  // The string type's own escapes apply on top of the quoting.
  return EscapeString(arg);
}

// Empty when there is no config home; every caller here then does nothing or reports off.
std::string AutostartEntryPath(const std::wstring& deviceName) {
  const std::string home = ConfigHomeFolder();
  return home.empty() ? std::string() : home + "/autostart/" + FileNameFor(deviceName) + ".desktop";
}

void SetAutostart(bool on, const std::wstring& deviceName, const std::string& program) {
  const std::string path = AutostartEntryPath(deviceName);
  if (path.empty()) return;
  if (!on) {
    // The result of unlink is ignored, so a missing file counts the same as turning autostart off.
    unlink(path.c_str());
    return;
  }
  // The autostart folder may not exist yet, so it and its parents are made before the file is
  // written.
  CreateFolderWithParents(VexUI::WideFromUtf8(path.substr(0, path.rfind('/'))));
  const std::string name = EscapeString(VexUI::Utf8FromWide(deviceName));
  ReplaceFileAtomically(path, "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=" + name + "\n"
                              "Exec=" + DesktopExecArgument(program) + "\n"
                              "X-GNOME-Autostart-enabled=true\n");
}

bool IsAutostartOn(const std::wstring& deviceName) {
  const std::string file = AutostartEntryPath(deviceName);
  // Only the exact value "true" for Hidden or "false" for X-GNOME-Autostart-enabled turns an
  // existing entry off.
  if (file.empty() || access(file.c_str(), F_OK) != 0) return false;
  const std::wstring path = VexUI::WideFromUtf8(file);
  return !IsTrue(IniFile::GetString(path, L"Desktop Entry", L"Hidden")) &&
         IniFile::GetString(path, L"Desktop Entry", L"X-GNOME-Autostart-enabled") != L"false";
}
