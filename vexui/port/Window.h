// The window and message interface of the toolkit's platform layer, with the semantics of
// the Win32 calls of the same names: window classes, windows, per-thread message queues,
// painting, timers, capture, focus and activation.
//
// Threads: a window belongs to the thread that created it. PostMessage, SendMessage,
// InvalidateRect, EnableWindow, SetTimer and the queries may be called from any thread;
// SendMessage to another thread's window waits for that thread to handle it (handling
// messages sent to the caller meanwhile) and returns 0 when the window dies first.
// Everything else runs on the window's thread.
#pragma once

#include <string>

#include "vexui/port/Backend.h"
#include "vexui/port/Messages.h"
#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

class Surface;

constexpr UINT kDoubleClickTimeMs = 500;
constexpr int kDoubleClickBox = 4;   // a second click within 4 x 4 pixels counts
constexpr int kDragThreshold = 4;    // the move loop starts past this many pixels
constexpr UINT kHoverTimeMs = 400;
constexpr UINT kCaretBlinkMs = 530;
constexpr int kWheelDelta = 120;

// Window classes. GetClassInfo and superclassing search the system classes ("Edit",
// "tooltips_class32", ...) first, then the application's.
ATOM RegisterClass(const WNDCLASS& cls);
ATOM RegisterSystemClass(const WNDCLASS& cls);
bool UnregisterClass(const wchar_t* name);
bool GetClassInfo(const wchar_t* name, WNDCLASS& out);
UINT GetClassStyle(HWND hwnd);

HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, void* menu,
                    void* instance, void* param);
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
// The parent of a child window, else the owner.
HWND GetParent(HWND hwnd);
HWND GetOwner(HWND hwnd);
HWND GetRootWindow(HWND hwnd);

bool ShowWindow(HWND hwnd, int cmd);
bool IsWindowVisible(HWND hwnd);  // visible itself and all its parents
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);

intptr_t GetWindowLong(HWND hwnd, int index);
intptr_t SetWindowLong(HWND hwnd, int index, intptr_t value);
bool SetProp(HWND hwnd, const std::wstring& name, void* value);
void* GetProp(HWND hwnd, const std::wstring& name);
void* RemoveProp(HWND hwnd, const std::wstring& name);

// A call that only re-applies the frame (SWP_FRAMECHANGED with no move, size, z-order or
// visibility change) sends no WM_WINDOWPOSCHANGING or WM_WINDOWPOSCHANGED: the layer
// draws no frames, and a window that re-applies its frame on WM_WINDOWPOSCHANGED must not
// cause another one. A top-level window's native window is shown only while the window is
// visible and has a size (X has no zero-size windows): one created with an empty rectangle
// appears when a move gives it a size.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool GetWindowRect(HWND hwnd, RECT& rect);  // screen coordinates
bool GetClientRect(HWND hwnd, RECT& rect);
bool ClientToScreen(HWND hwnd, POINT& point);
bool ScreenToClient(HWND hwnd, POINT& point);
bool SetWindowText(HWND hwnd, const std::wstring& text);
std::wstring GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);  // -1 without a window
// The work area of the monitor nearest to the point or window.
RECT GetWorkArea(POINT screen);
RECT GetWorkAreaOfWindow(HWND hwnd);
// The window of this process under a screen point, deepest child first; null when none.
HWND WindowFromPoint(POINT screen);
// The topmost top-level or popup window of this process with that class name and title; a
// null argument matches any. The main window finds its popups so, to close or hide them.
HWND FindWindow(const wchar_t* className, const wchar_t* title);

// Popups and presses outside them. While an owned popup (WS_POPUP with an owner) is the
// active window, the backend grabs the pointer for it, so that a press anywhere on the
// screen is seen: a press that hits none of this program's windows takes the activation
// away (the popup gets WM_NCACTIVATE FALSE), as a click on another program does on
// Windows. A press in another window of this program activates that window when it can
// take the activation; what else happens is the active popup's rule below. Windows shown
// without activation (WS_EX_NOACTIVATE) never become active or take the focus; they learn
// of presses outside them and of their owner's deactivation from WM_VEX_OUTSIDEPRESS.
enum class OutsidePress {
  // Every window's rule: a press in a disabled window of this program (the owner of a
  // modal window) is dropped and leaves the activation alone; a press in an enabled one
  // is delivered to it.
  Activate,
  // The popup loses the activation to any press outside it, also in a disabled window,
  // and the press then reaches the window under it as usual (a popup host, a drop-down).
  PassOn,
  // As PassOn, but the press and its release are consumed (a menu).
  Consume,
};
bool SetOutsidePress(HWND popup, OutsidePress rule);
OutsidePress GetOutsidePress(HWND hwnd);

// Painting. The update region (its bounding rectangle) is kept under the registry lock, so
// invalidation works from any thread; WM_PAINT is produced while it is not empty and no
// posted or input message waits.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT& rect);
// The window's drawing surface, sized to its client area (window thread).
Surface* GetWindowSurface(HWND hwnd);
// Shows the surface's `dirty` rectangle on screen (window thread).
void PresentWindow(HWND hwnd, const RECT& dirty);
// Keeps a copy of a top-level window's icon and gives it to its native window, now or when
// it is created (window thread; WM_SETICON with wParam 1 comes here).
void SetWindowIcon(HWND hwnd, const Surface& icon);

// Messages.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends without waiting for the result (the message still runs on the owner thread).
bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// 0 for WM_QUIT, else 1 (-1 is never returned: every handle is accepted).
int GetMessage(MSG& msg, HWND filter, UINT first, UINT last);
bool PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT flags);
void WaitMessage();
bool TranslateMessage(const MSG& msg);
LRESULT DispatchMessage(const MSG& msg);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Dispatches every message available now without waiting; returns how many.
int PumpPending();

// Timers: WM_TIMER comes after WM_PAINT, at most one pending per timer; setting an
// existing (window, id) replaces it.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT periodMs, TIMERPROC callback);
bool KillTimer(HWND hwnd, uintptr_t id);

// Input state.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
bool SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
bool TrackMouseEvent(HWND hwnd, DWORD flags, DWORD hoverTimeMs);
// The key state as of the message being handled: bit 15 down, bit 0 toggled.
short GetKeyState(int vk);
// The key state now.
short GetAsyncKeyState(int vk);
void SetCursor(CursorId cursor);
// Keyboard grab (recording keys): while `hwnd` holds it, every key event and its text go to
// that window only, whatever has the focus, and the backend grabs the display's keyboard so
// that no other program sees them. Hiding, minimising or destroying the window ends the
// grab, as X drops the grab of an unmapped window. False when the backend could not grab
// (the window's own keys still reach it).
bool SetKeyboardGrab(HWND hwnd);
// Ends the grab if `hwnd` holds it.
void ReleaseKeyboardGrab(HWND hwnd);
HWND GetKeyboardGrab();
// Text input and the input method run only while an editor has the focus.
void StartTextInput(HWND hwnd, const RECT& rect);
void StopTextInput();

}  // namespace VexUI::Port
