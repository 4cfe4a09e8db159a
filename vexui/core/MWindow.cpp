// MWindow: class registration, creation, the window procedure and the modal loop.
#include "vexui/core/MWindow.h"

#include <algorithm>
#include <memory>

#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"

namespace VexUI {

namespace {
const wchar_t kControlProp[] = L"Control";
}

// m_oldWndProc starts as the default procedure, so CallPrevious on a window of a class from
// RegisterWindowClass falls back to default handling; RegisterSuperClass replaces it with the
// system class's procedure.
MWindow::MWindow() : m_oldWndProc(Port::DefWindowProc) {}

// Both bindings are cleared before the window is destroyed, so the messages that DestroyWindow
// sends, WM_NCDESTROY among them, find no object in Route and go to the default procedure instead
// of reaching a half-destroyed object.
MWindow::~MWindow() {
  if (Port::IsWindow(m_hWnd)) {
    // The object is going: the window must not route to it any more.
    Port::SetWindowLong(m_hWnd, GWL_USERDATA, 0);
    Port::RemoveProp(m_hWnd, kControlProp);
    HWND h = m_hWnd;
    m_hWnd = nullptr;
    Port::DestroyWindow(h);
  }
}

// The class name used by every window that does not override it; all such windows share one
// registration.
const wchar_t* MWindow::GetWindowClassName() const { return L"VexClient"; }
const wchar_t* MWindow::GetSuperClassName() const { return nullptr; }

// Returns 0 without a window, so a call before Create or after destruction does nothing.
int MWindow::ShowWindow(int cmd) {
  if (!Port::IsWindow(m_hWnd)) return 0;
  return Port::ShowWindow(m_hWnd, cmd) ? 1 : 0;
}

LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallPrevious(msg, wParam, lParam);
}

int MWindow::PreTranslateMessage(MSG*) { return 0; }
int MWindow::OnInitDialog() { return 1; }
void MWindow::OnDestroyMessage(HWND) {}

LRESULT MWindow::CallPrevious(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Port::CallWindowProc(m_oldWndProc, m_hWnd, msg, wParam, lParam);
}

// Only the style, procedure, instance and name are set here. A class already registered under the
// name counts as success, so many objects of one class register it once; WndProc finds the object
// through GWL_USERDATA.
bool MWindow::RegisterWindowClass() {
  WNDCLASS cls;
  cls.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  cls.lpfnWndProc = WndProc;
  cls.hInstance = Manager::GetInstance();
  cls.lpszClassName = GetWindowClassName();
  WNDCLASS existing;
  if (Port::GetClassInfo(cls.lpszClassName, existing)) return true;
  return Port::RegisterClass(cls) != 0;
}

// Returns false when the system class is unknown. m_oldWndProc is set before the
// already-registered check, so every object, not only the first, forwards unhandled messages to
// the system class's procedure through CallPrevious.
bool MWindow::RegisterSuperClass() {
  WNDCLASS base;
  if (!Port::GetClassInfo(GetSuperClassName(), base)) return false;
  // The system procedure is kept so that ControlProc can pass unhandled messages on to it.
  m_oldWndProc = base.lpfnWndProc;
  WNDCLASS existing;
  if (Port::GetClassInfo(GetWindowClassName(), existing)) return true;
  // The copy keeps the system class's styles, cursor and brush; only the procedure, instance and
  // name change.
  WNDCLASS cls = base;
  cls.lpfnWndProc = ControlProc;
  cls.hInstance = Manager::GetInstance();
  cls.lpszClassName = GetWindowClassName();
  return Port::RegisterClass(cls) != 0;
}

HWND MWindow::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle,
                     const CRect& rect, void* menu) {
  // A second Create on a live window returns the existing handle and ignores all the new
  // arguments; m_hParent is not updated either.
  if (Port::IsWindow(m_hWnd)) return m_hWnd;
  m_hParent = parent;
  bool registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
  HWND hwnd = nullptr;
  if (registered)
    hwnd = Port::CreateWindowEx(exStyle, GetWindowClassName(), title, style, rect.left, rect.top,
                                rect.Width(), rect.Height(), parent, menu,
                                Manager::GetInstance(), this);
  OnInitDialog();  // also after a failure, as the callers expect
  return hwnd;
}

HWND MWindow::Create(HWND parent, const CRect& rect) {
  return Create(parent, L"VexClient", 0x80B, 0, rect);
}

HWND MWindow::Create(HWND parent) { return Create(parent, CRect(0, 0, 800, 600)); }

LRESULT MWindow::Route(MWindow* self, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                       bool viaProperty) {
  // The binding happens at WM_NCCREATE: the object pointer from lpCreateParams is stored as a
  // property for superclassed controls or in GWL_USERDATA otherwise, and m_hWnd is set before any
  // virtual handler runs.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    self = cs ? static_cast<MWindow*>(cs->lpCreateParams) : nullptr;
    if (self) {
      if (viaProperty)
        Port::SetProp(hwnd, kControlProp, self);
      else
        Port::SetWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<intptr_t>(self));
      self->m_hWnd = hwnd;
    }
  }
  // A message that arrives before WM_NCCREATE, or after the destructor detached the object, has no
  // object and gets default handling.
  if (!self) {
    return Port::DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    // The previous procedure handles WM_NCDESTROY first. Then the binding is removed and m_hWnd
    // cleared, so OnDestroyMessage is the last call the object gets from this window and sees it
    // as already gone.
    LRESULT r = self->CallPrevious(msg, wParam, lParam);
    if (viaProperty)
      Port::RemoveProp(hwnd, kControlProp);
    else
      Port::SetWindowLong(hwnd, GWL_USERDATA, 0);
    self->m_hWnd = nullptr;
    self->OnDestroyMessage(hwnd);
    return r;
  }
  // Everything else reaches the virtual OnWindowMessage; the base version forwards to
  // CallPrevious, so a subclass that does not handle a message must do the same.
  return self->OnWindowMessage(msg, wParam, lParam);
}

LRESULT MWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MWindow*>(Port::GetWindowLong(hwnd, GWL_USERDATA));
  return Route(self, hwnd, msg, wParam, lParam, false);
}

LRESULT MWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<MWindow*>(Port::GetProp(hwnd, kControlProp));
  return Route(self, hwnd, msg, wParam, lParam, true);
}

// The owner, or else the parent, is disabled while the loop runs. The loop ends only when the
// window no longer exists, not when a result is chosen.
UINT MWindow::ShowModal(int cmdShow) {
  HWND hwnd = m_hWnd;
  if (!Port::IsWindow(hwnd)) return 0xFFFFFFFF;
  HWND owner = Port::GetOwner(hwnd);
  if (!owner) owner = Port::GetParent(hwnd);
  ShowWindow(cmdShow);
  if (owner) Port::EnableWindow(owner, false);
  UINT result = 0;
  bool quit = false;
  int quitCode = 0;
  MSG msg;
  while (Port::IsWindow(hwnd)) {
    // GetMessage returns false on WM_QUIT. The quit is reposted after the loop so that an outer
    // loop such as Manager::MessageLoop also ends.
    if (!Port::GetMessage(msg, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      break;
    }
    // A posted WM_CLOSE carries the result (DoOK and its siblings); the loop sees it before
    // the default procedure destroys the window. The owner stays disabled until the window
    // is gone (a window may refuse to close, and a press on the owner must not reach it
    // while a menu still closes): the layer hands the activation to the owner when its
    // active popup goes, so nothing is gained by enabling it earlier.
    if (msg.message == WM_CLOSE && msg.hwnd == hwnd) result = static_cast<UINT>(msg.wParam);
    // A nonzero PreTranslateMessage consumes the message: it is neither translated nor dispatched.
    if (!PreTranslateMessage(&msg)) {
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
  }
  if (owner) {
    Port::EnableWindow(owner, true);
    // The focus goes back to the owner only after it has been re-enabled, because a disabled
    // window cannot take it.
    Port::SetFocus(owner);
  }
  if (quit) Port::PostQuitMessage(quitCode);
  return result;
}

int MWindow::DestroyWindow() {
  if (!Port::IsWindow(m_hWnd)) return 0;
  return Port::DestroyWindow(m_hWnd) ? 1 : 0;
}

void MWindow::CenterWindow(HWND relativeTo) {
  if (!Port::IsWindow(m_hWnd)) return;
  DWORD style = GetStyle();
  bool child = (style & WS_CHILD) != 0;
  // The reference is relativeTo when it is a live window; otherwise it is the parent for a child
  // window and the owner for a top-level one.
  HWND reference = relativeTo && Port::IsWindow(relativeTo)
                       ? relativeTo
                       : (child ? Port::GetParent(m_hWnd) : Port::GetOwner(m_hWnd));
  CRect me;
  GetWindowRect(me);
  CRect area, center;
  if (child) {
    // A child window is centred in its parent's client area, in the parent's coordinates.
    RECT pc;
    Port::GetClientRect(Port::GetParent(m_hWnd), pc);
    area = center = pc;
  } else {
    RECT ref;
    // A top-level window uses its reference only when that window is visible, not minimised and
    // its rectangle can be read; otherwise it is centred in its own work area.
    bool useReference = reference && Port::IsWindowVisible(reference) && !Port::IsIconic(reference) &&
                        Port::GetWindowRect(reference, ref);
    area = useReference ? Port::GetWorkAreaOfWindow(reference) : Port::GetWorkAreaOfWindow(m_hWnd);
    center = useReference ? CRect(ref) : area;
  }
  // Example: reference (1500,100)-(1900,500), window 800 wide, work area 0..1920: x = 1500 + (400
  // - 800) / 2 = 1300, then clamped to min(1300, 1920 - 800) = 1120.
  int x = center.left + (center.Width() - me.Width()) / 2;
  int y = center.top + (center.Height() - me.Height()) / 2;
  // Keep the window inside the work area: first the right and bottom edges, then the left
  // and top ones.
  x = std::max(std::min(x, area.right - me.Width()), area.left);
  y = std::max(std::min(y, area.bottom - me.Height()), area.top);
  Port::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MWindow::BringToTop() {
  if (!Port::IsWindow(m_hWnd)) return;
  // One process owns all of its windows' input here, so no input attachment is needed to
  // take the foreground.
  Port::SetForegroundWindow(m_hWnd);
  ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
}

DWORD MWindow::GetStyle() const {
  return static_cast<DWORD>(Port::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD MWindow::GetExStyle() const {
  return static_cast<DWORD>(Port::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {
// Returns 0 without a window or when the new value equals the old one; in that case nothing is
// written and the frame is not refreshed.
int ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT frameFlags) {
  if (!Port::IsWindow(hwnd)) return 0;
  DWORD old = static_cast<DWORD>(Port::GetWindowLong(hwnd, index));
  DWORD now = (old & ~remove) | add;
  if (now == old) return 0;
  Port::SetWindowLong(hwnd, index, static_cast<intptr_t>(now));
  // A nonzero frameFlags makes the system re-read the changed style. Position, size and z-order
  // stay as they are, because fixed flags are added to the ones given.
  if (frameFlags)
    Port::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, frameFlags | 0x17);
  return 1;
}
}  // namespace

int MWindow::ModifyStyle(DWORD remove, DWORD add, UINT frameFlags) {
  return ModifyLong(m_hWnd, GWL_STYLE, remove, add, frameFlags);
}

int MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT frameFlags) {
  return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, frameFlags);
}

int MWindow::GetClientRect(CRect& rect) const { return Port::GetClientRect(m_hWnd, rect) ? 1 : 0; }
int MWindow::GetWindowRect(CRect& rect) const { return Port::GetWindowRect(m_hWnd, rect) ? 1 : 0; }

int MWindow::SetIcon(UINT resourceId) {
  if (!Port::IsWindow(m_hWnd)) return 0;
  std::unique_ptr<Port::Surface> image;
  // "ico" is tried before "png"; the first resource that loads is used.
  for (const wchar_t* type : {L"ico", L"png"})
    if ((image = MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance()))) break;
  if (!image) return 0;
  // Large first, then small, as the system expects them.
  for (int size : {32, 16}) {
    // The one picture is scaled into each size; wParam 1 marks the large icon and 0 the small one.
    Port::Surface icon(size, size);
    MRender::DrawImage(icon, *image, CRect(0, 0, size, size), 0, 0, image->Width(), image->Height());
    Port::SendMessage(m_hWnd, WM_SETICON, size == 32 ? 1 : 0, reinterpret_cast<LPARAM>(&icon));
  }
  return 1;
}

int MWindow::SetWindowTextW(const std::wstring& text) {
  return Port::IsWindow(m_hWnd) && Port::SetWindowText(m_hWnd, text) ? 1 : 0;
}

std::wstring MWindow::GetWindowTextW() const { return Port::GetWindowText(m_hWnd); }
int MWindow::GetWindowTextLengthW() const { return Port::GetWindowTextLength(m_hWnd); }

int MWindow::EnableWindow(int enable) {
  return Port::IsWindow(m_hWnd) && Port::EnableWindow(m_hWnd, enable != 0) ? 1 : 0;
}

int MWindow::IsWindowEnabled() const { return Port::IsWindowEnabled(m_hWnd) ? 1 : 0; }
int MWindow::IsWindowVisible() const { return Port::IsWindowVisible(m_hWnd) ? 1 : 0; }
int MWindow::IsIconic() const { return Port::IsIconic(m_hWnd) ? 1 : 0; }

int MWindow::InvalidateRect(const CRect* rect, int erase) {
  return Port::InvalidateRect(m_hWnd, rect, erase != 0) ? 1 : 0;
}

HWND MWindow::SetCapture() { return Port::IsWindow(m_hWnd) ? Port::SetCapture(m_hWnd) : nullptr; }
int MWindow::ReleaseCapture() { return Port::IsWindow(m_hWnd) && Port::ReleaseCapture() ? 1 : 0; }
HWND MWindow::SetFocus() { return Port::IsWindow(m_hWnd) ? Port::SetFocus(m_hWnd) : nullptr; }

uintptr_t MWindow::SetTimer(uintptr_t id, UINT period, TIMERPROC callback) {
  return Port::SetTimer(m_hWnd, id, period, callback);
}

int MWindow::KillTimer(uintptr_t id) { return Port::KillTimer(m_hWnd, id) ? 1 : 0; }

int MWindow::ClientToScreen(CPoint& point) const { return Port::ClientToScreen(m_hWnd, point) ? 1 : 0; }

// Only the top-left corner is converted, and the whole rect moves by the same offset, so its size
// is kept. Example: (10,20,110,70) with the client origin at screen (300,200) becomes
// (310,220,410,270).
int MWindow::ClientToScreen(CRect& rect) const {
  POINT a{rect.left, rect.top};
  if (!Port::ClientToScreen(m_hWnd, a)) return 0;
  rect.Offset(a.x - rect.left, a.y - rect.top);
  return 1;
}

int MWindow::ScreenToClient(CPoint& point) const { return Port::ScreenToClient(m_hWnd, point) ? 1 : 0; }

// The reverse of ClientToScreen(CRect): the top-left corner is converted and the size kept.
int MWindow::ScreenToClient(CRect& rect) const {
  POINT a{rect.left, rect.top};
  if (!Port::ScreenToClient(m_hWnd, a)) return 0;
  rect.Offset(a.x - rect.left, a.y - rect.top);
  return 1;
}

int MWindow::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return Port::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags) ? 1 : 0;
}

int MWindow::MoveWindow(int x, int y, int width, int height, int repaint) {
  return Port::MoveWindow(m_hWnd, x, y, width, height, repaint != 0) ? 1 : 0;
}

int MWindow::MoveWindow(const CRect& rect, int repaint) {
  return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

// Without a window this returns 0, the same value a handled message may return.
LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Port::IsWindow(m_hWnd) ? Port::SendMessage(m_hWnd, msg, wParam, lParam) : 0;
}

int MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Port::IsWindow(m_hWnd) && Port::PostMessage(m_hWnd, msg, wParam, lParam) ? 1 : 0;
}

}  // namespace VexUI
