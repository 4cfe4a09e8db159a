// PaintManager: control ownership, the window's input routing, redraw requests and the
// paint pass.
#include "vexui/core/PaintManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "vexui/core/ControlNotify.h"
#include "vexui/core/MAirBladder.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MRender.h"
#include "vexui/core/MShadow.h"
#include "vexui/core/MWindow.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Format.h"
#include "vexui/port/ImageLoader.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Tooltip.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {
// The pointer position handed to a control when the pointer has left or the activation is lost; it
// lies outside the client area, whose origin is 0,0.
const CPoint kNowhere(-1, -1);
// The private font beside the program, and the library's font resource.
constexpr const wchar_t* kFontFile = L"SourceHanSansCN-Regular.otf";
// The family name under which the font file beside the program is registered by AddTempFont in
// Init.
constexpr const wchar_t* kFontFamilyName = L"SourceHanSansCN-Regular";
constexpr UINT kLibraryFontResource = 106;
}  // namespace

PaintManager::PaintManager() = default;

// Runs the same teardown as WM_NCDESTROY; m_released makes the second run return at once, so
// either order works.
PaintManager::~PaintManager() { DestroyData(); }

void PaintManager::Init(HWND hwnd, MWindow* window) {
  // An invalid handle returns before anything is stored, so m_hWnd stays unset and the redraw
  // calls that check it do nothing.
  if (!Port::IsWindow(hwnd)) return;
  m_hWnd = hwnd;
  // Timers are set on this window, so their WM_TIMER comes back through OnWindowMessage to
  // OnTimer.
  m_timers.SetWindow(hwnd);
  m_pWindow = window;
  // Drops have no visible effect in this toolkit: a drop ends as the button's release
  // (WM_LBUTTONUP), which the window's input routing already delivers.
  std::wstring fontPath = FormatPath(L"%s\\font\\%s", Manager::GetProgramFolder(), kFontFile);
  // The font is registered only when the file exists and is readable; otherwise GetDrawFamily
  // falls back to the manager's font name.
  if (access(Utf8FromWide(fontPath).c_str(), R_OK) == 0) AddTempFont(kFontFamilyName, fontPath);
  m_bInit = 1;
  // Clearing m_released re-arms DestroyData, so a manager initialised again after a teardown is
  // torn down again.
  m_released = false;
  m_vScrollImage = 102;
  m_hScrollImage = 101;
  AddGDITempFont(kLibraryFontResource);
}

void PaintManager::DestroyData() {
  // The destructor and WM_NCDESTROY both call this; only the first call does the teardown.
  if (m_released) return;
  m_released = true;
  // Ticks first, waiting for one that runs, so no tick reaches a control being destroyed.
  KillMTimer();
  ClearTimers();
  m_overlay.Reset();
  // Kills the caret timer while m_hWnd is still set, since ShowCaret does nothing without a
  // window.
  ShowCaret(0);
  m_caretOwner = nullptr;
  {
    std::lock_guard lock(m_tickMutex);
    // Cleared under m_tickMutex, the lock OnMTimer holds while it walks the list.
    m_ticks.clear();
  }
  // The lists are swapped out under their locks, and the deletions run after the locks are
  // released, so anything that walks the member lists meanwhile finds them empty.
  std::vector<MControl*> areas, controls;
  {
    CriticalLock lock(m_areasLock);
    areas.swap(m_areas);
  }
  {
    CriticalLock lock(m_controlsLock);
    controls.swap(m_controls);
  }
  // Hover and focus are cleared before any control is deleted, so neither pointer outlives its
  // control.
  m_pHover = m_pFocus = nullptr;
  // The popups are owned windows: they normally went with the window already.
  m_airBladder.reset();
  m_shadow.reset();
  if (Port::IsWindow(m_hTooltip)) Port::DestroyWindow(m_hTooltip);
  m_hTooltip = nullptr;
  // Areas are deleted before controls, the reverse of neither list order but the same order as
  // drawing.
  for (MControl* a : areas) MControl::DeleteControl(a);
  for (MControl* c : controls) MControl::DeleteControl(c);
  m_bkImage.reset();
  ClearImgResInfo();
  // Undoes the AddTempFont registration made in Init.
  ClearTempFont();
  // The locks are members and live as long as the object: a late caller still finds them.
  m_bInit = 0;
}

// --- controls ---

MControl* PaintManager::CreateControl(int kind, MObject* parent, const std::wstring& className,
                                      UINT id, const CRect& rect, const wchar_t* text, int a,
                                      int b) {
  MControl* control =
      ControlFactory::Construct(FactoryKind::Window, className, parent, id, rect, text, a, b);
  // A failed construction is passed back as null with nothing registered.
  if (!control) return nullptr;
  control->SetManager(this);
  // The kind picks the list: areas are drawn before controls in Compose, and only controls take
  // mouse, key and tab routing. Any other kind is created but kept in neither list, so DestroyData
  // does not delete it.
  if (kind == CONTROL_KIND_AREA) {
    CriticalLock lock(m_areasLock);
    m_areas.push_back(control);
  } else if (kind == CONTROL_KIND_CONTROL) {
    CriticalLock lock(m_controlsLock);
    m_controls.push_back(control);
  }
  return control;
}

MControl* PaintManager::CreateControl(MObject* parent, const std::wstring& className, UINT id,
                                      const CRect& rect, const wchar_t* text, int a, int b) {
  return CreateControl(CONTROL_KIND_CONTROL, parent, className, id, rect, text, a, b);
}

MControl* PaintManager::CreateArea(MObject* parent, const std::wstring& className, UINT id,
                                   const CRect& rect, const wchar_t* text, int a, int b) {
  return CreateControl(CONTROL_KIND_AREA, parent, className, id, rect, text, a, b);
}

MControl* PaintManager::GetControl(UINT id) {
  // Looks the id up in the control list and the area list, each passed with its own lock.
  return MControl::FindInLists(m_controlsLock, m_controls, m_areasLock, m_areas, id);
}

// Clears every pointer the manager holds to the control and drops its ticks and window timers, so
// that no later hover, focus, caret, tick or timer event reaches it once it is freed.
void PaintManager::ForgetControl(MControl* control) {
  if (m_pHover == control) m_pHover = nullptr;
  if (m_pFocus == control) m_pFocus = nullptr;
  if (m_caretOwner == control) m_caretOwner = nullptr;
  DeleteQxTimer(control);
  m_timers.KillTimer(control);
}

void PaintManager::UnregisterTree(MControl* control) {
  // Collect the subtree under the child-list locks first, then take the tick lock alone:
  // the tick list comes first in the lock order.
  std::vector<MControl*> tree{control};
  // Breadth-first walk over a vector that grows while it is read; the index loop is needed because
  // insert may reallocate and invalidate iterators.
  for (size_t i = 0; i < tree.size(); ++i) {
    MControl* c = tree[i];
    {
      CriticalLock lock(c->GetAreasLock());
      tree.insert(tree.end(), c->GetAreas().begin(), c->GetAreas().end());
    }
    CriticalLock lock(c->GetControlsLock());
    tree.insert(tree.end(), c->GetControls().begin(), c->GetControls().end());
  }
  // Taken only after every child-list lock is released.
  std::lock_guard lock(m_tickMutex);
  // Removes every entry of the subtree, duplicates included, in one pass.
  std::erase_if(m_ticks, [&](MControl* t) { return std::find(tree.begin(), tree.end(), t) != tree.end(); });
}

// --- focus ---

void PaintManager::SetFocusControl(MControl* control) {
  // Setting the current focus again makes no calls; a null control only clears the old focus.
  if (control == m_pFocus) return;
  if (m_pFocus) m_pFocus->SetControlFocus(0);
  if (control) control->SetControlFocus(1);
  m_pFocus = control;
}

namespace {
// A control takes tab focus only when it is visible, enabled and a tab stop.
bool Focusable(MControl* c) { return c->IsVisible() && c->IsEnabled() && c->IsTabStop(); }

template <class It>
MControl* NextFocusable(It begin, It end, MControl* focus) {
  // `at` is end when there is no focus or the focus is not in this list.
  It at = focus ? std::find(begin, end, focus) : end;
  if (at != end)
    for (It it = std::next(at); it != end; ++it)
      if (Focusable(*it)) return *it;
  // Wrap to the start only when the focus control was in the list or there was none.
  if (at == end && focus) return nullptr;
  for (It it = begin; it != end; ++it)
    if (Focusable(*it)) return *it;
  return nullptr;
}
}  // namespace

MControl* PaintManager::GetNextFocusableControl() {
  CriticalLock lock(m_controlsLock);
  return NextFocusable(m_controls.begin(), m_controls.end(), m_pFocus);
}

MControl* PaintManager::GetPrevFocusableControl() {
  CriticalLock lock(m_controlsLock);
  // Reverse iterators make the same search run backwards, used for the modifier code 0x10 in
  // PreTranslateMessage.
  return NextFocusable(m_controls.rbegin(), m_controls.rend(), m_pFocus);
}

// --- dispatch ---

LRESULT PaintManager::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The shadow follows the window whatever the controls do with the message.
  if (m_shadow) m_shadow->OnParentMessage(msg, wParam, lParam);
  {
    // A control that handles a raw message stops the manager's own handling; the result 0
    // lets the default procedure run as well.
    CriticalLock lock(m_controlsLock);
    for (MControl* c : m_controls)
      if (c->OnWindowMessage(msg, wParam, lParam)) return 0;
  }
  // For mouse messages the low word of wParam holds the key-state flags (MK_LBUTTON and the rest).
  UINT flags = LOWORD(wParam);
  // Signed extraction, so points left of or above the client area come out negative while the
  // mouse is captured.
  CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (msg) {
    case WM_PAINT:
      return OnPaint();
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      // A null MINMAXINFO is answered as handled with nothing changed.
      if (!info) return 1;
      // A zero or negative limit leaves the system's value; a maximum sets both the track size and
      // the maximized size.
      if (m_minTrack.cx > 0) info->ptMinTrackSize.x = m_minTrack.cx;
      if (m_minTrack.cy > 0) info->ptMinTrackSize.y = m_minTrack.cy;
      if (m_maxTrack.cx > 0) info->ptMaxTrackSize.x = info->ptMaxSize.x = m_maxTrack.cx;
      if (m_maxTrack.cy > 0) info->ptMaxTrackSize.y = info->ptMaxSize.y = m_maxTrack.cy;
      return 1;
    }
    case WM_CREATE: case WM_DESTROY: case WM_SIZE: case WM_CHAR: case WM_MOUSEHOVER:
      return 1;
    case WM_NCDESTROY:
      // Teardown on the window's last message, while the handle is still valid.
      DestroyData();
      return 1;
    case WM_NCACTIVATE:
      return OnNcActivate(wParam != 0);
    case WM_KEYDOWN: case WM_SYSKEYDOWN:
      return OnKeyDown(static_cast<UINT>(wParam));
    case WM_KEYUP: case WM_SYSKEYUP:
      return 0;
    case WM_COMMAND: case WM_CTLCOLOREDIT: case WM_CTLCOLORSTATIC: {
      // A native child window answers its own notifications and colours.
      HWND child = reinterpret_cast<HWND>(lParam);
      // Reflected with OCM_BASE added, so the child handles its own notification; the child's
      // answer is returned.
      if (child && Port::IsWindow(child)) return Port::SendMessage(child, msg + OCM_BASE, wParam, lParam);
      return 0;
    }
    case WM_TIMER:
      OnTimer(static_cast<UINT>(wParam));
      return 0;
    case WM_MOUSEMOVE: return OnMouseMove(flags, point);
    case WM_MOUSELEAVE: return OnMouseLeave();
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);
    case WM_LBUTTONDOWN: return OnButtonDown(false, flags, point);
    case WM_RBUTTONDOWN: return OnButtonDown(true, flags, point);
    case WM_LBUTTONUP: return OnButtonUp(false, flags, point);
    case WM_RBUTTONUP: return OnButtonUp(true, flags, point);
    case WM_LBUTTONDBLCLK: return OnButtonDblClk(false, flags, point);
    case WM_RBUTTONDBLCLK: return OnButtonDblClk(true, flags, point);
    default:
      return 0;
  }
}

int PaintManager::PreTranslateMessage(const MSG* msg) {
  if (!msg) return 0;
  // Tab with no modifier moves forward, with code 0x10 backward; any other combination finds no
  // control and the key is left alone.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_TAB) {
    UINT modifiers = MControl::GetModifierCode();
    MControl* next = modifiers == 0      ? GetNextFocusableControl()
                     : modifiers == 0x10 ? GetPrevFocusableControl()
                                         : nullptr;
    // Only a real focus change consumes the Tab; with no candidate, or the same control, the key
    // goes on to normal dispatch.
    if (next && next != m_pFocus) {
      SetFocusControl(next);
      return 1;
    }
  }
  switch (msg->message) {
    // The tooltip learns from the mouse messages where the pointer is; the leave is
    // relayed too, so that it hides when the pointer leaves the window.
    case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
      if (Port::IsWindow(m_hTooltip))
        Port::SendMessage(m_hTooltip, Port::TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
      break;
    default:
      break;
  }
  return 0;
}

bool PaintManager::Takes(MControl* c, UINT flags, const CPoint& point) {
  // A null control is refused; otherwise the control must be visible, responding, contain the
  // point and accept it by its own check.
  return c && c->IsVisible() && c->GetRresponse() && c->PtInRect(point) &&
         c->OnCheckMouseResponse(flags, point);
}

LRESULT PaintManager::OnMouseMove(UINT flags, CPoint point) {
  // Requested once and re-armed after each leave, since OnMouseLeave and a lost activation clear
  // m_bTracking.
  if (!m_bTracking)
    m_bTracking = Port::TrackMouseEvent(m_hWnd, TME_HOVER | TME_LEAVE, Port::kHoverTimeMs) ? 1 : 0;
  // A move with the left button held after a press on a drag control disarms it and ends the
  // press; the move reaches no control.
  if (m_bDragArmed && (flags & MK_LBUTTON)) {
    // No control of this system arms a drag; the drag-and-drop source is not provided, so
    // an armed drag ends here as if it had been dropped nowhere.
    m_bDragArmed = 0;
    m_bMousePressed = 0;
    return 1;
  }
  if (m_pHover) {
    // The current hover keeps the move while the point stays inside it, it still accepts and
    // tracking is on.
    if (m_pHover->PtInRect(point) && m_pHover->OnCheckMouseResponse(flags, point) && m_bTracking) {
      m_pHover->OnMouseMove(flags, point);
      return 1;
    }
    HideTooltip();
  }
  // While a button is held the hover does not change, so the release reaches the control that took
  // the press.
  if (m_bMousePressed) return 1;
  // Tracking failed to start: no hover is kept, since no leave message would clear it.
  if (!m_bTracking) {
    m_pHover = nullptr;
    return 1;
  }
  MControl* hover = nullptr;
  {
    CriticalLock lock(m_controlsLock);
    // Every control sees the move, so one that was under the pointer sees it leave; the last one
    // in list order that contains the point and responds becomes the hover, which is the one drawn
    // on top.
    for (MControl* c : m_controls) {
      c->OnMouseMove(flags, point);
      if (c->PtInRect(point) && c->GetRresponse()) hover = c;
    }
  }
  m_pHover = hover;
  return 1;
}

LRESULT PaintManager::OnMouseLeave() {
  HideTooltip();
  m_bTracking = 0;
  if (m_bMousePressed) return 1;
  if (MControl* hover = m_pHover) {
    m_pHover = nullptr;
    // The old hover is sent a move at kNowhere, so it sees the pointer outside it.
    hover->OnMouseMove(0, kNowhere);
  }
  return 1;
}

LRESULT PaintManager::OnMouseWheel(WPARAM wParam, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // Wheel positions arrive in screen coordinates and are converted to client coordinates for the
  // controls.
  Port::ScreenToClient(m_hWnd, p);
  CPoint point(p);
  // Each whole notch is one scroll step: a delta of minus twice kWheelDelta gives notches -2, so
  // two steps towards the user; a delta under one notch gives no step and the result 0.
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / Port::kWheelDelta;
  int direction = notches <= 0 ? 1 : 0;  // 1: towards the user
  int handled = 0;
  for (int step = 0; step < std::abs(notches); ++step) {
    // The hover gets each step first; otherwise the first control in list order that scrolls takes
    // it.
    if (m_pHover && m_pHover->OnScroll(1, direction, point)) {
      handled = 1;
      continue;
    }
    CriticalLock lock(m_controlsLock);
    for (MControl* c : m_controls)
      if (c->OnScroll(1, direction, point)) {
        handled = 1;
        break;
      }
  }
  return handled;
}

LRESULT PaintManager::OnButtonDown(bool right, UINT flags, CPoint point) {
  (right ? m_bRDblClk : m_bLDblClk) = 0;
  // The focus is taken from a control the press is not on; the pressed control receives the focus
  // below.
  if (m_pFocus && m_pFocus != m_pHover) {
    m_pFocus->SetControlFocus(0);
    m_pFocus = nullptr;
  }
  MControl* hover = m_pHover;
  if (Takes(hover, flags, point)) {
    if (!right && hover->IsDragDrop() && hover->IsEnabled()) {
      m_bDragArmed = 1;
      m_dragPoint = point;
    }
    m_bMousePressed = 1;
    if (right) m_bRPressed = 1;
    // The control's own press routing moves the focus inside it.
    m_pFocus = hover;
    int handled = right ? hover->OnRButtonDown(flags, point) : hover->OnLButtonDown(flags, point);
    // The first press sets m_bCaptured and returns 1 whatever the handler answered; capture itself
    // is taken only when the hover still accepts the point.
    if (!m_bCaptured) {
      if (!m_pHover || m_pHover->OnCheckMouseResponse(flags, point)) Port::SetCapture(m_hWnd);
      m_bCaptured = 1;
      return 1;
    }
    // A press while already captured returns the handler's own answer.
    return handled ? 1 : 0;
  }
  if (!right && m_bWindowDrag) {
    // Pressing where no control takes the press moves the window while the button is held.
    Port::ReleaseCapture();
    POINT s = point;
    Port::ClientToScreen(m_hWnd, s);
    Port::SendMessage(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(s.x, s.y));
  }
  return 1;
}

LRESULT PaintManager::OnButtonUp(bool right, UINT flags, CPoint point) {
  if (m_bCaptured) {
    Port::ReleaseCapture();
    m_bCaptured = 0;
  }
  m_bMousePressed = 0;
  if (right) m_bRPressed = 0;
  MControl* hover = m_pHover;
  // The release goes to the hover even outside it, since the press kept it as hover; with no
  // responding hover, the hover is simply dropped.
  if (hover && hover->IsVisible() && hover->GetRresponse()) {
    CRect was = hover->GetRect();
    if (right)
      hover->OnRButtonUp(flags, point);
    else
      hover->OnLButtonUp(flags, point);
    m_bLDblClk = 0;
    // The handler may change the hover or move the control; only an unchanged hover whose earlier
    // rectangle misses the point is cleared.
    if (m_pHover == hover && !was.PtInRect(point)) m_pHover = nullptr;
  } else {
    m_pHover = nullptr;
  }
  return 1;
}

LRESULT PaintManager::OnButtonDblClk(bool right, UINT flags, CPoint point) {
  (right ? m_bRDblClk : m_bLDblClk) = 1;
  MControl* hover = m_pHover;
  if (hover && hover->IsVisible() && hover->GetRresponse()) {
    CRect was = hover->GetRect();
    if (right)
      hover->OnRButtonDblClk(flags, point);
    else
      hover->OnLButtonDblClk(flags, point);
    if (m_pHover == hover && !was.PtInRect(point)) m_pHover = nullptr;
    // A double click is a second press for most controls: hold the mouse as a press does,
    // so that its release reaches the same control even when it comes outside it (a button
    // would otherwise stay pressed).
    if (m_pHover == hover) {
      m_bMousePressed = 1;
      if (right) m_bRPressed = 1;
      if (!m_bCaptured) {
        Port::SetCapture(m_hWnd);
        m_bCaptured = 1;
      }
    }
  }
  return 1;
}

LRESULT PaintManager::OnKeyDown(UINT key) {
  UINT modifiers = MControl::GetModifierCode();
  // The hover gets the key first; otherwise the first control in list order that handles it stops
  // the walk, and the result is 1 either way.
  if (m_pHover && m_pHover->OnKeyDown(key, 1, modifiers)) return 1;
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->OnKeyDown(key, 1, modifiers)) break;
  return 1;
}

LRESULT PaintManager::OnNcActivate(bool active) {
  // Losing activation drops all pointer state: the tooltip is popped, tracking and capture are
  // released and the hover is cleared.
  m_bActive = active ? 1 : 0;
  if (!active) {
    if (Port::IsWindow(m_hTooltip)) Port::SendMessage(m_hTooltip, Port::TTM_POP, 0, 0);
    m_bTracking = 0;
    if (m_bCaptured && Port::GetCapture() == m_hWnd) Port::ReleaseCapture();
    m_bCaptured = 0;
    m_bLDblClk = 0;
    MControl* hover = m_pHover;
    m_pHover = nullptr;
    if (m_bMousePressed) {
      // The release the control will never see otherwise.
      m_bMousePressed = 0;
      m_bRPressed = 0;
      // An unfinished press, left or right, ends as a left release at kNowhere.
      if (hover) hover->OnLButtonUp(0, kNowhere);
    } else if (hover) {
      hover->OnMouseMove(0, kNowhere);
    }
  }
  // The whole window is redrawn after every activation change.
  Invalidate();
  return 1;
}

// --- redraw ---

LRESULT PaintManager::OnControlUpdate(const CRect& rect, int update, MControl* control) {
  // A null control is ignored and nothing is invalidated.
  if (!control) return 0;
  // A nonzero `update` first resets the control's drawing with the back colour.
  if (update) control->SetUpdate(0, m_backColor);
  CRect dirty = rect;
  if (m_bInit) {
    // Whatever lies over the control in drawing order is repainted with it.
    bool passed = false;
    // Only controls after the changed one in drawing order are added. `passed` carries over from
    // the areas into the control list, so when an area changes, every overlapping control counts.
    // Example: areas A, B and control C with B changed: C, if it meets the rectangle, is reset and
    // its rectangle joined to `dirty`; A is not.
    auto visit = [&](std::vector<MControl*>& list) {
      for (MControl* c : list) {
        if (passed && c->IsVisible() && c->GetRect().Intersects(rect)) {
          dirty = dirty.Union(c->GetRect());
          c->SetUpdate(0, m_backColor);
        }
        if (c == control) passed = true;
      }
    };
    {
      CriticalLock lock(m_areasLock);
      visit(m_areas);
    }
    CriticalLock lock(m_controlsLock);
    visit(m_controls);
  }
  InvalidateRect(dirty, 0);
  return 0;
}

void PaintManager::Invalidate() {
  if (m_hWnd) Port::InvalidateRect(m_hWnd, nullptr, false);
}

void PaintManager::InvalidateRect(const CRect& rect, int erase) {
  if (!m_hWnd) return;
  // A layered window is presented whole in OnPaint, so any request invalidates all of it with
  // erase.
  if (m_bLayered)
    Port::InvalidateRect(m_hWnd, nullptr, true);
  else
    Port::InvalidateRect(m_hWnd, &rect, erase != 0);
}

void PaintManager::SetBackColor(COLORREF back, COLORREF border) {
  m_backColor = back;
  m_borderColor = border;
  Invalidate();
}

void PaintManager::SetBackMode(int mode, int corner) {
  m_backMode = mode;
  m_corner = corner;
  // The cached background is rebuilt on the next paint.
  m_bkCacheValid = false;
  Invalidate();
}

int PaintManager::LoadBKImage(const std::wstring& path) {
  m_bkCacheValid = false;
  // The path is skin-relative; a failed load leaves no image, and DrawBackground falls back to the
  // colour fill.
  m_bkImage = Port::LoadImageFile(Manager::GetSkinPath(path));
  return m_bkImage ? 1 : 0;
}

int PaintManager::LoadBKImage(UINT resourceId, const std::wstring& type) {
  m_bkCacheValid = false;
  m_bkImage = MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance());
  return m_bkImage ? 1 : 0;
}

int PaintManager::OnDrop(const CPoint& point) {
  if (!m_hWnd) return 0;
  // Sent, not posted, so the release is handled before this returns.
  Port::SendMessage(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  return 1;
}

CRect PaintManager::GetClientRect() const {
  RECT r{};
  // Without a window the result is an empty rectangle.
  if (m_hWnd) Port::GetClientRect(m_hWnd, r);
  return CRect(r);
}

CRect PaintManager::GetWindowRect() const {
  RECT r{};
  if (m_hWnd) Port::GetWindowRect(m_hWnd, r);
  return CRect(r);
}

SIZE PaintManager::GetClientSize() const {
  CRect r = GetClientRect();
  return SIZE{r.Width(), r.Height()};
}

std::wstring PaintManager::GetDrawFamily() {
  // The registered family when the manager's font name matches a temp font, else the name itself.
  const FontFamily* family = FindTempFont(Manager::GetFontName());
  return family ? family->name : Manager::GetFontName();
}

void PaintManager::DrawBackground(Surface& dc, const CRect& clip) {
  CRect client(0, 0, dc.Width(), dc.Height());
  if (m_bkImage) {
    // The image is drawn once per size and mode into a picture of the client size, then
    // copied by block into each pass's clip, so pixels outside the clip are never touched.
    if (!m_bkCacheValid || m_bkCache.Width() != dc.Width() || m_bkCache.Height() != dc.Height()) {
      m_bkCache.Resize(dc.Width(), dc.Height());
      const Surface& img = *m_bkImage;
      // Frame mode fits the image to the client area with `m_corner`; other modes draw the image
      // at its own size from the origin.
      if (m_backMode == BACK_MODE_FRAME)
        MRender::DrawImageFrame(m_bkCache, img, client, 0, 0, img.Width(), img.Height(), m_corner);
      else
        MRender::DrawImage(m_bkCache, img, CRect(0, 0, img.Width(), img.Height()), 0, 0, img.Width(),
                           img.Height());
      m_bkCacheValid = true;
    }
    dc.CopyFrom(m_bkCache, clip.left, clip.top, clip.left, clip.top, clip.Width(), clip.Height());
    return;
  }
  // The border colour with the back colour inset by one pixel, both at alpha 254.
  CRect inner = client;
  inner.Deflate(1);
  // Both fills are limited to the clip, so a partial paint leaves the other pixels as they were.
  dc.FillRect(clip.Intersect(client), MRender::ArgbFromColorRef(m_borderColor, 254));
  dc.FillRect(clip.Intersect(inner), MRender::ArgbFromColorRef(m_backColor, 254));
}

void PaintManager::FixLayeredAlpha(Surface& dc, const CRect& clip) {
  // Pixels written without alpha (alpha 0 but a colour) are meant opaque.
  dc.Flush();
  for (int y = clip.top; y < clip.bottom; ++y) {
    uint32_t* row = dc.Row(y);
    // Example: 0x00123456 becomes 0xFF123456, while 0x00000000 stays fully transparent.
    for (int x = clip.left; x < clip.right; ++x)
      if ((row[x] >> 24) == 0 && (row[x] & 0xFFFFFF) != 0) row[x] |= 0xFF000000u;
  }
  dc.MarkDirty();
}

void PaintManager::Compose(Surface& dc, const CRect& clip) {
  // A layered pass clears its clip to transparent first, since the whole surface is handed over
  // and stale pixels would show through.
  if (m_bLayered) dc.FillRect(clip, 0);
  DrawBackground(dc, clip);
  {
    CriticalLock lock(m_areasLock);
    for (MControl* a : m_areas) a->Draw(dc, clip);
  }
  {
    CriticalLock lock(m_controlsLock);
    for (MControl* c : m_controls) c->Draw(dc, clip);
  }
  DrawCaret(dc, clip);
  if (m_bLayered) FixLayeredAlpha(dc, clip);
  // The overlay is drawn after the alpha fix, so its pixels keep the alpha it gives them.
  m_overlay.Draw(dc, GetDrawFamily());
}

LRESULT PaintManager::OnPaint() {
  RECT update;
  // With nothing to draw, the window is still validated, so the system stops sending WM_PAINT for
  // it.
  if (!m_bInit || Port::IsIconic(m_hWnd) || !Port::GetUpdateRect(m_hWnd, update)) {
    Port::ValidateRect(m_hWnd, nullptr);
    return 1;
  }
  // Validate first: a redraw requested while this pass runs must cause the next one.
  Port::ValidateRect(m_hWnd, nullptr);
  Surface* dc = Port::GetWindowSurface(m_hWnd);
  if (!dc || !dc->IsValid()) return 1;
  CRect client(0, 0, dc->Width(), dc->Height());
  // A layered window is composed over the whole client area; otherwise only the update rectangle
  // inside it is composed.
  CRect clip = m_bLayered ? client : CRect(update).Intersect(client);
  Compose(*dc, clip);
  if (m_bLayered) {
    // Per-pixel alpha: the whole surface is handed over.
    DWORD ex = static_cast<DWORD>(Port::GetWindowLong(m_hWnd, GWL_EXSTYLE));
    // The layered style is added on the first layered paint when it is missing.
    if (!(ex & WS_EX_LAYERED)) Port::SetWindowLong(m_hWnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    Port::PresentWindow(m_hWnd, client);
  } else {
    Port::PresentWindow(m_hWnd, clip);
  }
  // Each pass ends with a fixed sleep of kPaintPauseMs on the window's thread.
  Port::Clock::Sleep(kPaintPauseMs);
  return 1;
}

std::unique_ptr<Surface> PaintManager::GetDropBitmap(MControl* control, const CRect& rect,
                                                     COLORREF color) {
  // A null control or an empty rectangle gives null.
  if (!control || rect.IsRectEmpty()) return nullptr;
  CRect client = GetClientRect();
  // At least 1x1, so a zero-size client still makes a surface.
  Surface whole(std::max(client.Width(), 1), std::max(client.Height(), 1));
  whole.FillRect(CRect(0, 0, whole.Width(), whole.Height()), MRender::ArgbFromColorRef(color));
  // The control is drawn once over `color`, then reset to m_backColor for its next normal draw;
  // `rect` is in client coordinates.
  control->SetUpdate(0, color);
  control->Draw(whole, control->GetRect());
  control->SetUpdate(0, m_backColor);
  auto out = std::make_unique<Surface>(rect.Width(), rect.Height());
  out->CopyFrom(whole, rect.left, rect.top, 0, 0, rect.Width(), rect.Height());
  return out;
}

// --- caret ---

void PaintManager::CreateCaret(void*, int width, int height) {
  // Only the size is kept here; SetCaretPos sets the position, and the first argument is not used.
  m_caretRect.right = m_caretRect.left + width;
  m_caretRect.bottom = m_caretRect.top + height;
}

void PaintManager::SetCaretPos(MControl* editor, int x, int y) {
  // Both the old and the new position are invalidated, so the caret leaves no trace.
  InvalidateRect(m_caretRect, 0);
  m_caretRect = CRect(x, y, x + m_caretRect.Width(), y + m_caretRect.Height());
  m_caretOwner = editor;
  InvalidateRect(m_caretRect, 0);
}

void PaintManager::ShowCaret(int show) {
  if (!m_hWnd) return;
  m_caretShown = show;
  if (show) {
    Port::SetTimer(m_hWnd, kCaretTimer, Port::kCaretBlinkMs, nullptr);
    InvalidateRect(m_caretRect, 0);
  } else {
    Port::KillTimer(m_hWnd, kCaretTimer);
    // Hiding invalidates only when the caret is in its drawn phase.
    if (m_caretPhase) InvalidateRect(m_caretRect, 0);
  }
}

void PaintManager::DrawCaret(Surface& dc, const CRect& clip) {
  // Without a focused owner or window focus the blink stops, and a drawn caret is erased on the
  // next pass.
  if (!m_caretOwner || !m_caretOwner->IsFocused() || Port::GetFocus() != m_hWnd) {
    if (m_caretShown) Port::KillTimer(m_hWnd, kCaretTimer);
    if (m_caretPhase) InvalidateRect(m_caretRect, 0);
    m_caretPhase = 0;
    return;
  }
  if (!m_caretShown || !m_caretPhase || !m_caretRect.Intersects(clip)) return;
  uint32_t color = 0xFF000000;
  if (auto* font = dynamic_cast<MControlFont*>(m_caretOwner)) color = font->GetTextColor();
  // The owner's text colour for an MControlFont, else black, at alpha 0xFE: 0xFF336699 becomes
  // 0xFE336699.
  dc.FillRect(m_caretRect, (color & 0xFFFFFF) | 0xFE000000);
}

// --- timers ---

void PaintManager::OnTimer(UINT id) {
  if (id == kCaretTimer) {
    // Each tick invalidates and then flips the phase; DrawCaret draws only in the on phase.
    InvalidateRect(m_caretRect, 0);
    m_caretPhase = !m_caretPhase;
    return;
  }
  // The overlay claims its own timer ids before the control timers are looked up.
  if (m_overlay.OnTimer(id)) return;
  // The records are copied out, so a control may start or stop timers from its OnTimer.
  for (MControl* c : m_timers.ControlsFor(id)) c->OnTimer();
}

// OnMTimer handles only ticks of the id stored here.
void PaintManager::SetMTimer(UINT periodMs) { m_mTimerId = RKTimer::SetTimer(periodMs, L"", 0); }

void PaintManager::OnMTimer(UINT id) {
  if (id != m_mTimerId) return;
  std::lock_guard lock(m_tickMutex);
  // Null entries are skipped; a control ticks only when it runs its timer and it and its parent
  // are visible.
  for (MControl* c : m_ticks)
    if (c && c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) c->OnTimer();
}

// --- tooltip ---

namespace {
// Updates the text of the one tool the tooltip holds, which is identified by the owner window and
// kTooltipToolId.
LRESULT SetToolText(HWND tooltip, HWND owner, const std::wstring& text) {
  Port::TOOLINFO info;
  info.hwnd = owner;
  info.uId = PaintManager::kTooltipToolId;
  info.lpszText = text.c_str();
  return Port::SendMessage(tooltip, Port::TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}
}  // namespace

void PaintManager::SetTooltip(const std::wstring& text, const CRect&) {
  m_tooltipText = text;
  // Empty text blanks and deactivates an existing tooltip; the rectangle argument is not used.
  if (text.empty()) {
    if (Port::IsWindow(m_hTooltip)) {
      SetToolText(m_hTooltip, m_hWnd, L"");
      Port::SendMessage(m_hTooltip, Port::TTM_ACTIVATE, 0, 0);
    }
    return;
  }
  if (Port::IsWindow(m_hTooltip)) {
    SetToolText(m_hTooltip, m_hWnd, text);
    Port::SendMessage(m_hTooltip, Port::TTM_ACTIVATE, 1, 0);
    return;
  }
  if (!Port::IsWindow(m_hWnd)) return;
  // Created on the first non-empty text, owned by the manager's window.
  m_hTooltip = Port::CreateWindowEx(WS_EX_TOPMOST, L"tooltips_class32", L"tooltips_class32",
                                    WS_POPUP | Port::TTS_ALWAYSTIP | Port::TTS_NOPREFIX, 0, 0, 0, 0,
                                    m_hWnd, nullptr, Manager::GetInstance(), nullptr);
  if (!m_hTooltip) return;
  Port::SendMessage(m_hTooltip, Port::TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
  Port::SendMessage(m_hTooltip, Port::TTM_SETTIPBKCOLOR, 0xFFFFFF, 0);
  Port::TooltipFont font{GetDrawFamily(), Manager::GetFontWidth()};
  Port::SendMessage(m_hTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);
  Port::TOOLINFO info;
  info.uFlags = Port::TTF_PARSELINKS;
  info.hwnd = m_hWnd;
  info.uId = kTooltipToolId;
  // The tool covers the client area as it is at creation; later calls change only the text.
  info.rect = GetClientRect();
  info.lpszText = text.c_str();
  Port::SendMessage(m_hTooltip, Port::TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  if (Port::GetAnsiCodePage() == 936) {
    RECT margin{2, 3, 0, 0};
    Port::SendMessage(m_hTooltip, Port::TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  }
  Port::SendMessage(m_hTooltip, Port::TTM_ACTIVATE, 1, 0);
}

void PaintManager::ClearTooltip() {
  m_tooltipText.clear();
  if (Port::IsWindow(m_hTooltip)) {
    SetToolText(m_hTooltip, m_hWnd, L"");
    Port::SendMessage(m_hTooltip, Port::TTM_ACTIVATE, 0, 0);
  }
  // Also resets m_tooltipOwner, which SetTooltip with empty text leaves alone.
  m_tooltipOwner = 0;
}

// --- bubble ---

int PaintManager::SetAirBladderMsg(const std::wstring& text, const CPoint& point, int type, int mode) {
  // The bubble window is created on first use, and only while the manager's window exists.
  if (!m_airBladder) {
    if (!Port::IsWindow(m_hWnd)) return 0;
    m_airBladder = std::make_unique<MAirBladder>();
    m_airBladder->Create(m_hWnd, L"AirBladder Window", 0x96000080, 0, CRect());
    m_airBladder->LoadBKImage(L"img_tip_bk.png");
  }
  return m_airBladder->SetAirBladderMsg(text, point, type, mode);
}

int PaintManager::ShowAirBladder(int show, int key) {
  if (!m_airBladder) return 0;
  // Key 0 shows or hides without condition; a nonzero key is stored, and a hide with another key
  // is refused. Example: shown with key 5, a hide with key 7 returns 0 and the bubble stays; a
  // hide with key 5 hides it.
  if (key != 0) {
    if (!show && key != m_airBladderKey) return 0;
    m_airBladderKey = key;
  }
  return m_airBladder->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

// --- drop shadow ---

int PaintManager::CreateShadow(int show, int force) {
  if (!Port::IsWindow(m_hWnd)) return 0;
  // The shadow object is made once, but Create runs on every call with the current flags.
  if (!m_shadow) m_shadow = std::make_unique<MShadow>();
  return m_shadow->Create(m_hWnd, show, force);
}

// --- ticks ---

int PaintManager::AddMTimer(MControl* control) {
  std::lock_guard lock(m_tickMutex);
  // Duplicates are kept: DeleteQxTimer removes one entry per call, UnregisterTree removes them
  // all.
  m_ticks.push_back(control);
  return 1;
}

int PaintManager::DeleteQxTimer(MControl* control) {
  std::lock_guard lock(m_tickMutex);
  auto it = std::find(m_ticks.begin(), m_ticks.end(), control);
  // Returns 0 when the control has no entry.
  if (it == m_ticks.end()) return 0;
  m_ticks.erase(it);
  return 1;
}

}  // namespace VexUI
