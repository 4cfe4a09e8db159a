// MWindow: one native window of the platform layer. It registers its window class (or a
// superclass of a system class), creates the window, routes the window procedure to
// virtual methods and runs the modal message loop.
//
// Threads: a window object is used only on the thread that created its window.
#pragma once

#include "vexui/core/Geometry.h"
#include "vexui/port/Window.h"

namespace VexUI {

// Modal results.
constexpr UINT IDOK = 1;
constexpr UINT IDCANCEL = 2;
constexpr UINT IDYES = 6;
constexpr UINT IDNO = 7;

class MWindow {
 public:
  MWindow();
  virtual ~MWindow();
  MWindow(const MWindow&) = delete;
  MWindow& operator=(const MWindow&) = delete;

  // --- virtual operations, in slot order ---
  virtual const wchar_t* GetWindowClassName() const;
  virtual const wchar_t* GetSuperClassName() const;
  virtual int ShowWindow(int cmd);
  virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual int PreTranslateMessage(MSG* msg);
  virtual int OnInitDialog();
  virtual void OnDestroyMessage(HWND hwnd);

  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, const CRect& rect,
              void* menu = nullptr);
  HWND Create(HWND parent, const CRect& rect);
  HWND Create(HWND parent);
  // The result code of the dialog; 0xFFFFFFFF without a window.
  UINT ShowModal(int cmdShow = SW_SHOW);
  int DestroyWindow();
  void CenterWindow(HWND relativeTo = nullptr);
  void BringToTop();
  bool RegisterWindowClass();
  bool RegisterSuperClass();

  // Thin wrappers: they act only when the window exists.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  int ModifyStyle(DWORD remove, DWORD add, UINT frameFlags = 0);
  int ModifyExStyle(DWORD remove, DWORD add, UINT frameFlags = 0);
  int GetClientRect(CRect& rect) const;
  int GetWindowRect(CRect& rect) const;
  int SetWindowTextW(const std::wstring& text);
  // The window's icon from the application's resources (type "ico", else "png"), sent at
  // the large (32) and the small (16) icon size with WM_SETICON; 1 when found.
  int SetIcon(UINT resourceId);
  std::wstring GetWindowTextW() const;
  int GetWindowTextLengthW() const;
  int EnableWindow(int enable);
  int IsWindowEnabled() const;
  int IsWindowVisible() const;
  int IsIconic() const;
  int InvalidateRect(const CRect* rect, int erase);
  HWND SetCapture();
  int ReleaseCapture();
  HWND SetFocus();
  uintptr_t SetTimer(uintptr_t id, UINT period, TIMERPROC callback = nullptr);
  int KillTimer(uintptr_t id);
  int ClientToScreen(CPoint& point) const;
  int ClientToScreen(CRect& rect) const;
  int ScreenToClient(CPoint& point) const;
  int ScreenToClient(CRect& rect) const;
  int SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
  int MoveWindow(int x, int y, int width, int height, int repaint = 1);
  int MoveWindow(const CRect& rect, int repaint = 1);
  LRESULT SendMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  int PostMessageW(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  HWND GetSafeHwnd() const { return m_hWnd; }
  HWND GetParentHwnd() const { return m_hParent; }

  static LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  LRESULT CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND m_hParent = nullptr;
  HWND m_hWnd = nullptr;
  WNDPROC m_oldWndProc;
  int m_bFlag = 0;

 private:
  static LRESULT Route(MWindow* self, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                       bool viaProperty);
};

}  // namespace VexUI
