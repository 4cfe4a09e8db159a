// Program and data folders on Linux.
#include "app/platform/Folders.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "vexui/core/Manager.h"
#include "vexui/port/StringConv.h"

using VexUI::Utf8FromWide;
using VexUI::WideFromUtf8;

// readlink writes no terminator and returns the byte count, so the string is built from `n`; a
// failed or empty answer falls back to ".". For "/usr/bin/app" the result is "/usr/bin".
std::wstring ProgramFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return L".";
  std::string exe(buf.data(), static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return L".";
  if (slash == 0) return L"";  // the root folder; "%s/config.xml" still forms "/config.xml"
  return WideFromUtf8(exe.substr(0, slash));
}

std::wstring ProgramFolderSlash() { return ProgramFolder() + L"/"; }

// A relative $XDG_DATA_HOME is passed over, as is a relative $HOME. When neither HOME nor the
// password entry gives a home, `home` stays empty and the result is "/.local/share".
std::wstring LocalAppDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return WideFromUtf8(xdg);
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return WideFromUtf8(home + "/.local/share");
}

std::wstring DataFolder() {
  return LocalAppDataFolder() + L"/" + VexUI::Manager::GetDeviceName() + L" Files/";
}

bool CreateFolderWithParents(const std::wstring& path) {
  const std::string p = Utf8FromWide(path);
  struct stat st;
  if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  for (size_t pos = p.find('/', 1); pos != std::string::npos; pos = p.find('/', pos + 1)) {
    if (pos == 0 || p[pos - 1] == '/') continue;
    mkdir(p.substr(0, pos).c_str(), 0755);
  }
  // A trailing slash was already created by the loop, so the last mkdir fails with EEXIST and
  // still succeeds.
  return mkdir(p.c_str(), 0755) == 0 || errno == EEXIST;
}
