// What the toolkit's benchmarks share: the headless backend, and a window that counts the
// WM_USER messages it handles.
#pragma once

#include <atomic>

#include "vexui/port/Backend.h"
#include "vexui/port/Window.h"

namespace VexuiBench {

// Selects the headless backend once for the whole program.
inline void UseHeadless() {
  static const bool done = [] {
    VexUI::Port::Backend::Select("headless");
    return true;
  }();
  (void)done;
}

// WM_USER messages handled by counting windows.
inline std::atomic<int> g_handled{0};

inline VexUI::LRESULT CountingProc(VexUI::HWND hwnd, VexUI::UINT msg, VexUI::WPARAM wParam, VexUI::LPARAM lParam) {
  if (msg == VexUI::WM_USER) {
    g_handled.fetch_add(1, std::memory_order_release);
    return static_cast<VexUI::LRESULT>(wParam) + 1;
  }
  return VexUI::Port::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A popup window of the counting class, on the calling thread.
inline VexUI::HWND MakeCountingWindow() {
  VexUI::WNDCLASS cls;
  cls.lpfnWndProc = CountingProc;
  cls.lpszClassName = L"BenchCounting";
  VexUI::Port::RegisterClass(cls);
  return VexUI::Port::CreateWindowEx(0, L"BenchCounting", L"", VexUI::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
}

}  // namespace VexuiBench
