// MControl: members, routing of input inside the control tree, drawing order and the
// cached-picture protocol.
#include "vexui/core/MControl.h"

#include <algorithm>

#include "vexui/core/ControlNotify.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

namespace VexUI {

// The manager pointer stays null until SetManager. m_bVisible is an atomic so that ticks on the
// timer thread can read it.
MControl::MControl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled,
                   int response)
    : m_pParent(parent), m_id(id), m_rect(rect), m_bVisible(visible), m_bEnabled(enabled),
      m_bResponse(response) {}

// The manager forgets this control before the children go. RemoveAllControl then deletes every
// area and child, and each one leaves the manager's tick list as it is deleted.
MControl::~MControl() {
  if (m_pManager) m_pManager->ForgetControl(this);
  RemoveAllControl();
}

// --- virtual operations ---

void MControl::InitControl(PaintManager*) {}

// A hidden control is never hit. Because of that, every routing pass that tests children with
// PtInRect skips hidden children.
int MControl::PtInRect(const CPoint& point) { return m_bVisible && m_rect.PtInRect(point) ? 1 : 0; }

// Children draw in list order, so a later child paints over an earlier one. The lock is held for
// the whole walk because a tick on the timer thread may walk the same list.
int MControl::DrawSubControls(Surface& dc, const CRect& clip) {
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->IsVisible()) c->Draw(dc, clip);
  return 1;
}

int MControl::IsDraw(const CPoint&) { return 0; }

// The flag goes down only to children whose rectangles overlap this control's rectangle. A child
// lying wholly outside it keeps its old flag.
void MControl::SetUpdate(int valid, COLORREF backColor) {
  m_bUpdate = valid;
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->GetRect().Intersects(m_rect)) c->SetUpdate(valid, backColor);
}

// The base class only reacts to losing focus, which it passes down the whole subtree. Gaining
// focus (1) does nothing here, and the result is always 0.
int MControl::SetControlFocus(int focus) {
  if (!focus) {
    CriticalLock lock(m_controlsLock);
    for (MControl* c : m_controls) c->SetControlFocus(0);
  }
  return 0;
}

void MControl::InitUI(const CRect&) {}
int MControl::OnMousePointChange(CPoint&) { return 0; }
int MControl::OnCheckMouseResponse(UINT, const CPoint&) { return 1; }
LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }
LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }
void MControl::SetControlRect(const CRect& rect) { m_rect = rect; }
void MControl::SetControlVisible(int visible) { m_bVisible = visible; }
void MControl::SetControlWndVisible(int) {}
void MControl::SetControlEnabled(int enabled) { m_bEnabled = enabled; }
int MControl::OnControlTimer() { return 0; }
Surface* MControl::GetControlDropBitmap() { return nullptr; }
int MControl::OnControlMouseMove(UINT, const CPoint&) { return 0; }

// This sets a cursor only after SetCursorEx has matched a name and only while the point is inside
// the rectangle. A return of 1 says the cursor was set.
int MControl::OnControlSetCursor(UINT, const CPoint& point) {
  if (!m_hasCursor || !m_rect.PtInRect(point)) return 0;
  Port::SetCursor(m_cursor);
  return 1;
}

int MControl::OnControlLButtonDown(UINT, const CPoint&) { return 0; }
int MControl::OnControlLButtonUp(UINT, const CPoint&) { return 0; }
int MControl::OnControlLButtonDblClk(UINT, const CPoint&) { return 0; }
int MControl::OnControlScroll(int, int, const CPoint&) { return 0; }
int MControl::OnControlRButtonDown(UINT, const CPoint&) { return 0; }
int MControl::OnControlRButtonUp(UINT, const CPoint&) { return 0; }
int MControl::OnControlRButtonDblClk(UINT, const CPoint&) { return 0; }

// A key of 0 never matches, so a control with no hot key ignores every key. The modifiers must be
// equal exactly: with m_hotKeyModifiers 0x11, Ctrl gives 0x11 and matches, but Alt+Ctrl gives 0x13
// and does not.
int MControl::OnControlKeyDown(UINT key, UINT, UINT modifiers) {
  return key != 0 && key == m_hotKey && modifiers == m_hotKeyModifiers ? 1 : 0;
}

void MControl::OnPositionChange() {}

// Without a manager nothing is invalidated.
void MControl::InvalidateRect(const CRect*, int erase) {
  if (!m_pManager) return;
  // The argument is not used: the control's whole rectangle is invalidated (the manager
  // widens it to the whole window when layered).
  m_pManager->InvalidateRect(m_rect, erase);
}

// --- routing ---

const CPoint& MControl::ChildPoint(const MControl* child, const CPoint& raw, const CPoint& moved) {
  // The reference returned is one of the two arguments, so both must outlive its use. Ids 1 and 2
  // get the point from before OnMousePointChange, every other id the adjusted one.
  UINT id = child->GetControlID();
  return id == 1 || id == 2 ? raw : moved;
}

// A negative GetKeyState means the key is down. Alt wins over Shift, and Ctrl is ORed in, so
// Alt+Ctrl gives 0x12 | 0x11 = 0x13.
UINT MControl::GetModifierCode() {
  UINT code = 0;
  if (Port::GetKeyState(VK_MENU) < 0)
    code = 0x12;
  else if (Port::GetKeyState(VK_SHIFT) < 0)
    code = 0x10;
  if (Port::GetKeyState(VK_CONTROL) < 0) code |= 0x11;
  return code;
}

// The point is copied first because OnMousePointChange may rewrite it, and ChildPoint needs both
// versions.
int MControl::OnMouseMove(UINT flags, CPoint point) {
  if (!m_bVisible || !m_bResponse) return 0;
  CPoint raw = point;
  OnMousePointChange(point);
  // The current child keeps the move when the point is in it and it accepts, or when a press began
  // inside this control. In the second case a drag stays with that child even after leaving it.
  if (MControl* cur = m_pCurrentChild) {
    const CPoint& cp = ChildPoint(cur, raw, point);
    if ((cur->PtInRect(cp) && cur->OnCheckMouseResponse(flags, cp)) || m_bPressedInside)
      return cur->OnMouseMove(flags, cp) ? 1 : 0;
  }
  MControl* previous = m_pCurrentChild;
  m_pCurrentChild = nullptr;
  // The tooltip is shown once per control: the manager's stored id stops a repeat on every move
  // inside the same control.
  if (!m_tooltip.empty() && m_pManager && m_rect.PtInRect(point) &&
      OnCheckMouseResponse(flags, point) && m_pManager->GetTooltipCtrlID() != m_id) {
    m_pManager->SetTooltip(m_tooltip, m_rect);
    m_pManager->SetTooltipCtrlID(m_id);
  }
  OnControlSetCursor(flags, point);
  int result = OnControlMouseMove(flags, point);
  // During a press inside this control, no child is offered the move and the current child is not
  // reselected.
  if (m_bPressedInside) return result;
  {
    CriticalLock lock(m_controlsLock);
    // Every child sees the move, not only the first. The last child that both handles it and
    // contains the point becomes current.
    for (MControl* c : m_controls) {
      const CPoint& cp = ChildPoint(c, raw, point);
      if (c->OnMouseMove(flags, cp)) {
        result = 1;
        if (c->PtInRect(cp)) m_pCurrentChild = c;
      }
    }
  }
  // The result is 1 whenever a child is current now or was current before this move, even if no
  // handler took the move.
  return m_pCurrentChild || previous ? 1 : result;
}

// Nothing changes when this control already has focus. Otherwise the old focus control loses focus
// before this one gains it. The result is 1 with a manager, else 0.
int MControl::TakeFocusOnPress() {
  if (!m_pManager) return 0;
  MControl* focus = m_pManager->GetFocusControl();
  if (focus != this) {
    if (focus) focus->SetControlFocus(0);
    SetControlFocus(1);
    m_pManager->SetFocusControlRaw(this);
  }
  return 1;
}

// The handlers of one mouse button, so that both buttons share one routing. Only the left
// button's double click is reported to the parent.
struct MControl::ButtonRoute {
  // These three are the child's own routing entries, so a press reaches a grandchild through its
  // parent. The three "own" members below are this control's handlers.
  int (MControl::*down)(UINT, CPoint);
  int (MControl::*up)(UINT, CPoint);
  int (MControl::*dblClk)(UINT, CPoint);
  int (MControl::*ownDown)(UINT, const CPoint&);
  int (MControl::*ownUp)(UINT, const CPoint&);
  int (MControl::*ownDblClk)(UINT, const CPoint&);
  bool notifyDblClk;
};

// Only the left button sends CN_DBLCLICKED to the parent.
const MControl::ButtonRoute MControl::kLeftButton = {
    &MControl::OnLButtonDown,        &MControl::OnLButtonUp,        &MControl::OnLButtonDblClk,
    &MControl::OnControlLButtonDown, &MControl::OnControlLButtonUp, &MControl::OnControlLButtonDblClk,
    true};
const MControl::ButtonRoute MControl::kRightButton = {
    &MControl::OnRButtonDown,        &MControl::OnRButtonUp,        &MControl::OnRButtonDblClk,
    &MControl::OnControlRButtonDown, &MControl::OnControlRButtonUp, &MControl::OnControlRButtonDblClk,
    false};

int MControl::RoutePress(const ButtonRoute& route, UINT flags, CPoint point) {
  if (!m_bVisible || !m_bResponse) return 0;
  CPoint raw = point;
  OnMousePointChange(point);
  // This flag holds mouse moves on the current child until the release clears it.
  m_bPressedInside = m_rect.PtInRect(point) ? 1 : 0;
  {
    CriticalLock lock(m_controlsLock);
    // The last matching child in list order wins, which is the one drawn on top. When no child
    // matches, m_pCurrentChild keeps whatever the last mouse move left in it.
    for (MControl* c : m_controls)
      if (c->PtInRect(ChildPoint(c, raw, point)) && c->IsEnabled() && c->GetRresponse())
        m_pCurrentChild = c;
  }
  if (MControl* cur = m_pCurrentChild)
    return (cur->*route.down)(flags, ChildPoint(cur, raw, point)) ? 1 : 0;
  // This control takes focus only when no child got the press.
  TakeFocusOnPress();
  return (this->*route.ownDown)(flags, point);
}

int MControl::RouteRelease(const ButtonRoute& route, UINT flags, CPoint point) {
  if (!m_bVisible || !m_bResponse) return 0;
  CPoint raw = point;
  OnMousePointChange(point);
  // Clearing the flag ends the drag hold. The release then goes to the current child without a hit
  // test, so a child gets the release of a press it took even when the pointer has left it.
  m_bPressedInside = 0;
  if (MControl* cur = m_pCurrentChild)
    return (cur->*route.up)(flags, ChildPoint(cur, raw, point)) ? 1 : 0;
  return (this->*route.ownUp)(flags, point);
}

int MControl::RouteDblClk(const ButtonRoute& route, UINT flags, CPoint point) {
  if (!m_bVisible || !m_bResponse) return 0;
  CPoint raw = point;
  OnMousePointChange(point);
  m_bPressedInside = 0;
  MControl* cur = m_pCurrentChild;
  if (!cur) {
    // A control that is not a container takes a double click as a second press.
    if (!m_bDblClk) return (this->*route.ownDown)(flags, point);
    // MAKELPARAM puts x in the low word and y in the high word. The parent is told only when the
    // point is inside this control.
    if (route.notifyDblClk && m_bDblClkNotify && m_rect.PtInRect(point))
      SendMessageW(CN_DBLCLICKED, flags, MAKELPARAM(point.x, point.y));
    return (this->*route.ownDblClk)(flags, point);
  }
  const CPoint& cp = ChildPoint(cur, raw, point);
  int r = (cur->*route.dblClk)(flags, cp);
  // A child that neither handles double clicks nor took this one gets it again as a press.
  if (!r && !cur->GetDblClk()) return (cur->*route.down)(flags, cp) ? 1 : 0;
  return r ? 1 : 0;
}

// The six button entries only pick a button table, so both buttons share one routing.
int MControl::OnLButtonDown(UINT flags, CPoint point) { return RoutePress(kLeftButton, flags, point); }
int MControl::OnLButtonUp(UINT flags, CPoint point) { return RouteRelease(kLeftButton, flags, point); }
int MControl::OnLButtonDblClk(UINT flags, CPoint point) { return RouteDblClk(kLeftButton, flags, point); }
int MControl::OnRButtonDown(UINT flags, CPoint point) { return RoutePress(kRightButton, flags, point); }
int MControl::OnRButtonUp(UINT flags, CPoint point) { return RouteRelease(kRightButton, flags, point); }
int MControl::OnRButtonDblClk(UINT flags, CPoint point) { return RouteDblClk(kRightButton, flags, point); }

// Unlike mouse moves, the wheel also needs the control to be enabled, and the point is not passed
// through OnMousePointChange. The order is the current child, then this control, then the first
// child under the point that handles it.
int MControl::OnScroll(int bar, int direction, CPoint point) {
  if (!m_bVisible || !m_bResponse || !m_bEnabled) return 0;
  if (MControl* cur = m_pCurrentChild)
    if (cur->PtInRect(point) && cur->OnCheckMouseResponse(0, point))
      return cur->OnScroll(bar, direction, point);
  if (!m_rect.PtInRect(point)) return 0;
  if (OnControlScroll(bar, direction, point)) return 1;
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->PtInRect(point) && c->OnScroll(bar, direction, point)) return 1;
  return 0;
}

// The parent gets CN_KEYDOWN only when key notify was turned on. The result is the parent's
// answer, or 0 otherwise.
LRESULT MControl::ReportKeyDown(UINT key, UINT modifiers) {
  return m_bKeyNotify ? SendMessageW(CN_KEYDOWN, key, modifiers) : 0;
}

int MControl::OnKeyDown(UINT key, UINT repeat, UINT modifiers) {
  MControl* self = this;
  // A focused child handles the key alone, and so on down the tree.
  for (;;) {
    // Every control on the focus chain must be visible and responsive, or the key goes nowhere.
    if (!self->m_bVisible || !self->m_bResponse) return 0;
    MControl* focused = nullptr;
    {
      CriticalLock lock(self->m_controlsLock);
      for (MControl* c : self->m_controls)
        if (c->IsFocused()) {
          focused = c;
          break;
        }
    }
    if (!focused) break;
    self = focused;
  }
  // The deepest focused descendant runs the whole handling itself. Its own pass finds no focused
  // child, so it falls through to the steps below.
  if (self != this) return self->OnKeyDown(key, repeat, modifiers);
  // When the current child handles the key, this control does not report it. On every other path
  // the parent is told, even when no one handled the key.
  if (m_pCurrentChild && m_pCurrentChild->OnKeyDown(key, repeat, modifiers)) return 1;
  if (OnControlKeyDown(key, repeat, modifiers)) {
    ReportKeyDown(key, modifiers);
    return 1;
  }
  {
    CriticalLock lock(m_controlsLock);
    for (MControl* c : m_controls)
      if (c->OnKeyDown(key, repeat, modifiers)) {
        ReportKeyDown(key, modifiers);
        return 1;
      }
  }
  ReportKeyDown(key, modifiers);
  return 0;
}

// This control's own tick runs even when it is hidden. Only children are skipped when hidden or
// when their run-timer flag is off. The result is 1 if any tick in the subtree did something.
int MControl::OnTimer() {
  int any = OnControlTimer() ? 1 : 0;
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (c->IsRunTimer() && c->IsVisible() && c->OnTimer()) any = 1;
  return any;
}

void MControl::Draw(Surface& dc, const CRect& clip) {
  // The order is areas, then this control, then its children. Children end up on top, and areas
  // lie beneath the control's own drawing.
  if (!m_bVisible || !m_rect.Intersects(clip)) return;
  {
    CriticalLock lock(m_areasLock);
    for (MControl* a : m_areas)
      if (a->GetRect().Intersects(m_rect)) a->Draw(dc, clip);
  }
  DrawControl(dc, clip);
  DrawSubControls(dc, clip);
}

// --- lookup ---

MControl* MControl::FindInLists(CriticalSection& controlsLock, const std::vector<MControl*>& controls,
                               CriticalSection& areasLock, const std::vector<MControl*>& areas, UINT id) {
  // The controls list is searched before the areas. Each lock is held while the subtree below is
  // searched, which needs re-entrant locks. With a duplicated id, the first match in this order
  // wins.
  for (auto [lock, list] : {std::pair{&controlsLock, &controls}, std::pair{&areasLock, &areas}}) {
    CriticalLock hold(*lock);
    for (MControl* c : *list) {
      if (c->GetControlID() == id) return c;
      if (MControl* found = c->GetControl(id)) return found;
    }
  }
  return nullptr;
}

// Only descendants are searched, never this control itself.
MControl* MControl::GetControl(UINT id) {
  return MControl::FindInLists(m_controlsLock, m_controls, m_areasLock, m_areas, id);
}

void MControl::AddOwned(MControl* control, int kind) {
  // Any kind other than CONTROL_KIND_AREA goes to the controls list. Either way, this control
  // deletes the entry in RemoveControl or RemoveAllControl.
  if (kind == CONTROL_KIND_AREA) {
    CriticalLock lock(m_areasLock);
    m_areas.push_back(control);
  } else {
    CriticalLock lock(m_controlsLock);
    m_controls.push_back(control);
  }
}

// --- geometry and state ---

void MControl::SetRect(const CRect& rect) {
  // The parent repaints the union of the old and new rectangles. For example, old (0,0,10,10) and
  // new (20,0,30,10) give (0,0,30,10), which clears the old spot as well. A hidden control asks
  // for no repaint.
  CRect both = m_rect.Union(rect);
  SetControlRect(rect);
  if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(both, 1, this);
}

void MControl::SetRect(int x, int y, int width, int height) {
  // Width and height become right and bottom: x 5 with width 10 gives right 15.
  SetRect(CRect(x, y, x + width, y + height));
}

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

void MControl::SetVisible(int visible, int redraw) {
  // Values are compared as true or false, so setting 2 on a control that holds 1 changes nothing.
  if ((visible != 0) == (m_bVisible != 0)) return;
  SetControlVisible(visible);
  // Also when hiding: what was under the control must be repainted.
  if (redraw && m_pParent) m_pParent->OnControlUpdate(m_rect, 1, this);
}

void MControl::SetEnabled(int enabled) {
  // The flag changes even when the control is hidden, but a repaint is asked for only while it is
  // visible.
  if ((enabled != 0) == (m_bEnabled != 0)) return;
  SetControlEnabled(enabled);
  if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, 1, this);
}

// This walks up the tree. An MDialog ends the walk as visible. Any other ancestor that is not an
// MControl ends it as not visible, as does a missing parent or class name. Every MControl ancestor
// on the way must be visible.
int MControl::IsParentVisible() {
  MObject* parent = m_pParent;
  if (!parent || !parent->GetClassNameW()) return 0;
  if (parent->IsClass(L"MDialog")) return 1;
  auto* control = dynamic_cast<MControl*>(parent);
  if (!control) return 0;
  return control->IsVisible() && control->IsParentVisible() ? 1 : 0;
}

// With force set, a hidden control can still ask its parent for a repaint.
void MControl::UpdateControl(int update, int force) {
  if ((m_bVisible || force) && m_pParent) m_pParent->OnControlUpdate(m_rect, update, this);
}

// Note the order of arguments: force comes before update here, the reverse of the overload above.
void MControl::UpdateControl(const CRect& rect, int force, int update) {
  if ((m_bVisible || force) && m_pParent) m_pParent->OnControlUpdate(rect, update, this);
}

void MControl::UpdateAControl(int flag, int force) {
  // A flag of 0 turns animation on, and any other value turns it off. The repaint request then
  // goes out with update 0.
  m_bAnimate = !flag;
  UpdateControl(0, force);
}

// The text is stored even without a manager. With one, the tooltip shows at once, and the stored
// id keeps OnMouseMove from showing it again.
void MControl::SetTooltip(const std::wstring& text, const CRect& rect) {
  m_tooltip = text;
  if (!m_pManager) return;
  m_pManager->SetTooltip(text, rect);
  m_pManager->SetTooltipCtrlID(m_id);
}

// Resetting the id to 0 lets the next move over a control with a tooltip show it again. The stored
// text is kept.
void MControl::ClearTooltip() {
  if (!m_pManager) return;
  m_pManager->HideTooltip();
  m_pManager->SetTooltipCtrlID(0);
}

int MControl::SetCursorEx(const std::wstring& name) {
  static const struct {
    const wchar_t* name;
    Port::CursorId cursor;
  } kCursors[] = {{L"arrow", Port::CursorId::Arrow}, {L"wait", Port::CursorId::Wait},
                  {L"cross", Port::CursorId::Cross}, {L"sizewe", Port::CursorId::SizeWE},
                  {L"sizens", Port::CursorId::SizeNS}, {L"hand", Port::CursorId::Hand},
                  {L"help", Port::CursorId::Help}};
  // Names must match exactly, case included. An unknown name leaves the previous cursor and flag
  // as they were. The result is always 0.
  for (const auto& c : kCursors)
    if (name == c.name) {
      m_cursor = c.cursor;
      m_hasCursor = true;
    }
  return 0;
}

// This asks the manager, which can differ from this control's own m_bFocused flag.
int MControl::IsFocusControl() { return m_pManager && m_pManager->GetFocusControl() == this; }

void MControl::SetManager(PaintManager* manager) {
  // The manager is stored before InitControl, so an override can already use the members that need
  // it.
  m_pManager = manager;
  InitControl(manager);
}

int MControl::AddMTimer() { return m_pManager ? m_pManager->AddMTimer(this) : 0; }

void MControl::DeleteControl(MControl* control) {
  if (!control) return;
  // A null pointer is ignored. The subtree leaves the tick list before delete, so no tick reaches
  // a half-destroyed control.
  if (PaintManager* m = control->GetManager()) m->UnregisterTree(control);
  delete control;
}

int MControl::RemoveControl(MControl* child) {
  if (!child) return 0;
  // Focus is dropped even if the child turns out not to be in the list.
  if (m_pManager && m_pManager->GetFocusControl() == child) {
    child->SetControlFocus(0);
    m_pManager->SetFocusControlRaw(nullptr);
  }
  {
    CriticalLock lock(m_controlsLock);
    auto it = std::find(m_controls.begin(), m_controls.end(), child);
    // Only direct controls are searched, not areas. A child that is not found is not deleted. The
    // result is 0 in both cases.
    if (it == m_controls.end()) return 0;
    m_controls.erase(it);
    if (m_pCurrentChild == child) m_pCurrentChild = nullptr;
  }
  // Deletion runs after the lock is released.
  DeleteControl(child);
  return 0;
}

void MControl::RemoveAllControl() {
  // Each list is swapped out under its own lock and deleted afterwards. A tick walking the lists
  // then sees them empty, and no destructor runs with a lock held. Areas are deleted before
  // controls.
  std::vector<MControl*> areas, controls;
  {
    CriticalLock lock(m_areasLock);
    areas.swap(m_areas);
  }
  {
    CriticalLock lock(m_controlsLock);
    controls.swap(m_controls);
    m_pCurrentChild = nullptr;
  }
  for (MControl* a : areas) DeleteControl(a);
  for (MControl* c : controls) DeleteControl(c);
}

LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam) {
  // The parent's handler gets this control's id. Without a parent the result is 0.
  return m_pParent ? m_pParent->OnBaseMessage(m_id, code, wParam, lParam) : 0;
}

// Mode 0 counts from low, or from high when fromFar is set. Mode 1 counts from the centre. Mode 2
// takes a percentage of the range, capped at high. With low 0 and high 200: mode 0, value 30 with
// fromFar gives 170; mode 1, value 10 gives 110; mode 2, value 25 gives 50, and value 150 gives
// 200.
int MControl::PositionItem2Value(const QX_POSITION_ITEM& item, int low, int high) {
  int v = static_cast<int>(item.value);
  switch (item.mode) {
    case 0: return item.fromFar ? high - v : low + v;
    case 1: return (low + high) / 2 + (item.fromFar ? -v : v);
    case 2: return std::min(high, low + static_cast<int>((high - low) * item.value / 100));
    default: return 0;
  }
}

// --- cached pictures ---

void MControl::UpdateMemDC(Surface&, int width, int height) {
  // The cache is resized only when the size differs, so a call with the same size keeps its
  // pixels. The dc argument is not used.
  m_bUpdate = 1;
  if (m_cache.Width() != width || m_cache.Height() != height) m_cache.Resize(width, height);
}

// Unlike the cache, this surface is resized on every call.
void MControl::UpdateAnimateDC(Surface&, int width, int height) {
  m_bAnimate = 1;
  m_animate.Resize(width, height);
}

void MControl::CopyBackgroundToCache(const Surface& dc) {
  // The copy covers the rectangle's width and height and lands at the cache's origin.
  m_cache.CopyFrom(dc, m_rect.left, m_rect.top, 0, 0, m_rect.Width(), m_rect.Height());
}

void MControl::CopyCacheToTarget(Surface& dc) const {
  // The size copied is the cache's own, not the rectangle's.
  dc.CopyFrom(m_cache, 0, 0, m_rect.left, m_rect.top, m_cache.Width(), m_cache.Height());
}

}  // namespace VexUI
