// The SDL2 backend, on X11.
//
// Provides: one SDL window per top-level or popup window (owned popups are
// override-redirect, so the window manager never focuses them); presentation through the
// window framebuffer (no acceleration), with a 32-bit ARGB visual when a compositor runs and
// otherwise an opaque window shaped with XShape from the alpha of the presented frame;
// the window manager's move loop (_NET_WM_MOVERESIZE) or none when no window manager runs;
// raising with _NET_ACTIVE_WINDOW; while a popup wants them, presses on other programs'
// windows and the desktop, seen as XInput2 raw button events on the root window and
// delivered to the popup at their point outside it; work areas; system cursors plus a
// drawn help cursor;
// text input and the input method only while an editor asks for them, with the candidate
// window at the editor's caret; button events dated by the X server's time of the event
// rather than by when they were read; the X clipboard for text; waiting that wakes on
// SDL events, on posts from other threads and at timer deadlines (through Wake); window
// icons. Does not provide: child native windows (children are composed into their
// top-level window's frame by the layer), drag and drop.
//
// Threads: SDL video runs only on the thread that created the backend (the UI thread);
// Wake may be called from any thread.
#include "vexui/port/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/shape.h>
#include <cairo.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

#include "vexui/port/Clock.h"
#include "vexui/port/Input.h"
#include "vexui/port/KeyNames.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Window.h"
#include "vexui/port/sdl/SdlKeyTable.h"

namespace VexUI::Port {

namespace {

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override;
  bool Start();

  const char* GetName() const override { return "sdl"; }
  std::string Describe() const override { return m_argbVisual ? "sdl argb" : "sdl shaped"; }
  bool CreateNative(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNative(HWND hwnd) override;
  void ShowNative(HWND hwnd, bool show) override;
  void MoveNative(HWND hwnd, const RECT& screenRect) override;
  void RaiseNative(HWND hwnd) override;
  void SetTitle(HWND hwnd, const std::wstring& title) override;
  void SetIcon(HWND hwnd, const Surface& icon) override;
  void SetInputPassThrough(HWND hwnd) override;
  void Present(HWND hwnd, const Surface& frame, const RECT& dirty) override;
  bool BeginSystemMove(HWND hwnd, POINT screen) override;
  RECT GetWorkArea(POINT screen) override;
  void SetPointerGrab(HWND hwnd) override;
  bool SetKeyboardGrab(HWND hwnd) override;
  void SetCursor(CursorId cursor) override;
  void StartTextInput(HWND hwnd, const RECT& rect) override;
  void StopTextInput() override;
  bool SetClipboardText(const std::string& utf8) override;
  bool GetClipboardText(std::string& utf8) override;
  void PumpEvents() override;
  bool WaitsOnThread(std::thread::id thread) const override { return thread == m_thread; }
  void WaitEvents() override;
  void Wake() override;
  uint64_t GetNativeWindowId(HWND hwnd) override {
    Native* n = Find(hwnd);
    return n ? static_cast<uint64_t>(n->xwindow) : 0;
  }

 private:
  struct Native {
    SDL_Window* window = nullptr;
    ::Window xwindow = 0;
    bool shaped = false;
    bool popup = false;  // override-redirect
    bool noActivate = false;
  };
  bool OnUiThread() const { return std::this_thread::get_id() == m_thread; }
  Native* Find(HWND hwnd);
  HWND FromWindowId(Uint32 id);
  ::Display* SdlDisplay(SDL_Window* window, ::Window* xwindow);
  bool HasWindowManager(::Display* display);
  bool FocusInProgram();
  void ApplyShape(Native& n, const Surface& frame);
  SDL_Cursor* HelpCursor();
  void ApplyGrab();
  static int WatchRawButtons(void* self, SDL_Event* e);
  static int StampButtons(void* self, SDL_Event* e);
  Uint32 TicksOfServerTime(uint32_t serverMs);
  uint64_t ClockTimeOf(Uint32 ticks) const;
  void DeliverOutsidePresses();
  void Dispatch(const SDL_Event& e);

  std::thread::id m_thread;
  ::Display* m_display = nullptr;  // our own connection for queries before any window
  ::Display* m_keyboardGrabDisplay = nullptr;  // SDL's connection while the keyboard is grabbed
  HWND m_keyboardGrabWindow = nullptr;
  long m_keyboardGrabEventMask = 0;  // the window's event mask before the grab
  bool m_argbVisual = false;
  unsigned long m_argbVisualId = 0;
  Uint32 m_wakeEvent = 0;
  std::atomic<bool> m_wakePending{false};
  std::atomic<bool> m_alive{false};
  std::map<HWND, Native> m_windows;  // UI thread
  std::map<CursorId, SDL_Cursor*> m_cursors;
  SDL_Cursor* m_helpCursor = nullptr;
  // Presses outside this program's windows (UI thread): the popup that wants them, and the
  // raw button events seen since the last pump. No X pointer grab is taken: SDL ends every
  // grab it did not ask for whenever the pointer enters one of its windows, and a grab's
  // own crossing events would make that an endless fight.
  struct RawButton {
    int button;  // 1 left, 2 middle, 3 right
    bool down;
  };
  HWND m_grabWanted = nullptr;
  bool m_watching = false;
  std::vector<RawButton> m_rawButtons;
  unsigned m_outsideButtons = 0;  // bit per button pressed outside and not yet released
  HWND m_releaseTop = nullptr;    // where those releases go once the popup is gone
  // Button times (UI thread, in the event watch): the SDL time of the X button event being
  // turned into SDL events, and the X server's time that matched SDL's clock best.
  bool m_haveButtonTicks = false;
  Uint32 m_buttonTicks = 0;
  bool m_haveServerBase = false;
  uint32_t m_serverBase = 0;
  Uint32 m_ticksBase = 0;
};

SdlBackend::~SdlBackend() {
  m_alive = false;
  SDL_DelEventWatch(WatchRawButtons, this);
  SDL_DelEventWatch(StampButtons, this);
  for (auto& [h, n] : m_windows) SDL_DestroyWindow(n.window);
  for (auto& [id, c] : m_cursors) SDL_FreeCursor(c);
  if (m_helpCursor) SDL_FreeCursor(m_helpCursor);
  if (m_display) XCloseDisplay(m_display);
  SDL_Quit();
}

bool SdlBackend::Start() {
  m_thread = std::this_thread::get_id();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // SDL drops a press that comes within a few milliseconds of its window gaining the input
  // focus (a click that only focuses). The layer decides what a press on an inactive window
  // does, and a window regains the focus whenever a tip is shown without a window manager
  // (ShowNative), so such a press would be lost.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Compositions longer than 32 bytes (a few Chinese syllables) arrive whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  m_display = XOpenDisplay(nullptr);
  if (!m_display) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Text input (and the input method) runs only while an editor has the focus.
  SDL_StopTextInput();
  m_wakeEvent = SDL_RegisterEvents(1);
  SDL_AddEventWatch(WatchRawButtons, this);
  SDL_AddEventWatch(StampButtons, this);
  // Every X event is handed on as a window-system event: the watches read the raw button
  // events and the server's time of each button event from them.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  // With a compositor, windows get a 32-bit visual so that per-pixel alpha reaches the
  // screen; without one they stay opaque and are shaped.
  int screen = DefaultScreen(m_display);
  char name[32];
  std::snprintf(name, sizeof name, "_NET_WM_CM_S%d", screen);
  Atom cm = XInternAtom(m_display, name, False);
  XVisualInfo vi;
  if (XGetSelectionOwner(m_display, cm) != None &&
      XMatchVisualInfo(m_display, screen, 32, TrueColor, &vi)) {
    m_argbVisual = true;
    m_argbVisualId = vi.visualid;
  }
  m_alive = true;
  return true;
}

SdlBackend::Native* SdlBackend::Find(HWND hwnd) {
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? nullptr : &it->second;
}

HWND SdlBackend::FromWindowId(Uint32 id) {
  SDL_Window* w = SDL_GetWindowFromID(id);
  for (auto& [h, n] : m_windows)
    if (n.window == w) return h;
  return nullptr;
}

::Display* SdlBackend::SdlDisplay(SDL_Window* window, ::Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (xwindow) *xwindow = info.info.x11.window;
  return info.info.x11.display;
}

bool SdlBackend::CreateNative(HWND hwnd, const NativeWindowInfo& info) {
  if (!OnUiThread()) return false;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (!info.decorated) flags |= SDL_WINDOW_BORDERLESS;
  if (info.popup) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
  if (info.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  char visual[32] = "";
  if (m_argbVisual) std::snprintf(visual, sizeof visual, "0x%lx", m_argbVisualId);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
  const RECT& r = info.screenRect;
  SDL_Window* w = SDL_CreateWindow(Utf8FromWide(info.title).c_str(), r.left, r.top,
                                   std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1),
                                   flags);
  if (!w) return false;
  Native n;
  n.window = w;
  n.popup = info.popup;
  n.noActivate = info.noActivate;
  SdlDisplay(w, &n.xwindow);
  m_windows[hwnd] = n;
  return true;
}

void SdlBackend::DestroyNative(HWND hwnd) {
  Native* n = Find(hwnd);
  if (!n) return;
  if (hwnd == m_grabWanted) {
    m_grabWanted = nullptr;
    ApplyGrab();
  }
  SDL_DestroyWindow(n->window);
  m_windows.erase(hwnd);
}

void SdlBackend::ShowNative(HWND hwnd, bool show) {
  Native* n = Find(hwnd);
  if (!n) return;
  if (show && n->noActivate && !HasWindowManager(m_display)) {
    // Without a window manager SDL gives every window it shows the input focus, which
    // would take it from the dialog a tip belongs to (and so hide the tip at once): give
    // it back to where it was.
    ::Window focus;
    int revert;
    XGetInputFocus(m_display, &focus, &revert);
    SDL_ShowWindow(n->window);
    XSetInputFocus(m_display, focus, revert, CurrentTime);
    XSync(m_display, False);
  } else if (show) {
    SDL_ShowWindow(n->window);  // waits until the window is mapped
  } else {
    SDL_HideWindow(n->window);
  }
  if (hwnd == m_grabWanted) ApplyGrab();
}

void SdlBackend::SetPointerGrab(HWND hwnd) {
  if (!OnUiThread()) return;
  m_grabWanted = hwnd;
  ApplyGrab();
}

// The PC set-1 scan code of a key with 0x100 for the extended (E0) keys, as the system
// reports it: the key's position, so that keypad 7 and Home, or Enter and keypad Enter, stay
// apart whatever their virtual keys. Letters by their US position (the scan code is the
// key's place, not its character); the other keys by their virtual key's code.
UINT Set1ScanCode(SDL_Scancode scancode, UINT vk) {
  static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  static constexpr SDL_Scancode kExtended[] = {
      SDL_SCANCODE_INSERT,   SDL_SCANCODE_DELETE,    SDL_SCANCODE_HOME,      SDL_SCANCODE_END,
      SDL_SCANCODE_PAGEUP,   SDL_SCANCODE_PAGEDOWN,  SDL_SCANCODE_RIGHT,     SDL_SCANCODE_LEFT,
      SDL_SCANCODE_DOWN,     SDL_SCANCODE_UP,        SDL_SCANCODE_RCTRL,     SDL_SCANCODE_RALT,
      SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LGUI,      SDL_SCANCODE_RGUI,
      SDL_SCANCODE_APPLICATION, SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_NUMLOCKCLEAR,
      SDL_SCANCODE_MUTE,     SDL_SCANCODE_VOLUMEUP,  SDL_SCANCODE_VOLUMEDOWN, SDL_SCANCODE_AUDIONEXT,
      SDL_SCANCODE_AUDIOPREV, SDL_SCANCODE_AUDIOSTOP, SDL_SCANCODE_AUDIOPLAY};
  UINT scan = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z ? kLetters[scancode - SDL_SCANCODE_A]
                                                                      : MapVirtualKeyToScanCode(vk) & 0xFF;
  for (SDL_Scancode extended : kExtended)
    if (extended == scancode) scan |= 0x100;
  return scan;
}

bool SdlBackend::SetKeyboardGrab(HWND hwnd) {
  if (!OnUiThread()) return false;
  if (m_keyboardGrabDisplay) {
    XUngrabKeyboard(m_keyboardGrabDisplay, CurrentTime);
    if (Native* held = Find(m_keyboardGrabWindow))
      XSelectInput(m_keyboardGrabDisplay, held->xwindow, m_keyboardGrabEventMask);
    XFlush(m_keyboardGrabDisplay);
    m_keyboardGrabDisplay = nullptr;
    m_keyboardGrabWindow = nullptr;
  }
  Native* n = hwnd ? Find(hwnd) : nullptr;
  if (!n) return hwnd == nullptr;
  ::Window xwindow = 0;
  ::Display* display = SdlDisplay(n->window, &xwindow);
  if (!display) return false;
  // SDL ungrabs the keyboard whenever it sees its window lose the focus, and another
  // client may move the focus while the grab is held; the window stops listening to focus
  // changes until the grab ends, so that the grab stays.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, xwindow, &attributes)) return false;
  XSelectInput(display, xwindow, attributes.your_event_mask & ~FocusChangeMask);
  // Key events of the whole display go to this window until the grab ends; X ends it by
  // itself when the window is unmapped.
  const int result = XGrabKeyboard(display, xwindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result != GrabSuccess) {
    XSelectInput(display, xwindow, attributes.your_event_mask);
    XFlush(display);
    return false;
  }
  XFlush(display);
  m_keyboardGrabDisplay = display;
  m_keyboardGrabWindow = hwnd;
  m_keyboardGrabEventMask = attributes.your_event_mask;
  return true;
}

void SdlBackend::ApplyGrab() {
  Native* n = m_grabWanted ? Find(m_grabWanted) : nullptr;
  // Watching goes on after the popup went while a button pressed outside is still down, so
  // that its release reaches the input state.
  bool watch = (n && (SDL_GetWindowFlags(n->window) & SDL_WINDOW_SHOWN)) || m_outsideButtons;
  if (watch == m_watching) return;
  m_watching = watch;
  // SDL selects the raw button events on the root window for itself; it hands them on
  // only as window-system events, which stay enabled (Start).
  if (!watch) m_rawButtons.clear();
}

// An event watch runs while SDL still holds the raw event's data (it frees it once the
// event is queued), so the button is read here; what it means is decided after the pump,
// outside SDL's event handling, since delivering it runs window procedures.
int SdlBackend::WatchRawButtons(void* self, SDL_Event* e) {
  auto* b = static_cast<SdlBackend*>(self);
  if (e->type != SDL_SYSWMEVENT || !b->m_watching || !e->syswm.msg ||
      e->syswm.msg->subsystem != SDL_SYSWM_X11)
    return 0;
  const XEvent& x = e->syswm.msg->msg.x11.event;
  if (x.type != GenericEvent || !x.xcookie.data ||
      (x.xcookie.evtype != XI_RawButtonPress && x.xcookie.evtype != XI_RawButtonRelease))
    return 0;
  int button = static_cast<const XIRawEvent*>(x.xcookie.data)->detail;
  if (button >= 1 && button <= 3)  // 4 to 7 are wheel steps
    b->m_rawButtons.push_back(RawButton{button, x.xcookie.evtype == XI_RawButtonPress});
  return 0;
}

// SDL stamps its events with its own clock when it reads them from the X connection, which
// is late when the window thread was busy, and then for every waiting event at once; X
// stamps them with the server's time when they happened. The window-system event of an X
// event reaches the watches just before the SDL events made from it, so a button event's
// SDL time is set here, before it is queued, to when X saw it.
int SdlBackend::StampButtons(void* self, SDL_Event* e) {
  auto* b = static_cast<SdlBackend*>(self);
  if (e->type == SDL_SYSWMEVENT) {
    b->m_haveButtonTicks = false;
    if (!e->syswm.msg || e->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XEvent& x = e->syswm.msg->msg.x11.event;
    if (x.type == ButtonPress || x.type == ButtonRelease) {
      b->m_buttonTicks = b->TicksOfServerTime(static_cast<uint32_t>(x.xbutton.time));
      b->m_haveButtonTicks = true;
    }
  } else if ((e->type == SDL_MOUSEBUTTONDOWN || e->type == SDL_MOUSEBUTTONUP) && b->m_haveButtonTicks) {
    e->button.timestamp = b->m_buttonTicks;
  }
  return 0;
}

// Both clocks count milliseconds and wrap at 32 bits. Their offset is taken from the event
// that reached this program soonest after it happened (the one with the smallest difference
// so far), so every later event is dated back by its own delay.
Uint32 SdlBackend::TicksOfServerTime(uint32_t serverMs) {
  const Uint32 now = SDL_GetTicks();
  const Uint32 predicted = m_ticksBase + (serverMs - m_serverBase);
  if (m_haveServerBase && static_cast<int32_t>(now - predicted) >= 0) return predicted;
  m_haveServerBase = true;
  m_serverBase = serverMs;
  m_ticksBase = now;
  return now;
}

// An SDL time as a time of the toolkit's clock, which the layer's messages carry.
uint64_t SdlBackend::ClockTimeOf(Uint32 ticks) const {
  const uint64_t now = Clock::NowMs();
  const int32_t age = std::max<int32_t>(static_cast<int32_t>(SDL_GetTicks() - ticks), 0);
  return now >= static_cast<uint64_t>(age) ? now - age : 0;
}

void SdlBackend::DeliverOutsidePresses() {
  if (m_rawButtons.empty()) return;
  std::vector<RawButton> raw;
  raw.swap(m_rawButtons);
  ::Window root, child;
  int rootX, rootY, winX, winY;
  unsigned mask;
  if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rootX, &rootY,
                     &winX, &winY, &mask))
    return;
  for (const RawButton& b : raw) {
    unsigned bit = 1u << b.button;
    HWND top = m_grabWanted && Find(m_grabWanted) ? m_grabWanted : nullptr;
    if (b.down) {
      // A press on one of this program's windows reaches it through SDL as usual.
      if (!top || WindowFromPoint(POINT{rootX, rootY})) continue;
      m_outsideButtons |= bit;
      m_releaseTop = GetRootWindow(GetOwner(top) ? GetOwner(top) : top);
    } else {
      if (!(m_outsideButtons & bit)) continue;
      m_outsideButtons &= ~bit;
      // The popup usually closed at the press: the release goes to the input state
      // through its owner, at a point outside every window, so it reaches no window.
      if (!top) top = IsWindow(m_releaseTop) ? m_releaseTop : nullptr;
      if (!top) continue;
    }
    // Delivered relative to the popup, at a point outside it, as under a Windows capture.
    RECT r;
    if (!GetWindowRect(top, r)) continue;
    Input::MouseButton(top, static_cast<Input::Button>(b.button), b.down, rootX - r.left,
                       rootY - r.top);
  }
  ApplyGrab();
}

void SdlBackend::MoveNative(HWND hwnd, const RECT& r) {
  Native* n = Find(hwnd);
  if (!n) return;
  int x, y, w, h;
  SDL_GetWindowPosition(n->window, &x, &y);
  SDL_GetWindowSize(n->window, &w, &h);
  if (x != r.left || y != r.top) SDL_SetWindowPosition(n->window, r.left, r.top);
  if (w != r.right - r.left || h != r.bottom - r.top)
    SDL_SetWindowSize(n->window, std::max(r.right - r.left, 1), std::max(r.bottom - r.top, 1));
}

void SdlBackend::RaiseNative(HWND hwnd) {
  if (Native* n = Find(hwnd)) SDL_RaiseWindow(n->window);  // _NET_ACTIVE_WINDOW under a WM
}

void SdlBackend::SetTitle(HWND hwnd, const std::wstring& title) {
  if (Native* n = Find(hwnd)) SDL_SetWindowTitle(n->window, Utf8FromWide(title).c_str());
}

void SdlBackend::SetIcon(HWND hwnd, const Surface& icon) {
  Native* n = Find(hwnd);
  if (!n || !icon.IsValid()) return;
  // SDL takes straight alpha.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.Width(), icon.Height(), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  icon.Flush();
  for (int y = 0; y < icon.Height(); ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < icon.Width(); ++x) {
      uint32_t p = icon.Row(y)[x], a = p >> 24;
      auto ch = [&](int shift) { return a ? std::min<uint32_t>(((p >> shift) & 0xFF) * 255 / a, 255) : 0; };
      dst[x] = (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
    }
  }
  SDL_SetWindowIcon(n->window, s);
  SDL_FreeSurface(s);
}

void SdlBackend::SetInputPassThrough(HWND hwnd) {
  Native* n = Find(hwnd);
  if (!n || !n->xwindow) return;
  ::Display* d = SdlDisplay(n->window, nullptr);
  if (!d) return;
  // An empty input shape: the X server delivers the window's pointer events to the
  // windows below it. The bounding shape (ApplyShape) is a separate kind and stays.
  XShapeCombineRectangles(d, n->xwindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
  XFlush(d);
}

void SdlBackend::Present(HWND hwnd, const Surface& frame, const RECT& dirty) {
  Native* n = Find(hwnd);
  if (!n || !frame.IsValid()) return;
  SDL_Surface* s = SDL_GetWindowSurface(n->window);
  if (!s || s->format->BytesPerPixel != 4) return;
  RECT r = IntersectRect(dirty, RECT{0, 0, std::min(s->w, frame.Width()), std::min(s->h, frame.Height())});
  if (IsRectEmpty(r)) return;
  frame.Flush();
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  for (int y = r.top; y < r.bottom; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    std::copy(frame.Row(y) + r.left, frame.Row(y) + r.right, dst + r.left);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_Rect sr{r.left, r.top, r.right - r.left, r.bottom - r.top};
  SDL_UpdateWindowSurfaceRects(n->window, &sr, 1);
  if (!m_argbVisual) ApplyShape(*n, frame);
}

void SdlBackend::ApplyShape(Native& n, const Surface& frame) {
  ::Display* d = SdlDisplay(n.window, nullptr);
  if (!d || !n.xwindow) return;
  // Runs of visible pixels, row by row, make the window's shape; a frame without any
  // transparent pixel leaves the window unshaped.
  std::vector<XRectangle> runs;
  bool transparent = false;
  for (int y = 0; y < frame.Height(); ++y) {
    const uint32_t* row = frame.Row(y);
    for (int x = 0; x < frame.Width();) {
      if ((row[x] >> 24) == 0) {
        transparent = true;
        ++x;
        continue;
      }
      int start = x;
      while (x < frame.Width() && (row[x] >> 24) != 0) ++x;
      runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                static_cast<unsigned short>(x - start), 1});
    }
  }
  if (transparent) {
    XShapeCombineRectangles(d, n.xwindow, ShapeBounding, 0, 0, runs.data(),
                            static_cast<int>(runs.size()), ShapeSet, YXBanded);
    n.shaped = true;
  } else if (n.shaped) {
    XShapeCombineMask(d, n.xwindow, ShapeBounding, 0, 0, None, ShapeSet);
    n.shaped = false;
  }
  XFlush(d);
}

bool SdlBackend::FocusInProgram() {
  ::Window focus;
  int revert;
  XGetInputFocus(m_display, &focus, &revert);
  for (const auto& [h, n] : m_windows)
    if (n.xwindow && n.xwindow == focus) return true;
  return false;
}

bool SdlBackend::HasWindowManager(::Display* d) {
  Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                  &format, &count, &after, &data) == Success &&
               count == 1;
  if (data) XFree(data);
  return found;
}

bool SdlBackend::BeginSystemMove(HWND hwnd, POINT screen) {
  Native* n = Find(hwnd);
  // The window manager does not move an override-redirect window (it never sees it), and
  // ungrabbing would end an active popup's grab: the layer moves popups itself.
  if (!n || n->popup) return false;
  ::Display* d = SdlDisplay(n->window, nullptr);
  if (!d || !HasWindowManager(d)) return false;
  // The window manager takes the pointer; the implicit grab of the press must go first.
  XUngrabPointer(d, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = n->xwindow;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = screen.x;
  e.xclient.data.l[1] = screen.y;
  e.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  e.xclient.data.l[3] = 1;  // left button
  e.xclient.data.l[4] = 1;  // a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  return true;
}

RECT SdlBackend::GetWorkArea(POINT p) {
  int count = SDL_GetNumVideoDisplays();
  SDL_Rect best{0, 0, 1920, 1080};
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    bool inside = p.x >= bounds.x && p.y >= bounds.y && p.x < bounds.x + bounds.w &&
                  p.y < bounds.y + bounds.h;
    if (i == 0 || inside) SDL_GetDisplayUsableBounds(i, &best);
    if (inside) break;
  }
  return RECT{best.x, best.y, best.x + best.w, best.y + best.h};
}

SDL_Cursor* SdlBackend::HelpCursor() {
  if (m_helpCursor) return m_helpCursor;
  // SDL has no help cursor: draw an arrow-sized question mark in a circle.
  constexpr int kSize = 24;
  Surface picture(kSize, kSize);
  cairo_t* cr = cairo_create(picture.GetCairoSurface());
  cairo_arc(cr, 12, 12, 10, 0, 6.2832);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 16);
  cairo_move_to(cr, 7.5, 18);
  cairo_show_text(cr, "?");
  cairo_destroy(cr);
  picture.Flush();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(picture.Row(0)), kSize, kSize, 32, picture.Stride(),
      SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    m_helpCursor = SDL_CreateColorCursor(s, 12, 12);
    SDL_FreeSurface(s);
  }
  return m_helpCursor;
}

void SdlBackend::SetCursor(CursorId cursor) {
  if (!OnUiThread()) return;
  SDL_Cursor* c = nullptr;
  if (cursor == CursorId::Help) {
    c = HelpCursor();
  } else {
    auto it = m_cursors.find(cursor);
    if (it != m_cursors.end()) {
      c = it->second;
    } else {
      static const std::map<CursorId, SDL_SystemCursor> kSystem = {
          {CursorId::Arrow, SDL_SYSTEM_CURSOR_ARROW}, {CursorId::Wait, SDL_SYSTEM_CURSOR_WAIT},
          {CursorId::Cross, SDL_SYSTEM_CURSOR_CROSSHAIR}, {CursorId::SizeWE, SDL_SYSTEM_CURSOR_SIZEWE},
          {CursorId::SizeNS, SDL_SYSTEM_CURSOR_SIZENS}, {CursorId::Hand, SDL_SYSTEM_CURSOR_HAND},
          {CursorId::IBeam, SDL_SYSTEM_CURSOR_IBEAM}, {CursorId::No, SDL_SYSTEM_CURSOR_NO}};
      c = m_cursors[cursor] = SDL_CreateSystemCursor(kSystem.at(cursor));
    }
  }
  if (c) SDL_SetCursor(c);
}

void SdlBackend::StartTextInput(HWND hwnd, const RECT& rect) {
  if (!OnUiThread()) return;
  POINT o{rect.left, rect.top};
  ClientToScreen(hwnd, o);
  // SDL places the candidate window relative to the window with the keyboard focus, which
  // is not the editor's own window when the editor is a popup over a layered dialog.
  int fx = 0, fy = 0;
  if (SDL_Window* focus = SDL_GetKeyboardFocus()) {
    SDL_GetWindowPosition(focus, &fx, &fy);
  } else {
    RECT root;
    GetWindowRect(GetRootWindow(hwnd), root);
    fx = root.left;
    fy = root.top;
  }
  SDL_Rect r{o.x - fx, o.y - fy, rect.right - rect.left, rect.bottom - rect.top};
  SDL_SetTextInputRect(&r);
  // Starting again would reset the input method and lose a composition going on.
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

bool SdlBackend::SetClipboardText(const std::string& utf8) {
  return OnUiThread() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool SdlBackend::GetClipboardText(std::string& utf8) {
  if (!OnUiThread() || !SDL_HasClipboardText()) return false;
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  utf8 = text;
  SDL_free(text);
  return true;
}

void SdlBackend::StopTextInput() {
  if (OnUiThread()) SDL_StopTextInput();
}

void SdlBackend::Dispatch(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (HWND h = FromWindowId(e.motion.windowID)) Input::MouseMove(h, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button > SDL_BUTTON_RIGHT) break;
      if (HWND h = FromWindowId(e.button.windowID))
        Input::MouseButton(h, static_cast<Input::Button>(e.button.button),
                           e.type == SDL_MOUSEBUTTONDOWN, e.button.x, e.button.y,
                           ClockTimeOf(e.button.timestamp));
      break;
    case SDL_MOUSEWHEEL:
      if (HWND h = FromWindowId(e.wheel.windowID))
        Input::MouseWheel(h, e.wheel.y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED,
                          e.wheel.mouseX, e.wheel.mouseY);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      UINT vk = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
      const UINT scan = Set1ScanCode(e.key.keysym.scancode, vk);
      if (vk)
        Input::Key(FromWindowId(e.key.windowID), vk, e.type == SDL_KEYDOWN, e.key.repeat != 0, scan);
      break;
    }
    case SDL_TEXTINPUT:
      Input::Text(FromWindowId(e.text.windowID), e.text.text);
      break;
    case SDL_TEXTEDITING:
      Input::Composition(FromWindowId(e.edit.windowID), e.edit.text, e.edit.start);
      break;
    case SDL_TEXTEDITING_EXT:
      Input::Composition(FromWindowId(e.editExt.windowID), e.editExt.text ? e.editExt.text : "",
                         e.editExt.start);
      SDL_free(e.editExt.text);
      break;
    case SDL_WINDOWEVENT: {
      HWND h = FromWindowId(e.window.windowID);
      if (!h) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: Input::FocusChanged(h, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A focus that moved to another window of this program is no loss for it: the
          // layer moves the activation between its own windows itself (without a window
          // manager SDL hands the focus to every window it shows, a menu for one). SDL
          // reports a loss some time after X did, so this also drops a loss that a tip
          // shown without a window manager has already undone.
          if (!FocusInProgram()) Input::FocusChanged(h, false);
          break;
        case SDL_WINDOWEVENT_CLOSE: Input::CloseRequest(h); break;
        case SDL_WINDOWEVENT_LEAVE: Input::MouseLeave(h); break;
        case SDL_WINDOWEVENT_MOVED: Input::WindowMoved(h, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Input::WindowResized(h, e.window.data1, e.window.data2);
          break;
        case SDL_WINDOWEVENT_EXPOSED: InvalidateRect(h, nullptr, false); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
}

void SdlBackend::PumpEvents() {
  if (!OnUiThread()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Dispatch(e);
  DeliverOutsidePresses();
  // Cleared only after the queue is drained: a wake-up event pushed meanwhile was either
  // consumed above (its post is visible to the caller's next look at the queue) or is still
  // waiting and ends the next wait at once.
  m_wakePending = false;
}

void SdlBackend::WaitEvents() {
  // Wakes on native events and on Wake (posts, sends and timers of other threads); the
  // timeout only bounds a wait that something failed to wake.
  SDL_WaitEventTimeout(nullptr, 500);
}

void SdlBackend::Wake() {
  if (!m_alive || m_wakePending.exchange(true)) return;
  SDL_Event e{};
  e.type = m_wakeEvent;
  SDL_PushEvent(&e);
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace VexUI::Port
