// The table of functions a platform backend provides under the window registry: native
// windows for top-level and popup windows, presentation of composed frames, the system
// move loop, work areas, cursors, text input and the wait for events. Two backends exist:
// "sdl" (SDL2 on X11) and "headless" (in-memory windows fed by tests); VEXUI_BACKEND picks
// one, else sdl when a display is available.
//
// Threads: every method is called on the thread that first used the backend (the UI
// thread), except Wake, which any thread may call.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

class Surface;

enum class CursorId { Arrow, Wait, Cross, SizeWE, SizeNS, Hand, Help, IBeam, No };

struct NativeWindowInfo {
  RECT screenRect;
  bool popup = false;    // override-redirect: never focused by the window manager
  bool topmost = false;
  bool decorated = false;
  bool noActivate = false;  // shown without taking the activation or the keyboard focus
  std::wstring title;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The process's backend, chosen at first use.
  static Backend& Get();
  // Replaces the backend before any window exists (tests).
  static void Select(const std::string& name);

  virtual const char* GetName() const = 0;
  // One line for diagnostics: the backend and how it presents (e.g. "sdl argb").
  virtual std::string Describe() const { return GetName(); }
  virtual bool CreateNative(HWND hwnd, const NativeWindowInfo& info) = 0;
  virtual void DestroyNative(HWND hwnd) = 0;
  virtual void ShowNative(HWND hwnd, bool show) = 0;
  virtual void MoveNative(HWND hwnd, const RECT& screenRect) = 0;
  // Raises the window and asks for the input focus (_NET_ACTIVE_WINDOW on X11).
  virtual void RaiseNative(HWND hwnd) = 0;
  virtual void SetTitle(HWND, const std::wstring&) {}
  // The window's icon (premultiplied picture, copied); backends without icons ignore it.
  virtual void SetIcon(HWND, const Surface&) {}
  // Lets pointer input pass through the window to whatever lies below it (a drop shadow);
  // call after the window was shown. Backends without native windows ignore it.
  virtual void SetInputPassThrough(HWND) {}
  // Shows the composed frame of a top-level window; `dirty` is in client coordinates.
  virtual void Present(HWND hwnd, const Surface& frame, const RECT& dirty) = 0;
  // Hands the window to the window manager's move loop; false when there is none, and the
  // layer then moves the window itself.
  virtual bool BeginSystemMove(HWND hwnd, POINT screen) = 0;
  virtual RECT GetWorkArea(POINT screen) = 0;
  // While `hwnd` (the active popup that closes on an outside press) is not null, presses
  // outside all of this program's windows (other programs, the desktop) are delivered to it
  // with coordinates outside its client area, and their releases follow; presses on this
  // program's windows reach those as usual; null ends that. The backend keeps the wish
  // while the window is not shown and applies it when it is. The sdl backend watches raw
  // button events rather than grabbing the pointer, so the window manager and other
  // programs keep working while a menu is open.
  virtual void SetPointerGrab(HWND) {}
  // Grabs the display's keyboard for `hwnd` (null releases it), so that key events reach no
  // other program; false when the grab was refused.
  virtual bool SetKeyboardGrab(HWND) { return true; }
  virtual void SetCursor(CursorId) {}
  // Text input and the input method, for the window with the keyboard focus; `rect`, in
  // that window's client coordinates, is where the input method's candidate window goes.
  // A call while text input runs only moves the candidate window (a composition going on
  // is kept).
  virtual void StartTextInput(HWND, const RECT&) {}
  virtual void StopTextInput() {}
  // The window system's clipboard text (UTF-8); false when there is none or no clipboard.
  virtual bool SetClipboardText(const std::string&) { return false; }
  virtual bool GetClipboardText(std::string&) { return false; }
  // Feeds native events that arrived into the input translation (UI thread).
  virtual void PumpEvents() {}
  // True when the thread's waits for messages must happen in the backend (SDL).
  virtual bool WaitsOnThread(std::thread::id) const { return false; }
  virtual void WaitEvents() {}
  virtual void Wake() {}
  // The window system's id of a top-level window's native window (the X11 window), 0 when
  // it has none; file dialogs of other programs are parented to it.
  virtual uint64_t GetNativeWindowId(HWND) { return 0; }
};

}  // namespace VexUI::Port
