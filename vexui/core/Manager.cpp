// The toolkit's process-wide settings.
#include "vexui/core/Manager.h"

#include <algorithm>

#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

namespace VexUI {

HINSTANCE Manager::m_hInstance = nullptr;
std::wstring Manager::m_fontname = L"SourceHanSansCN-Regular";
int Manager::m_fontwidth = 14;
std::wstring Manager::m_dev_name = L"Keymora";
uint32_t Manager::m_select_color = 0xFF10A8FD;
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

int Manager::PreTranslateMessage(const MSG*) {
  return Port::GetKeyState(VK_MENU) < 0 && Port::GetKeyState(VK_F4) < 0 ? 1 : 0;
}

int Manager::MessageLoop() {
  MSG msg;
  while (Port::GetMessage(msg, nullptr, 0, 0)) {
    if (PreTranslateMessage(&msg)) continue;
    Port::TranslateMessage(msg);
    Port::DispatchMessage(msg);
  }
  return static_cast<int>(msg.wParam);
}

void Manager::AddWnd(MWindow* window) {
  std::lock_guard lock(m_wndMutex);
  if (std::find(m_wnds.begin(), m_wnds.end(), window) == m_wnds.end()) m_wnds.push_back(window);
}

void Manager::DeleteWnd(MWindow* window) {
  std::lock_guard lock(m_wndMutex);
  std::erase(m_wnds, window);
}

std::vector<MWindow*> Manager::GetWnds() {
  std::lock_guard lock(m_wndMutex);
  return m_wnds;
}

}  // namespace VexUI
