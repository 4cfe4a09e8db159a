// The toolkit's process-wide settings.
#include "vexui/core/Manager.h"

#include <unistd.h>

#include <algorithm>

#include "vexui/port/StringConv.h"

#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

namespace VexUI {

// Defaults used until the program calls the setters; the font size is in pixels.
HINSTANCE Manager::m_hInstance = nullptr;
std::wstring Manager::m_fontname = L"SourceHanSansCN-Regular";
int Manager::m_fontwidth = 14;
std::wstring Manager::m_dev_name = L"Keymora";
// ARGB with a full alpha byte, so the highlight is opaque.
uint32_t Manager::m_select_color = 0xFF10A8FD;
std::mutex Manager::m_folderMutex;
std::wstring Manager::m_programFolder;
std::mutex Manager::m_wndMutex;
std::vector<MWindow*> Manager::m_wnds;

void Manager::SetInstance(HINSTANCE instance) { m_hInstance = instance; }
HINSTANCE Manager::GetInstance() { return m_hInstance; }

void Manager::SetFont(const std::wstring& name, int size) {
  m_fontname = name;
  m_fontwidth = size;
}
void Manager::SetFontName(const std::wstring& name) { m_fontname = name; }
std::wstring Manager::GetFontName() { return m_fontname; }
int Manager::GetFontWidth() { return m_fontwidth; }

void Manager::SetDeviceName(const std::wstring& name) { m_dev_name = name; }
std::wstring Manager::GetDeviceName() { return m_dev_name; }

std::wstring Manager::GetTheme() { return L"theme1\\"; }
uint32_t Manager::GetSelectColor() { return m_select_color; }

// An override set by SetProgramFolder is read under the lock. Otherwise the folder is worked out
// again from /proc/self/exe on every call and is not cached.
std::wstring Manager::GetProgramFolder() {
  {
    std::lock_guard lock(m_folderMutex);
    if (!m_programFolder.empty()) return m_programFolder;
  }
  char buf[4096];
  // readlink writes no terminating zero; the returned length n bounds the string instead.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return L".";
  std::string exe(buf, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return L".";
  // Example: /opt/app/bin/prog gives /opt/app/bin. A path that fails to resolve or has no slash
  // gives ".".
  return WideFromUtf8(exe.substr(0, slash));
}

void Manager::SetProgramFolder(const std::wstring& folder) {
  std::lock_guard lock(m_folderMutex);
  m_programFolder = folder;
}

namespace {
// Skin names and the theme are written with backslashes; turning them into slashes makes them
// Linux paths, e.g. "icon\tab_home.png" gives "icon/tab_home.png".
std::wstring Slashes(std::wstring s) {
  std::replace(s.begin(), s.end(), L'\\', L'/');
  return s;
}
}  // namespace

std::wstring Manager::GetSkinFolder() {
  // Example: /opt/app/bin + "/skins/" + "theme1/" gives /opt/app/bin/skins/theme1/, with the
  // trailing slash that GetSkinPath relies on.
  return GetProgramFolder() + L"/skins/" + Slashes(GetTheme());
}

std::string Manager::GetSkinPath(const std::wstring& name) {
  return Utf8FromWide(GetSkinFolder() + Slashes(name));
}

int Manager::PreTranslateMessage(const MSG*) {
  // GetKeyState is negative while a key is held down (its high bit is set).
  return Port::GetKeyState(VK_MENU) < 0 && Port::GetKeyState(VK_F4) < 0 ? 1 : 0;
}

int Manager::MessageLoop() {
  MSG msg;
  while (Port::GetMessage(msg, nullptr, 0, 0)) {
    if (PreTranslateMessage(&msg)) continue;
    Port::TranslateMessage(msg);
    Port::DispatchMessage(msg);
  }
  // msg holds WM_QUIT here, and its wParam is the quit code.
  return static_cast<int>(msg.wParam);
}

void Manager::AddWnd(MWindow* window) {
  std::lock_guard lock(m_wndMutex);
  // A window already in the registry is not added a second time.
  if (std::find(m_wnds.begin(), m_wnds.end(), window) == m_wnds.end()) m_wnds.push_back(window);
}

void Manager::DeleteWnd(MWindow* window) {
  std::lock_guard lock(m_wndMutex);
  std::erase(m_wnds, window);
}

std::vector<MWindow*> Manager::GetWnds() {
  std::lock_guard lock(m_wndMutex);
  // Callers get a copy, so they can walk it without holding the lock while other calls change the
  // registry.
  return m_wnds;
}

}  // namespace VexUI
