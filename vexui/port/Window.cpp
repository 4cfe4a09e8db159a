// Window classes, creation and destruction, showing, geometry, properties, painting and
// timers of the platform layer.
#include "vexui/port/Window.h"

#include <algorithm>

#include "vexui/port/EditControl.h"
#include "vexui/port/InputInternal.h"
#include "vexui/port/MessageQueue.h"
#include "vexui/port/Surface.h"
#include "vexui/port/TimerThread.h"
#include "vexui/port/Tooltip.h"
#include "vexui/port/WindowRegistry.h"

namespace VexUI::Port {

namespace {

// Shorthand for the process-wide registry; every lookup of WindowData below is made while
// Reg().Lock() is held.
WindowRegistry& Reg() { return WindowRegistry::Get(); }

// The layer draws no frame, so the client rectangle is the window's size placed at 0,0; for
// example rect {100,50,400,250} gives {0,0,300,200}.
RECT ClientRectOf(const WindowData& w) {
  return RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top};
}

// Compares with the thread recorded by CreateWindowEx; DestroyWindow refuses a window of another
// thread with this.
bool IsOnOwnThread(const WindowData& w) { return w.thread == std::this_thread::get_id(); }

// Owned popups are override-redirect windows that the window manager never sees.
NativeWindowInfo NativeInfo(const WindowData& w) {
  NativeWindowInfo info;
  info.screenRect = w.rect;
  // A native popup needs both WS_POPUP and an owner; an unowned WS_POPUP window gets an ordinary
  // top-level native window.
  info.popup = (w.style & WS_POPUP) && w.owner;
  info.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
  // All bits of the WS_CAPTION mask must be set for the native window to be decorated.
  info.decorated = (w.style & WS_CAPTION) == WS_CAPTION;
  info.noActivate = (w.exStyle & WS_EX_NOACTIVATE) != 0;
  info.title = w.text;
  return info;
}

ATOM AddClass(const WNDCLASS& cls, bool system) {
  // No atom (0) for a null or empty class name or a missing procedure; this is checked before the
  // lock is taken.
  if (!cls.lpszClassName || !*cls.lpszClassName || !cls.lpfnWndProc) return 0;
  std::lock_guard lock(Reg().Lock());
  return Reg().AddClass(ClassData{cls.lpszClassName, cls.style, cls.lpfnWndProc, cls.hInstance},
                        system);
}

// The system classes the toolkit superclasses. "Static" and "Button" behave as the default
// procedure; the editor and the tooltip have their own.
LRESULT SystemClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void EnsureSystemClasses() {
  // A function-local static is initialised once even with concurrent callers, so the four system
  // classes are registered exactly once, before the first lookup made by any public entry point.
  static const bool done = [] {
    static const struct {
      const wchar_t* name;
      WNDPROC proc;
    } kSystemClasses[] = {{L"Edit", EditControl::Proc},
                          {L"Static", SystemClassProc},
                          {L"Button", SystemClassProc},
                          {L"tooltips_class32", TooltipProc}};
    for (const auto& [name, proc] : kSystemClasses) {
      WNDCLASS cls;
      cls.lpszClassName = name;
      cls.lpfnWndProc = proc;
      // Every system class gets CS_DBLCLKS, so with Win32 semantics its windows receive
      // double-click messages.
      cls.style = CS_DBLCLKS;
      AddClass(cls, true);
    }
    return true;
  }();
  (void)done;
}

// The native window is made at most once: the flag is set under the lock before the backend call,
// so a repeated call returns early. Child windows never get one.
void EnsureNative(HWND hwnd) {
  NativeWindowInfo info;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w || w->native || w->parent) return;
    w->native = true;
    info = NativeInfo(*w);
  }
  // Called outside the registry lock, with the snapshot taken above.
  Backend::Get().CreateNative(hwnd, info);
  Surface* icon = nullptr;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // An icon kept by an earlier SetWindowIcon, before any native window existed, is handed over
    // now.
    if (w && w->icon.IsValid()) icon = &w->icon;
  }
  // The icon belongs to the window's thread, which is this one.
  if (icon) Backend::Get().SetIcon(hwnd, *icon);
}

// Brings a top-level window's native window in line with the window: created when the
// window is first shown with a size, placed, and shown only while the window is visible,
// not minimised and not empty (X has no zero-size windows, so a window created with an
// empty rectangle stays unmapped until a move gives it a size). `force` shows or hides it
// also when the layer believes it already is (ShowWindow re-states it to the backend).
void SyncNative(HWND hwnd, bool force) {
  bool create, map, had, wasMapped;
  RECT rect;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w || w->parent) return;
    // A native window is needed only for a visible window with a non-empty rectangle; mapping also
    // needs it not minimised. For example, a visible minimised window gets a native window that
    // stays unmapped.
    create = (w->style & WS_VISIBLE) && !IsRectEmpty(w->rect);
    map = create && !(w->style & WS_MINIMIZE);
    had = w->native;
    wasMapped = w->mapped;
    // The new mapped state is recorded before the backend calls, so the next call compares against
    // it.
    w->mapped = map;
    rect = w->rect;
  }
  if (create) EnsureNative(hwnd);
  // A window that never had a native window and still needs none is left alone; one that had one
  // keeps being moved and hidden.
  if (!had && !create) return;
  // An empty rectangle is never passed to the backend.
  if (!IsRectEmpty(rect)) Backend::Get().MoveNative(hwnd, rect);
  if (force || map != wasMapped) Backend::Get().ShowNative(hwnd, map);
}

// A hidden window that still holds the keyboard focus (itself or one of its children)
// gives it to its parent, a popup to its owner, as on Windows: the focus window learns of
// the loss (WM_KILLFOCUS) when it is already hidden, so a handler of that message that asks
// finds it hidden.
void MoveFocusOutOf(HWND hwnd) {
  // Walks up the parent chain from the focus window; if hwnd is neither the focus window nor one
  // of its ancestors, the focus stays where it is.
  HWND focus = GetFocus(), to = nullptr;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(focus);
    while (w && w->hwnd != hwnd) w = w->parent ? Reg().Find(w->parent) : nullptr;
    if (!w) return;
    // The focus goes to hwnd's parent when it is a child, else to its owner.
    to = w->parent ? w->parent : w->owner;
  }
  // No focus at all when that target is missing or hidden.
  SetFocus(to && IsWindowVisible(to) ? to : nullptr);
}

void ComposeChildren(WindowData& parent, POINT offset, Surface& frame, const RECT& dirty) {
  // Children are drawn in list order, so later siblings cover earlier ones; SetWindowPos puts
  // HWND_BOTTOM children at the front of the list.
  for (HWND c : parent.children) {
    WindowData* child = Reg().Find(c);
    if (!child || !(child->style & WS_VISIBLE) || !child->surface.IsValid()) continue;
    POINT at{offset.x + child->rect.left, offset.y + child->rect.top};
    // The copied area is the dirty rectangle clipped to the child's surface at its position in the
    // frame.
    RECT area = IntersectRect(
        dirty, RECT{at.x, at.y, at.x + child->surface.Width(), at.y + child->surface.Height()});
    if (IsRectEmpty(area)) continue;
    // The source offset is the area relative to the child's origin. For example, a child at
    // (10,20) with a 50x30 surface and dirty {0,0,40,40} gives area {10,20,40,40}, and 30x20
    // pixels are copied from the child's (0,0) to (10,20).
    frame.CopyFrom(child->surface, area.left - at.x, area.top - at.y, area.left, area.top,
                   area.right - area.left, area.bottom - area.top);
    // Grandchildren are drawn after their parent's pixels, so they appear over it; `at` is the
    // child's position in the root's frame.
    ComposeChildren(*child, at, frame, dirty);
  }
}

}  // namespace

ATOM RegisterClass(const WNDCLASS& cls) {
  // The system classes are added first, so they exist before any application class.
  EnsureSystemClasses();
  return AddClass(cls, false);
}

ATOM RegisterSystemClass(const WNDCLASS& cls) {
  EnsureSystemClasses();
  return AddClass(cls, true);
}

bool UnregisterClass(const wchar_t* name) {
  std::lock_guard lock(Reg().Lock());
  // A null name gives false.
  return name && Reg().RemoveClass(name);
}

bool GetClassInfo(const wchar_t* name, WNDCLASS& out) {
  EnsureSystemClasses();
  if (!name) return false;
  std::lock_guard lock(Reg().Lock());
  auto cls = Reg().FindClass(name, false);
  if (!cls) return false;
  out.style = cls->style;
  out.lpfnWndProc = cls->proc;
  out.hInstance = cls->instance;
  out.lpszClassName = cls->name.c_str();  // stays valid while the class is registered
  return true;
}

UINT GetClassStyle(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  // 0 for an unknown window or one without a class.
  return w && w->cls ? w->cls->style : 0;
}

HWND CreateWindowEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, void* menu,
                    void* instance, void* param) {
  EnsureSystemClasses();
  if (!className) return nullptr;
  auto data = std::make_unique<WindowData>();
  data->queue = MessageQueue::ForThisThread();
  data->thread = std::this_thread::get_id();
  // WS_VISIBLE is stripped here. The window becomes visible only through the ShowWindow at the
  // end, after WM_CREATE, so WM_SHOWWINDOW and activation happen as for a later show.
  data->style = style & ~WS_VISIBLE;
  data->exStyle = exStyle;
  // Negative sizes are clamped to 0. For example, width -5 gives an empty rectangle, and such a
  // top-level window stays unmapped until a move gives it a size.
  data->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  // Kept for SW_RESTORE after a maximise.
  data->restoreRect = data->rect;
  HWND hwnd;
  {
    std::lock_guard lock(Reg().Lock());
    data->cls = Reg().FindClass(className, false);
    // The early returns drop the unique_ptr, so nothing is left registered.
    if (!data->cls) return nullptr;
    data->proc = data->cls->proc;
    if (parent && !Reg().Find(parent)) return nullptr;
    if (style & WS_CHILD) {
      if (!parent) return nullptr;
      data->parent = parent;
    } else if (parent) {
      // The owner is the root of the given parent, so a popup created with a child window as
      // parent is owned by that child's top-level window.
      data->owner = Reg().Root(parent);
    }
    hwnd = Reg().Add(std::move(data));
    WindowData* w = Reg().Find(hwnd);
    // A new child goes to the end of its parent's list, on top of its siblings; a new top-level
    // window is raised.
    if (w->parent)
      Reg().Find(w->parent)->children.push_back(hwnd);
    else
      Reg().RaiseTopLevel(hwnd);
  }
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = style;
  cs.lpszName = title;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A WM_NCCREATE result of 0 or a WM_CREATE result of -1 fails creation, and the half-made window
  // is destroyed with its usual messages.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may have destroyed the window during creation.
  if (!IsWindow(hwnd)) return nullptr;
  // WM_SIZE carries the clamped size, while the CREATESTRUCT above carries the requested size as
  // given.
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(std::max(width, 0), std::max(height, 0)));
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  // ShowWindow's handlers may also have destroyed the window.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

bool DestroyWindow(HWND hwnd) {
  std::vector<HWND> owned, children;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // The destroying flag makes a nested call for the same window return false, for example one
    // made from its WM_DESTROY handler or through the owned-window loop.
    if (!w || w->destroying || !IsOnOwnThread(*w)) return false;
    w->destroying = true;
    owned = Reg().OwnedBy(hwnd);
  }
  // Read before any teardown, to decide later whether the parent must repaint the area the window
  // covered.
  bool wasVisible = IsWindowVisible(hwnd);
  // Order: WM_DESTROY to the window, then owned windows, then children, then WM_NCDESTROY last.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  // Owned windows go with their owner, children with their parent.
  for (HWND o : owned) DestroyWindow(o);
  {
    std::lock_guard lock(Reg().Lock());
    // The child list is read again after WM_DESTROY, since its handlers may have changed it.
    if (WindowData* w = Reg().Find(hwnd)) children = w->children;
  }
  for (HWND c : children) DestroyWindow(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  // When a window is returned here, it is activated at the end, after the registry no longer knows
  // hwnd.
  HWND successor = InputInternal::ForgetWindow(hwnd);
  // Timers are cancelled before the window is removed from the registry.
  TimerThread::Get().CancelWindowTimers(hwnd);
  std::shared_ptr<MessageQueue> queue;
  bool native = false;
  HWND parent = nullptr;
  RECT rect;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // False when a handler already removed the window.
    if (!w) return false;
    queue = w->queue;
    native = w->native;
    parent = w->parent;
    rect = w->rect;
    // The window is unlinked from its parent's list, so composition and hit testing no longer see
    // it.
    if (WindowData* p = parent ? Reg().Find(parent) : nullptr) std::erase(p->children, hwnd);
    Reg().Remove(hwnd);
  }
  // After removal no new send can be queued for the window, so completing the waiting ones
  // with 0 here is final.
  queue->ForgetWindow(hwnd);
  // The native window goes only after the registry entry, outside the lock.
  if (native) Backend::Get().DestroyNative(hwnd);
  // rect is in the parent's client coordinates, the area the child covered.
  if (parent && wasVisible) InvalidateRect(parent, &rect, true);
  if (successor)
    InputInternal::Activate(successor, WA_ACTIVE);
  else
    InputInternal::UpdatePointerGrab();
  return true;
}

bool IsWindow(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  return Reg().Find(hwnd) != nullptr;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  return w ? (w->parent ? w->parent : w->owner) : nullptr;
}

HWND GetOwner(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  return w ? w->owner : nullptr;
}

HWND GetRootWindow(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  return Reg().Root(hwnd);
}

bool ShowWindow(HWND hwnd, int cmd) {
  bool wasVisible, nowVisible, activate, sized = false, isChild, nowMin;
  WPARAM sizeType = SIZE_RESTORED;
  RECT newRect;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return false;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    bool wasMin = (w->style & WS_MINIMIZE) != 0;
    bool wasMax = (w->style & WS_MAXIMIZE) != 0;
    isChild = w->parent != nullptr;
    RECT before = w->rect;
    switch (cmd) {
      case SW_HIDE:
        w->style &= ~WS_VISIBLE;
        break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
        // Minimising keeps the rectangle; a WM_SIZE is due only when the window was not already
        // minimised.
        w->style |= WS_VISIBLE | WS_MINIMIZE;
        sizeType = SIZE_MINIMIZED;
        sized = !wasMin;
        break;
      case SW_MAXIMIZE:
        // Only a top-level window moves: it remembers its rectangle and fills the work area of the
        // monitor under its top-left corner. A child keeps its rectangle and only gets the flag.
        if (!wasMax && !isChild) {
          w->restoreRect = w->rect;
          w->rect = Backend::Get().GetWorkArea(POINT{w->rect.left, w->rect.top});
        }
        w->style = (w->style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
        sizeType = SIZE_MAXIMIZED;
        // A WM_SIZE is due on the first maximise, or when leaving a minimised state into the
        // maximised one.
        sized = !wasMax || wasMin;
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        // Restoring a minimised window keeps WS_MAXIMIZE, so a maximised window that was minimised
        // comes back maximised with SIZE_MAXIMIZED.
        if (wasMin) {
          w->style &= ~WS_MINIMIZE;
          sized = true;
          sizeType = wasMax ? SIZE_MAXIMIZED : SIZE_RESTORED;
        } else if (wasMax) {
          w->style &= ~WS_MAXIMIZE;
          w->rect = w->restoreRect;
          sized = true;
        }
        w->style |= WS_VISIBLE;
        break;
      default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
        w->style |= WS_VISIBLE;
        break;
    }
    nowVisible = (w->style & WS_VISIBLE) != 0;
    nowMin = (w->style & WS_MINIMIZE) != 0;
    // Any change of the rectangle, even of position only, also sends WM_SIZE.
    sized = sized || !(before == w->rect);
    newRect = w->rect;
    // Only a visible top-level window without WS_EX_NOACTIVATE is activated, and only by a command
    // not in this list; SW_SHOWMINIMIZED does activate.
    activate = !isChild && nowVisible && !(w->exStyle & WS_EX_NOACTIVATE) &&
               cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
               cmd != SW_MINIMIZE;
    // Showing a top-level window raises it in the registry's stacking order.
    if (nowVisible && !isChild) Reg().RaiseTopLevel(hwnd);
  }
  // X drops the grab of an unmapped window; the grab ends here before the window hears of it.
  if (!nowVisible || nowMin) InputInternal::DropKeyboardGrab(hwnd);
  // WM_SHOWWINDOW is sent only when visibility changes.
  if (wasVisible != nowVisible) SendMessage(hwnd, WM_SHOWWINDOW, nowVisible, 0);
  // force re-states the mapping to the backend even when the layer thinks nothing changed.
  if (!isChild) SyncNative(hwnd, true);
  if (sized)
    SendMessage(hwnd, WM_SIZE, sizeType,
                MAKELPARAM(newRect.right - newRect.left, newRect.bottom - newRect.top));
  // A visible, non-minimised window repaints fully after every ShowWindow call.
  if (nowVisible && !nowMin) InvalidateRect(hwnd, nullptr, true);
  if (!nowVisible && wasVisible) {
    if (isChild) {
      HWND p = GetParent(hwnd);
      RECT r = newRect;
      InvalidateRect(p, &r, true);
    } else if (GetActiveWindow() == hwnd) {
      HWND owner = GetOwner(hwnd);
      InputInternal::Activate(owner && IsWindowVisible(owner) ? owner : nullptr, WA_ACTIVE);
    }
    // Runs after the activation change, so the focus holder learns of the loss only once it is
    // already hidden.
    MoveFocusOutOf(hwnd);
  }
  if (activate) InputInternal::Activate(hwnd, WA_ACTIVE);
  // Returns whether the window was visible before, not whether the call succeeded.
  return wasVisible;
}

bool IsWindowVisible(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  // Walks up the parent chain only; an owner's visibility does not count. An unknown handle gives
  // false.
  for (WindowData* w = Reg().Find(hwnd); w; w = w->parent ? Reg().Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
  }
  return false;
}

// An unknown window reads as style 0, so both functions give false.
bool IsIconic(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0; }
bool IsZoomed(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & WS_MAXIMIZE) != 0; }

bool EnableWindow(HWND hwnd, bool enable) {
  bool wasDisabled;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return false;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  // A window being disabled loses the capture.
  if (!enable && GetCapture() == hwnd) ReleaseCapture();
  // WM_ENABLE is sent only on a real change: for example, enabling a disabled window gives
  // wasDisabled == enable == true. SendNotifyMessage lets this run from any thread without
  // waiting.
  if (wasDisabled == enable) SendNotifyMessage(hwnd, WM_ENABLE, enable, 0);
  return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

intptr_t GetWindowLong(HWND hwnd, int index) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<intptr_t>(w->style);
    case GWL_EXSTYLE: return static_cast<intptr_t>(w->exStyle);
    case GWL_USERDATA: return w->userData;
    case GWL_WNDPROC: return reinterpret_cast<intptr_t>(w->proc);
    // Unknown indexes, and unknown windows, read as 0.
    default: return 0;
  }
}

intptr_t SetWindowLong(HWND hwnd, int index, intptr_t value) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return 0;
  intptr_t old = 0;
  switch (index) {
    case GWL_STYLE:
      old = static_cast<intptr_t>(w->style);
      // Visibility changes only through ShowWindow, as it needs its messages.
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
      break;
    case GWL_EXSTYLE:
      old = static_cast<intptr_t>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      break;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWL_WNDPROC:
      old = reinterpret_cast<intptr_t>(w->proc);
      // A zero value leaves the procedure unchanged, but the old one is still returned.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    default:
      break;
  }
  return old;
}

bool SetProp(HWND hwnd, const std::wstring& name, void* value) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  // Setting a name that already exists replaces its value.
  w->props[name] = value;
  return true;
}

void* GetProp(HWND hwnd, const std::wstring& name) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  // A property stored as nullptr reads the same as a missing one.
  return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, const std::wstring& name) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  constexpr UINT kNoChange = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if ((flags & SWP_FRAMECHANGED) && (flags & kNoChange) == kNoChange &&
      !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    return IsWindow(hwnd);  // only the frame, which the layer does not draw
  WINDOWPOS pos;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return false;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    // Fields the flags keep are filled from the current rectangle, so the WM_WINDOWPOSCHANGING
    // handler sees complete values; new sizes are clamped at 0.
    pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->rect.right - w->rect.left : std::max(cx, 0);
    pos.cy = (flags & SWP_NOSIZE) ? w->rect.bottom - w->rect.top : std::max(cy, 0);
    pos.flags = flags;
  }
  // The handler may edit pos; the values read afterwards are the ones applied.
  SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  bool moved, sized, isChild;
  RECT oldRect, newRect;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // The handler may have destroyed the window.
    if (!w) return false;
    oldRect = w->rect;
    w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    newRect = w->rect;
    moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
    sized = (oldRect.right - oldRect.left) != pos.cx || (oldRect.bottom - oldRect.top) != pos.cy;
    isChild = w->parent != nullptr;
    if (!(flags & SWP_NOZORDER)) {
      // Among children, HWND_BOTTOM moves the window to the front of the list (drawn first, under
      // its siblings); any other insertAfter value moves it to the end, on top.
      if (isChild) {
        auto& siblings = Reg().Find(w->parent)->children;
        std::erase(siblings, hwnd);
        if (insertAfter == HWND_BOTTOM)
          siblings.insert(siblings.begin(), hwnd);
        else
          siblings.push_back(hwnd);
      } else if (insertAfter != HWND_BOTTOM) {
        Reg().RaiseTopLevel(hwnd);
      }
    }
    // The flags sent with WM_WINDOWPOSCHANGED report only what actually changed.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
  }
  if (!isChild) {
    // This may create and map the native window when the move first gives it a size.
    SyncNative(hwnd, false);
    if (!(flags & SWP_NOZORDER) && insertAfter != HWND_BOTTOM) Backend::Get().RaiseNative(hwnd);
  }
  // Visibility changes come after the move, so the window is shown at its new place.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  // A resize repaints the window itself; a moved or resized child also makes its parent repaint
  // both the old and the new area.
  if (!(flags & SWP_NOREDRAW) && (moved || sized)) {
    if (sized) InvalidateRect(hwnd, nullptr, true);
    if (isChild) {
      HWND p = GetParent(hwnd);
      InvalidateRect(p, &oldRect, true);
      InvalidateRect(p, &newRect, true);
    }
  }
  return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
  // Never changes z-order or activation; repaint false suppresses all invalidation.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool GetWindowRect(HWND hwnd, RECT& rect) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  POINT o = Reg().ClientOrigin(hwnd);
  // ClientOrigin gives the screen position, and with no frame the window and client sizes match.
  // For example, origin (200,100) and rect {0,0,300,150} give {200,100,500,250}.
  rect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return true;
}

bool GetClientRect(HWND hwnd, RECT& rect) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  rect = ClientRectOf(*w);
  return true;
}

bool ClientToScreen(HWND hwnd, POINT& point) {
  std::lock_guard lock(Reg().Lock());
  if (!Reg().Find(hwnd)) return false;
  POINT o = Reg().ClientOrigin(hwnd);
  point.x += o.x;
  point.y += o.y;
  return true;
}

bool ScreenToClient(HWND hwnd, POINT& point) {
  std::lock_guard lock(Reg().Lock());
  if (!Reg().Find(hwnd)) return false;
  POINT o = Reg().ClientOrigin(hwnd);
  point.x -= o.x;
  point.y -= o.y;
  return true;
}

bool SetWindowText(HWND hwnd, const std::wstring& text) {
  if (!IsWindow(hwnd)) return false;
  // The text goes through the window's own WM_SETTEXT handling. A native window created later
  // takes w->text as its title from NativeInfo.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  bool native;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    native = w && w->native;
  }
  if (native) Backend::Get().SetTitle(hwnd, text);
  return true;
}

std::wstring GetWindowText(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  return w ? w->text : std::wstring();
}

int GetWindowTextLength(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  // -1 keeps a missing window apart from an empty text.
  return w ? static_cast<int>(w->text.size()) : -1;
}

RECT GetWorkArea(POINT screen) { return Backend::Get().GetWorkArea(screen); }

RECT GetWorkAreaOfWindow(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, r);
  // The centre uses integer division; for example, {0,0,801,600} gives the point (400,300).
  return GetWorkArea(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

HWND WindowFromPoint(POINT screen) {
  std::lock_guard lock(Reg().Lock());
  auto tops = Reg().TopLevels();
  // Top-level windows are scanned from the end of the list, so the first hit is the topmost;
  // hidden and minimised ones are skipped.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowData* w = Reg().Find(*it);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !PtInRect(w->rect, screen))
      continue;
    // The point is converted to the top-level window's coordinates for the child search.
    POINT p{screen.x - w->rect.left, screen.y - w->rect.top};
    return Reg().DeepestVisibleChild(w, p)->hwnd;
  }
  return nullptr;
}

HWND FindWindow(const wchar_t* className, const wchar_t* title) {
  std::lock_guard lock(Reg().Lock());
  auto tops = Reg().TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    WindowData* w = Reg().Find(*it);
    // Windows in the middle of DestroyWindow are never found.
    if (!w || w->destroying) continue;
    if (className && (!w->cls || w->cls->name != className)) continue;
    if (title && w->text != title) continue;
    return w->hwnd;
  }
  return nullptr;
}

bool SetOutsidePress(HWND popup, OutsidePress rule) {
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(popup);
    if (!w) return false;
    w->outsidePress = rule;
  }
  // The rule decides whether an active popup grabs the pointer.
  InputInternal::UpdatePointerGrab();
  return true;
}

OutsidePress GetOutsidePress(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  // An unknown window reads as Activate, every window's rule.
  return w ? w->outsidePress : OutsidePress::Activate;
}

// The erase flag is ignored.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  // The rectangle is clipped to the client area; for example, {-10,-10,50,50} on a 100x100 window
  // becomes {0,0,50,50}, and one fully outside changes nothing.
  RECT r = rect ? IntersectRect(*rect, ClientRectOf(*w)) : ClientRectOf(*w);
  if (IsRectEmpty(r)) return true;
  // The region grows as one bounding rectangle.
  w->update = UnionRect(w->update, r);
  // A hidden window keeps its update region without a pending WM_PAINT.
  if (w->style & WS_VISIBLE) w->queue->MarkPaint(hwnd);
  return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  // The region is kept as one rectangle, so a partial validation cannot shrink it.
  if (!rect || UnionRect(*rect, w->update) == *rect) {
    w->update = RECT{};
    w->queue->RemovePaint(hwnd);
  }
  return true;
}

bool GetUpdateRect(HWND hwnd, RECT& rect) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return false;
  rect = w->update;
  return !IsRectEmpty(rect);
}

Surface* GetWindowSurface(HWND hwnd) {
  std::lock_guard lock(Reg().Lock());
  WindowData* w = Reg().Find(hwnd);
  if (!w) return nullptr;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  // The surface is resized to the window's current size on each request.
  if (w->surface.Width() != width || w->surface.Height() != height) w->surface.Resize(width, height);
  return &w->surface;
}

void PresentWindow(HWND hwnd, const RECT& dirty) {
  HWND root;
  RECT rootDirty;
  Surface* frame = nullptr;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return;
    root = Reg().Root(hwnd);
    POINT o = Reg().ClientOrigin(hwnd), ro = Reg().ClientOrigin(root);
    // The dirty rectangle is converted from hwnd's client coordinates to the root's. For example,
    // a child origin (110,70) and a root origin (100,50) turn {0,0,10,10} into {10,20,20,30}.
    rootDirty = RECT{dirty.left + o.x - ro.x, dirty.top + o.y - ro.y, dirty.right + o.x - ro.x,
                     dirty.bottom + o.y - ro.y};
    WindowData* r = Reg().Find(root);
    // Nothing is shown until the root has a native window and is visible.
    if (!r->native || !(r->style & WS_VISIBLE)) return;
    int width = r->rect.right - r->rect.left, height = r->rect.bottom - r->rect.top;
    if (r->frame.Width() != width || r->frame.Height() != height) r->frame.Resize(width, height);
    rootDirty = IntersectRect(rootDirty, RECT{0, 0, width, height});
    if (IsRectEmpty(rootDirty)) return;
    // The root's own pixels go first, then its children on top, each only inside rootDirty.
    if (r->surface.IsValid())
      r->frame.CopyFrom(r->surface, rootDirty.left, rootDirty.top, rootDirty.left, rootDirty.top,
                        rootDirty.right - rootDirty.left, rootDirty.bottom - rootDirty.top);
    ComposeChildren(*r, POINT{}, r->frame, rootDirty);
    frame = &r->frame;
  }
  // The frame belongs to the window's thread, which is this one, so it stays valid here.
  Backend::Get().Present(root, *frame, rootDirty);
}

void SetWindowIcon(HWND hwnd, const Surface& icon) {
  bool native = false;
  Surface* kept = nullptr;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // Child windows get no icon.
    if (!w || w->parent) return;
    w->icon.Resize(icon.Width(), icon.Height());
    // The copy is owned by the window, so the caller's surface need not outlive the call.
    w->icon.CopyFrom(icon, 0, 0, 0, 0, icon.Width(), icon.Height());
    native = w->native;
    kept = &w->icon;
  }
  if (native) Backend::Get().SetIcon(hwnd, *kept);
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT periodMs, TIMERPROC callback) {
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    if (!w) return 0;
    // Setting an existing id replaces its period and callback.
    w->timers[id] = WindowTimer{periodMs, callback};
  }
  // A period of 0 is scheduled as 1 ms.
  TimerThread::Get().ScheduleWindowTimer(hwnd, id, std::max<UINT>(periodMs, 1), false);
  return id ? id : 1;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
  std::shared_ptr<MessageQueue> queue;
  {
    std::lock_guard lock(Reg().Lock());
    WindowData* w = Reg().Find(hwnd);
    // False when the window or the timer is unknown.
    if (!w || !w->timers.erase(id)) return false;
    queue = w->queue;
  }
  TimerThread::Get().CancelWindowTimer(hwnd, id);
  // A WM_TIMER already queued is also removed, so none arrives after KillTimer returns.
  queue->RemoveTimer(hwnd, id);
  return true;
}

}  // namespace VexUI::Port
