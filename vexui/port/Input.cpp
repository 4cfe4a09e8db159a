// The input translation shared by both backends, and the capture, focus, activation,
// hover-tracking and key-state functions of Window.h.
#include "vexui/port/Input.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "vexui/port/Clock.h"
#include "vexui/port/EditMessages.h"
#include "vexui/port/InputInternal.h"
#include "vexui/port/MessageQueue.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/TimerThread.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"
#include "vexui/port/WindowRegistry.h"

namespace VexUI::Port {

namespace {

// Process-wide input state. `mutex` guards every member; it is taken before the registry
// lock and is never held while a window procedure runs.
struct InputState {
  std::mutex mutex;
  // Indexed by virtual key and updated as input arrives, unlike each queue's m_keyState, which
  // follows the messages as they are retrieved.
  uint8_t async[256] = {};  // 0x80 down, 0x01 toggled
  // The last pointer position in screen coordinates; it is stamped into the pt of every message
  // PostInput builds.
  POINT pointer;
  HWND pointerWindow = nullptr;
  // While set, moves, buttons and the wheel go to this window instead of the one under the
  // pointer.
  HWND capture = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  // Double clicks.
  uint64_t lastClickTime = 0;
  Input::Button lastButton = Input::Button::Left;
  HWND lastClickWindow = nullptr;
  POINT lastClickPoint;
  // Set after a double click so that a third quick press starts a new pair instead of making
  // another double.
  bool lastWasDouble = false;
  // Hover and leave tracking (one window at a time, as the pointer is in one window).
  HWND trackWindow = nullptr;
  DWORD trackFlags = 0;
  UINT hoverTime = kHoverTimeMs;
  // Where the hover timer last started; MouseMove restarts the timer from the current point once
  // the pointer drifts beyond half of kDoubleClickBox from here.
  POINT hoverOrigin;
  // Releases to drop: their press closed a popup that consumes such presses (by button).
  bool swallowRelease[4] = {};
  // The caption move loop.
  HWND moveWindow = nullptr;
  POINT moveStart;
  RECT moveStartRect;
  bool moving = false;
  // The window holding the keyboard grab: it gets every key and character.
  HWND keyboardGrab = nullptr;
};

InputState& S() {
  static InputState* state = new InputState;  // lives until the process ends
  return *state;
}

WindowRegistry& Reg() { return WindowRegistry::Get(); }

// Converts a point in top's client coordinates to screen coordinates by adding the client origin.
POINT ScreenPoint(HWND top, int x, int y) {
  std::lock_guard lock(Reg().Lock());
  POINT o = Reg().ClientOrigin(top);
  return POINT{o.x + x, o.y + y};
}

// The deepest visible window of `top` under a screen point; null outside `top`.
HWND HitTest(HWND top, POINT screen) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(top);
  if (!w || !(w->style & WS_VISIBLE)) return nullptr;
  POINT o = Reg().ClientOrigin(top);
  POINT p{screen.x - o.x, screen.y - o.y};
  if (!PtInRect(RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}, p))
    return nullptr;
  return Reg().DeepestVisibleChild(w, p)->hwnd;
}

LPARAM ClientLParam(HWND hwnd, POINT screen) {
  std::lock_guard lock(Reg().Lock());
  POINT o = Reg().ClientOrigin(hwnd);
  return MAKELPARAM(screen.x - o.x, screen.y - o.y);
}

// Builds the MK_ flags of mouse messages from the async table, so they show the buttons and
// modifiers as they were when the input arrived.
WPARAM MouseFlags(const InputState& s) {
  WPARAM mk = 0;
  if (s.async[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (s.async[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (s.async[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (s.async[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (s.async[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

// Posts to the queue of hwnd's own window; if the window is gone by then, the message is dropped.
// Moves go through PostMouseMove instead of Post. keyCode carries the left/right key for
// OnMessageRetrieved, and the time defaults to now.
void PostInput(const InputState& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
               UINT keyCode = 0, uint64_t timeMs = Input::kNow) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(timeMs == Input::kNow ? Clock::NowMs() : timeMs);
  m.pt = s.pointer;
  m.keyCode = keyCode;
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return;
  if (message == WM_MOUSEMOVE)
    w->queue->PostMouseMove(m);
  else
    w->queue->Post(m);
}

// Cancels the hover timer of the tracked window before forgetting it, so a pending hover cannot
// fire for a window no longer tracked.
void EndTracking(InputState& s) {
  if (s.trackWindow) TimerThread::Get().CancelWindowTimer(s.trackWindow, kHoverTimerId);
  s.trackWindow = nullptr;
  s.trackFlags = 0;
}

// The pointer moved into another window (or out of all): the window it left gets
// WM_MOUSELEAVE when it tracks leaving.
void SetPointerWindow(InputState& s, HWND hwnd) {
  if (s.pointerWindow == hwnd) return;
  HWND old = s.pointerWindow;
  s.pointerWindow = hwnd;
  if (old && s.trackWindow == old) {
    if (s.trackFlags & TME_LEAVE) PostInput(s, old, WM_MOUSELEAVE, 0, 0);
    EndTracking(s);
  }
}

// True when b lies outside a box of side box centred on a: with box 4, an offset of 3 pixels is
// outside (6 > 4) and 2 is not (4 > 4 fails).
bool Outside(POINT a, POINT b, int box) {
  return std::abs(a.x - b.x) * 2 > box || std::abs(a.y - b.y) * 2 > box;
}

// Folds the left and right modifier keys into their generic key.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Stores a generic modifier as its left key, so a bare VK_SHIFT is tracked as VK_LSHIFT.
UINT SpecificKey(UINT vk) {
  switch (vk) {
    case VK_SHIFT: return VK_LSHIFT;
    case VK_CONTROL: return VK_LCONTROL;
    case VK_MENU: return VK_LMENU;
    default: return vk;
  }
}

// Applies a key transition to a key-state table (async or a thread's view).
void ApplyKey(uint8_t* state, UINT specific, bool down, bool repeat) {
  // Only the low byte indexes the 256-entry table. A fresh press flips the toggle bit; a repeat,
  // or a press while the key is already down, leaves it, so holding a key keeps its toggle.
  specific &= 0xFF;
  if (down) {
    if (!repeat && !(state[specific] & 0x80)) state[specific] ^= 0x01;
    state[specific] |= 0x80;
  } else {
    state[specific] &= ~0x80;
  }
  UINT generic = GenericKey(specific);
  if (generic != specific) {
    // The generic entry is rebuilt from both sides, which relies on each right key code directly
    // following its left one: with left shift down and right shift released, VK_SHIFT stays down;
    // its toggle bit is kept.
    UINT left = SpecificKey(generic), right = left + 1;
    bool any = (state[left] | state[right]) & 0x80;
    state[generic] = static_cast<uint8_t>((state[generic] & 0x01) | (any ? 0x80 : 0));
  }
}

// The walk starts at hwnd's root, so a root window counts as owned by itself.
bool OwnedBy(HWND hwnd, HWND owner) {
  std::lock_guard lock(Reg().Lock());
  for (WindowData* w = Reg().Find(Reg().Root(hwnd)); w; w = Reg().Find(w->owner)) {
    if (w->hwnd == owner) return true;
    if (!w->owner) break;
  }
  return false;
}

void MoveTo(HWND hwnd, int x, int y) {
  SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Handles a move while a caption press is pending; true when the move loop took it.
bool TrackMove(std::unique_lock<std::mutex>& lock, InputState& s, POINT screen) {
  // A move record left behind after the left button went up is cleared here, and the move is then
  // delivered as an ordinary one.
  if (!s.moveWindow) return false;
  if (!(s.async[VK_LBUTTON] & 0x80)) {
    s.moveWindow = nullptr;
    s.moving = false;
    return false;
  }
  HWND h = s.moveWindow;
  if (!s.moving) {
    // Outside with a box of 2 * kDragThreshold means more than kDragThreshold pixels on either
    // axis from the press.
    if (!Outside(screen, s.moveStart, 2 * kDragThreshold)) return false;
    // The input lock is dropped around the backend call and around MoveTo, which calls
    // SetWindowPos and so may reach window procedures, where the lock must not be held.
    lock.unlock();
    bool managed = Backend::Get().BeginSystemMove(h, screen);
    lock.lock();
    if (managed) {
      // The window manager owns the pointer until the release, which it keeps.
      s.moveWindow = nullptr;
      // The window manager keeps the release, so the left button is marked up here by hand.
      ApplyKey(s.async, VK_LBUTTON, false, false);
      return true;
    }
    s.moving = true;
    GetWindowRect(h, s.moveStartRect);
  }
  // The window follows the pointer from where it stood when the move began: start rect left 100,
  // press at x 50 and pointer now at x 80 give left 130.
  int x = s.moveStartRect.left + screen.x - s.moveStart.x;
  int y = s.moveStartRect.top + screen.y - s.moveStart.y;
  lock.unlock();
  MoveTo(h, x, y);
  lock.lock();
  return true;
}

bool TakesNoActivation(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

// The visible windows without activation that a press in `pressed` (a root window, or null
// outside all of them) lies outside of; with `owner`, only those it owns.
std::vector<HWND> WindowsWithoutActivation(HWND pressed, HWND owner) {
  std::vector<HWND> out;
  std::lock_guard lock(Reg().Lock());
  for (HWND h : Reg().TopLevels()) {
    WindowData* w = Reg().Find(h);
    // Windows being destroyed are skipped, and with an owner only that owner's popups are taken.
    if (w && h != pressed && (w->exStyle & WS_EX_NOACTIVATE) && (w->style & WS_VISIBLE) &&
        !w->destroying && (!owner || w->owner == owner))
      out.push_back(h);
  }
  return out;
}

// Sent, not posted, so each window handles it before the caller goes on; callers hold no input
// lock. MouseButton passes 0 for a press and Activate passes 1 when the owner loses activation.
void SendOutsidePress(const std::vector<HWND>& windows, WPARAM why) {
  for (HWND h : windows) SendMessage(h, WM_VEX_OUTSIDEPRESS, why, 0);
}

// The input method's composition. `mutex` guards the members; it is taken after the input
// lock and never held while a window procedure runs.
struct ImeState {
  std::mutex mutex;
  bool composing = false;
  std::wstring text;
  int cursor = 0;
};

ImeState& Ime() {
  static ImeState* state = new ImeState;  // lives until the process ends
  return *state;
}

// Ends a running composition: the focus window learns of it before any result character.
void EndComposition(const InputState& s, HWND target) {
  // The state is cleared under the IME lock, which is dropped before posting; with a null target
  // the composition still ends, silently.
  ImeState& ime = Ime();
  {
    std::lock_guard lock(ime.mutex);
    if (!ime.composing) return;
    ime.composing = false;
    ime.text.clear();
    ime.cursor = 0;
  }
  if (target) PostInput(s, target, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace

namespace Input {

// Order matters: the pointer is stored first, the caption move loop may take the move, leave
// handling runs for the window the pointer left, and only then is the move delivered to the
// capture window or to the window under the pointer.
void MouseMove(HWND top, int x, int y) {
  POINT screen = ScreenPoint(top, x, y);
  InputState& s = S();
  std::unique_lock lock(s.mutex);
  s.pointer = screen;
  if (TrackMove(lock, s, screen)) return;
  HWND hit = HitTest(top, screen);
  SetPointerWindow(s, hit);
  HWND target = s.capture ? s.capture : hit;
  if (!target || InputInternal::IsDisabledForInput(target)) return;
  // The hover timer restarts only when the pointer drifts beyond the double-click box, so small
  // jitter does not push the hover back.
  if (s.trackWindow == target && (s.trackFlags & TME_HOVER) &&
      Outside(screen, s.hoverOrigin, kDoubleClickBox)) {
    s.hoverOrigin = screen;
    TimerThread::Get().ScheduleWindowTimer(target, kHoverTimerId, s.hoverTime, true);
  }
  PostInput(s, target, WM_MOUSEMOVE, MouseFlags(s), ClientLParam(target, screen));
}

// Everything is decided under the input lock; the outside presses and the activation change are
// gathered and run after it is released, because they send messages to window procedures.
void MouseButton(HWND top, Button button, bool down, int x, int y, uint64_t timeMs) {
  if (timeMs == kNow) timeMs = Clock::NowMs();
  POINT screen = ScreenPoint(top, x, y);
  InputState& s = S();
  HWND activate = nullptr;
  bool deactivate = false;
  std::vector<HWND> outside;
  {
    std::lock_guard lock(s.mutex);
    s.pointer = screen;
    // The async table is updated first, even for a press or release that is swallowed later, so
    // GetAsyncKeyState follows the device.
    UINT vk = button == Button::Left ? VK_LBUTTON : button == Button::Right ? VK_RBUTTON : VK_MBUTTON;
    ApplyKey(s.async, vk, down, false);
    if (!down && button == Button::Left && s.moveWindow) {
      bool wasMoving = s.moving;
      s.moveWindow = nullptr;
      s.moving = false;
      // A release that ends a real move belongs to the move; one before the threshold is
      // an ordinary click and is delivered.
      if (wasMoving) return;
    }
    int b = static_cast<int>(button);
    // Drops the release of a press that the Consume rule ate, so the window under the pointer
    // never sees a release without its press.
    if (!down && s.swallowRelease[b]) {
      s.swallowRelease[b] = false;
      return;
    }
    HWND hit = HitTest(top, screen);
    // A button outside `top` comes from a pointer grab (a popup's, or X's own between a
    // press and its release): it belongs to whichever window of this program lies under
    // the point, if any, as on Windows.
    if (!hit) hit = WindowFromPoint(screen);
    SetPointerWindow(s, hit);
    bool consume = false;
    if (down) {
      HWND root = hit ? GetRootWindow(hit) : nullptr;
      // Every visible window without activation other than the pressed root hears of the press,
      // also when the press lands in no window at all.
      outside = WindowsWithoutActivation(root, nullptr);
      // A press on a root other than the active one activates that root when it takes activation;
      // otherwise, with no capture held, it deactivates for a press outside all windows or when
      // the active window's rule is not Activate. Under Consume the press itself is eaten as well.
      if (root != s.active) {
        OutsidePress rule = s.active ? GetOutsidePress(s.active) : OutsidePress::Activate;
        if (root && !InputInternal::IsDisabledForInput(root) && !TakesNoActivation(root))
          activate = root;
        else if (s.active && !s.capture && (!root || rule != OutsidePress::Activate))
          deactivate = true;  // a press on another program, or a popup's dismissal
        consume = rule == OutsidePress::Consume;
      }
    }
    if (consume) {
      s.swallowRelease[b] = true;
    } else if (HWND target = s.capture ? s.capture : hit;
               target && !InputInternal::IsDisabledForInput(target)) {
      static constexpr UINT kDown[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
      static constexpr UINT kUp[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
      static constexpr UINT kDouble[] = {0, WM_LBUTTONDBLCLK, WM_MBUTTONDBLCLK, WM_RBUTTONDBLCLK};
      UINT message = down ? kDown[b] : kUp[b];
      if (down) {
        // Timed between the presses themselves, not between their handling here. A press
        // stamped before the last one (two clocks of a backend disagreeing) is no double.
        bool isDouble = (GetClassStyle(target) & CS_DBLCLKS) && !s.lastWasDouble &&
                        s.lastButton == button && s.lastClickWindow == target &&
                        timeMs >= s.lastClickTime && timeMs - s.lastClickTime <= kDoubleClickTimeMs &&
                        !Outside(screen, s.lastClickPoint, kDoubleClickBox);
        // A double click leaves the first click's record in place; the next press then fails the
        // lastWasDouble test and starts a new pair.
        if (isDouble) {
          message = kDouble[b];
          s.lastWasDouble = true;
        } else {
          s.lastWasDouble = false;
          s.lastButton = button;
          s.lastClickWindow = target;
          s.lastClickTime = timeMs;
          s.lastClickPoint = screen;
        }
      }
      PostInput(s, target, message, MouseFlags(s), ClientLParam(target, screen), 0, timeMs);
    }
  }
  // Outside presses go before the activation change, both with no lock held.
  SendOutsidePress(outside, 0);
  if (activate)
    InputInternal::Activate(activate, WA_CLICKACTIVE);
  else if (deactivate)
    InputInternal::Activate(nullptr, WA_INACTIVE);
}

// The wheel goes to the capture window, else the window under the pointer, else the focus window.
// delta sits in the high word of wParam, e.g. one notch flipped gives -kWheelDelta, and lParam
// carries screen coordinates, not client ones.
void MouseWheel(HWND top, int notches, bool flipped, int x, int y) {
  POINT screen = ScreenPoint(top, x, y);
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  s.pointer = screen;
  HWND hit = HitTest(top, screen);
  HWND target = s.capture ? s.capture : hit ? hit : s.focus;
  if (!target || InputInternal::IsDisabledForInput(target)) return;
  int delta = notches * kWheelDelta * (flipped ? -1 : 1);
  WPARAM wParam = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | MouseFlags(s);
  PostInput(s, target, WM_MOUSEWHEEL, wParam, MAKELPARAM(screen.x, screen.y));
}

// Clears the pointer window only when it belongs to this top-level window, so a late leave from
// one window cannot undo an entry into another.
void MouseLeave(HWND top) {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (s.pointerWindow && GetRootWindow(s.pointerWindow) == top) SetPointerWindow(s, nullptr);
}

void Key(HWND top, UINT vk, bool down, bool repeat, UINT scanCode) {
  (void)top;  // keys go to the layer's focus window, which X may not know about
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  // The key is stored in its left/right form; the message carries the generic key in wParam and
  // that specific key as keyCode.
  UINT specific = SpecificKey(vk & 0xFF);
  UINT generic = GenericKey(specific);
  bool wasDown = (s.async[specific] & 0x80) != 0;
  // A press while already down counts as a repeat even when the backend did not say so, so the
  // toggle bit does not flip.
  ApplyKey(s.async, specific, down, repeat || (down && wasDown));
  // The keyboard grab wins over the focus, which wins over the active window; a grabbing window
  // gets keys even while disabled.
  HWND target = s.keyboardGrab ? s.keyboardGrab : s.focus ? s.focus : s.active;
  if (!target || (!s.keyboardGrab && InputInternal::IsDisabledForInput(target))) return;
  bool alt = (s.async[VK_MENU] & 0x80) != 0;
  bool ctrl = (s.async[VK_CONTROL] & 0x80) != 0;
  // Alt held, or Alt or F10 itself, without Ctrl gives the WM_SYS messages.
  bool sys = !ctrl && (alt || generic == VK_MENU || generic == VK_F10);
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // lParam holds a repeat count of 1 and the scan code in bits 16 to 23, the extended bit 24 for
  // extended scan codes and right Ctrl or Alt, bit 29 while Alt is down, bit 30 for a repeat press
  // and every release, and bit 31 on release. E.g. a fresh press with scan code 0x1E gives
  // 0x001E0001.
  uint32_t lp = 1 | ((scanCode & 0xFF) << 16);
  if ((scanCode & 0x100) || specific == VK_RCONTROL || specific == VK_RMENU) lp |= 1u << 24;
  if (alt) lp |= 1u << 29;
  if (down ? wasDown : true) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  PostInput(s, target, message, generic, static_cast<LPARAM>(lp), specific);
}

void Text(HWND top, const std::string& utf8) {
  (void)top;
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  // Under a grab the characters go straight to the grabbing window, one WM_CHAR per wide
  // character, and any running composition is left as it is.
  if (s.keyboardGrab) {
    // The grabbing window sees the characters too; nothing is composed meanwhile.
    for (wchar_t c : WideFromUtf8(utf8)) PostInput(s, s.keyboardGrab, WM_CHAR, static_cast<WPARAM>(c), 1);
    return;
  }
  HWND target = s.focus ? s.focus : s.active;
  // Posted before the characters, so the window sees the composition end first, even when the
  // target is later found disabled.
  EndComposition(s, target);
  if (!target || InputInternal::IsDisabledForInput(target)) return;
  for (wchar_t c : WideFromUtf8(utf8)) PostInput(s, target, WM_CHAR, static_cast<WPARAM>(c), 1);
}

// An empty string ends the composition. The text is stored even when the target is missing or
// disabled, so GetComposition still reports it; only the first update sends
// WM_IME_STARTCOMPOSITION.
void Composition(HWND top, const std::string& utf8, int cursor) {
  (void)top;
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (s.keyboardGrab) return;
  HWND target = s.focus ? s.focus : s.active;
  if (utf8.empty()) {
    EndComposition(s, target);
    return;
  }
  ImeState& ime = Ime();
  bool starts;
  {
    std::lock_guard imeLock(ime.mutex);
    starts = !ime.composing;
    ime.composing = true;
    ime.text = WideFromUtf8(utf8);
    // The cursor is clamped into the text: cursor 9 on a 4-character text becomes 4, and -1
    // becomes 0.
    ime.cursor = std::clamp(cursor, 0, static_cast<int>(ime.text.size()));
  }
  if (!target || InputInternal::IsDisabledForInput(target)) return;
  if (starts) PostInput(s, target, WM_IME_STARTCOMPOSITION, 0, 0);
  PostInput(s, target, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
}

bool GetComposition(std::wstring& text, int& cursor) {
  ImeState& ime = Ime();
  std::lock_guard lock(ime.mutex);
  if (!ime.composing) return false;
  text = ime.text;
  cursor = ime.cursor;
  return true;
}

// A focus gain activates top only when the active window is neither top nor owned by it, so an
// active popup of top keeps activation; a loss deactivates only when the active window is top or
// owned by it.
void FocusChanged(HWND top, bool gained) {
  HWND active = GetActiveWindow();
  bool related = active && (active == top || OwnedBy(active, top));
  if (gained && !related)
    InputInternal::Activate(top, WA_ACTIVE);
  else if (!gained && related)
    InputInternal::Activate(nullptr, WA_INACTIVE);
}

void CloseRequest(HWND top) { PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

// Only the position changes and the size is kept; a position equal to the stored one sends
// nothing. WM_MOVE is sent after the registry lock is released.
void WindowMoved(HWND top, int x, int y) {
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(top);
    if (!w || (w->rect.left == x && w->rect.top == y)) return;
    w->rect = RECT{x, y, x + w->rect.right - w->rect.left, y + w->rect.bottom - w->rect.top};
  }
  SendMessage(top, WM_MOVE, 0, MAKELPARAM(x, y));
}

// WM_SIZE is sent first, then the whole window is invalidated so it repaints at the new size.
void WindowResized(HWND top, int width, int height) {
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(top);
    if (!w || (w->rect.right - w->rect.left == width && w->rect.bottom - w->rect.top == height))
      return;
    w->rect.right = w->rect.left + width;
    w->rect.bottom = w->rect.top + height;
  }
  SendMessage(top, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  InvalidateRect(top, nullptr, true);
}

POINT GetPointerPosition() {
  std::lock_guard lock(S().mutex);
  return S().pointer;
}

}  // namespace Input

namespace InputInternal {

// Clears each reference the input state holds to the window. When it was the active window,
// returns its owner if that is visible and not being destroyed, else null; the input lock is taken
// before the registry lock, in the stated order.
HWND ForgetWindow(HWND hwnd) {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.pointerWindow == hwnd) s.pointerWindow = nullptr;
  if (s.lastClickWindow == hwnd) s.lastClickWindow = nullptr;
  if (s.trackWindow == hwnd) EndTracking(s);
  if (s.moveWindow == hwnd) s.moveWindow = nullptr;
  if (s.keyboardGrab == hwnd) {
    s.keyboardGrab = nullptr;
    Backend::Get().SetKeyboardGrab(nullptr);
  }
  if (s.active != hwnd) return nullptr;
  s.active = nullptr;
  HWND owner = GetOwner(hwnd);
  std::lock_guard regLock(Reg().Lock());
  WindowData* o = Reg().Find(owner);
  return o && !o->destroying && (o->style & WS_VISIBLE) ? owner : nullptr;
}

// Keeps the retrieving thread's m_keyState, which GetKeyState reads, in step with the messages
// that thread has taken, so it reports the state as of the message being handled and not as of the
// device.
void OnMessageRetrieved(MessageQueue& queue, const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: {
      bool down = !(msg.lParam & (1u << 31));
      UINT key = msg.keyCode ? msg.keyCode : SpecificKey(static_cast<UINT>(msg.wParam));
      ApplyKey(queue.m_keyState, key, down, (msg.lParam & (1 << 30)) != 0);
      break;
    }
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL: {
      // The low word of a mouse message's wParam holds the MK_ flags, also for the wheel; each
      // button's down bit is copied and its toggle bit kept.
      WPARAM mk = LOWORD(msg.wParam);
      auto set = [&](UINT vk, bool on) {
        queue.m_keyState[vk] = static_cast<uint8_t>((queue.m_keyState[vk] & 1) | (on ? 0x80 : 0));
      };
      set(VK_LBUTTON, mk & MK_LBUTTON);
      set(VK_RBUTTON, mk & MK_RBUTTON);
      set(VK_MBUTTON, mk & MK_MBUTTON);
      break;
    }
    default:
      break;
  }
}

// Hover fires once: its flag is cleared, and tracking ends unless leave is still tracked. A timer
// for a window no longer tracked for hover returns false.
bool MakeHoverMessage(MSG& msg) {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (s.trackWindow != msg.hwnd || !(s.trackFlags & TME_HOVER)) return false;
  s.trackFlags &= ~TME_HOVER;
  if (!s.trackFlags) s.trackWindow = nullptr;
  msg.message = WM_MOUSEHOVER;
  msg.wParam = MouseFlags(s);
  msg.lParam = ClientLParam(msg.hwnd, s.pointer);
  msg.pt = s.pointer;
  return true;
}

// Recorded only while the left button is down, and on the root window; TrackMove starts the move
// once the drag threshold is passed.
void BeginMoveTracking(HWND hwnd, POINT screen) {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (!(s.async[VK_LBUTTON] & 0x80)) return;
  s.moveWindow = GetRootWindow(hwnd);
  s.moveStart = screen;
  s.moving = false;
}

// Windows that take no activation are refused. The new window is recorded first, then the pointer
// grab follows it; then the old window is deactivated and its popups without activation get an
// outside press; then focus in another root is dropped; last the new window is activated with the
// old one in lParam.
void Activate(HWND hwnd, WPARAM how) {
  if (hwnd && TakesNoActivation(hwnd)) return;
  HWND old, focus;
  {
    std::lock_guard lock(S().mutex);
    old = S().active;
    if (old == hwnd) return;
    S().active = hwnd;
    focus = S().focus;
  }
  UpdatePointerGrab();
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    SendOutsidePress(WindowsWithoutActivation(nullptr, old), 1);
  }
  // SetFocus(nullptr) sends WM_KILLFOCUS to the focused window, so it loses focus before the new
  // root is activated.
  if (focus && (!hwnd || GetRootWindow(focus) != hwnd)) SetFocus(nullptr);
  if (hwnd && IsWindow(hwnd)) {
    SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
    SendMessage(hwnd, WM_ACTIVATE, how, reinterpret_cast<LPARAM>(old));
  }
}

// Activate calls this after each change; a null grab releases any grab held before.
void UpdatePointerGrab() {
  HWND active = GetActiveWindow();
  bool ownedPopup = false;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(active);
    // Only a popup that closes on a press outside it (a menu, a drop-down) grabs: a modal
    // dialog keeps the pointer free for other programs and the window manager.
    ownedPopup = w && !w->parent && w->owner && (w->style & WS_POPUP) && !w->destroying &&
                 w->outsidePress != OutsidePress::Activate;
  }
  Backend::Get().SetPointerGrab(ownedPopup ? active : nullptr);
}

// Only the holder can drop the grab: a release from another window, or with null, does nothing.
void DropKeyboardGrab(HWND hwnd) {
  {
    InputState& s = S();
    std::lock_guard lock(s.mutex);
    if (!hwnd || s.keyboardGrab != hwnd) return;
    s.keyboardGrab = nullptr;
  }
  Backend::Get().SetKeyboardGrab(nullptr);
}

// Disabled when the window or any parent up to its root has WS_DISABLED; a window not in the
// registry, or one whose parent is missing from it, also counts as disabled.
bool IsDisabledForInput(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  for (WindowData* w = Reg().Find(hwnd); w; w = w->parent ? Reg().Find(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return true;
    if (!w->parent) return false;
  }
  return true;
}

}  // namespace InputInternal

// Returns the previous holder; it learns of the loss, with the new holder in lParam, after the
// lock is dropped. Setting the same window again sends nothing.
HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().capture;
    S().capture = hwnd;
  }
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

bool ReleaseCapture() {
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().capture;
    S().capture = nullptr;
  }
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND GetCapture() {
  std::lock_guard lock(S().mutex);
  return S().capture;
}

// Focusing a window first activates its root; a root without activation refuses the focus and null
// is returned. WM_KILLFOCUS reaches the old window before WM_SETFOCUS reaches the new one, each
// naming the other, and refocusing the same window sends nothing.
HWND SetFocus(HWND hwnd) {
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (hwnd) {
    HWND root = GetRootWindow(hwnd);
    if (TakesNoActivation(root)) return nullptr;  // never takes the focus
    if (GetActiveWindow() != root) InputInternal::Activate(root, WA_ACTIVE);
  }
  HWND old;
  {
    std::lock_guard lock(S().mutex);
    old = S().focus;
    if (old == hwnd) return old;
    S().focus = hwnd;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard lock(S().mutex);
  return S().focus;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = GetActiveWindow();
  InputInternal::Activate(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  std::lock_guard lock(S().mutex);
  return S().active;
}

// Raises the root in the registry's order under its lock, then natively, then activates it.
bool SetForegroundWindow(HWND hwnd) {
  HWND root = GetRootWindow(hwnd);
  if (!root) return false;
  {
    std::lock_guard lock(Reg().Lock());
    Reg().RaiseTopLevel(root);
  }
  Backend::Get().RaiseNative(root);
  InputInternal::Activate(root, WA_ACTIVE);
  return true;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Only one window is tracked at a time: tracking a different window ends the previous one. A
// cancel clears only the named flags and only for the tracked window; hover restarts from the
// current pointer.
bool TrackMouseEvent(HWND hwnd, DWORD flags, DWORD hoverTimeMs) {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  if (flags & TME_CANCEL) {
    if (s.trackWindow == hwnd) {
      s.trackFlags &= ~(flags & (TME_HOVER | TME_LEAVE));
      if (!s.trackFlags) EndTracking(s);
    }
    return true;
  }
  if (!IsWindow(hwnd)) return false;
  if (s.pointerWindow != hwnd) {
    // The pointer is already elsewhere: the leave is due at once.
    if (flags & TME_LEAVE) PostInput(s, hwnd, WM_MOUSELEAVE, 0, 0);
    return true;
  }
  if (s.trackWindow != hwnd) EndTracking(s);
  s.trackWindow = hwnd;
  s.trackFlags |= flags & (TME_HOVER | TME_LEAVE);
  if (flags & TME_HOVER) {
    s.hoverTime = hoverTimeMs == HOVER_DEFAULT ? kHoverTimeMs : hoverTimeMs;
    s.hoverOrigin = s.pointer;
    TimerThread::Get().ScheduleWindowTimer(hwnd, kHoverTimerId, s.hoverTime, true);
  }
  return true;
}

// Reads the calling thread's queue view, 0 on a thread without a queue; 0x8000 means down and bit
// 0 toggled.
short GetKeyState(int vk) {
  MessageQueue* q = MessageQueue::CurrentOrNull();
  if (!q) return 0;
  uint8_t st = q->m_keyState[vk & 0xFF];
  return static_cast<short>(((st & 0x80) ? 0x8000 : 0) | (st & 0x01));
}

short GetAsyncKeyState(int vk) {
  std::lock_guard lock(S().mutex);
  uint8_t st = S().async[vk & 0xFF];
  return static_cast<short>(((st & 0x80) ? 0x8000 : 0) | (st & 0x01));
}

// Hidden, minimized or unknown windows are refused. The grab is recorded before the backend is
// asked, and the result is the backend's answer.
bool SetKeyboardGrab(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
  {
    InputState& s = S();
    std::lock_guard lock(s.mutex);
    s.keyboardGrab = hwnd;
  }
  return Backend::Get().SetKeyboardGrab(hwnd);
}

void ReleaseKeyboardGrab(HWND hwnd) { InputInternal::DropKeyboardGrab(hwnd); }

HWND GetKeyboardGrab() {
  InputState& s = S();
  std::lock_guard lock(s.mutex);
  return s.keyboardGrab;
}

void SetCursor(CursorId cursor) { Backend::Get().SetCursor(cursor); }
void StartTextInput(HWND hwnd, const RECT& rect) { Backend::Get().StartTextInput(hwnd, rect); }
void StopTextInput() { Backend::Get().StopTextInput(); }

}  // namespace VexUI::Port
