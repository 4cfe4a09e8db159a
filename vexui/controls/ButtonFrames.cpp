// ButtonFrames: the per-state frame cache and the group reset of the buttons.
#include "vexui/controls/ButtonFrames.h"

#include <algorithm>
#include <cwchar>

#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/Window.h"

namespace VexUI {

// Rebuilds the cache only while the control's update flag is clear: UpdateMemDC sizes it `count`
// slots wide, and slot i covers x from i*w to (i+1)*w. For example, a 60 x 20 box with 8 states
// gets a 480 x 20 cache, and slot 3 spans x 180 to 240. Every later paint only copies one slot
// back.
void ButtonFrames::Draw(MControl& control, Surface& dc, int count, int shown, const SlotPainter& paint) {
  const CRect& r = control.GetRect();
  const int w = r.Width(), h = r.Height();
  // This guard also keeps the clamp below valid, because std::clamp needs count - 1 to be at least
  // 0.
  if (w <= 0 || h <= 0 || count <= 0) return;
  Surface& cache = control.GetCacheSurface();
  if (!control.GetUpdate()) {
    control.UpdateMemDC(dc, w * count, h);
    for (int i = 0; i < count; ++i) {
      // The pixels under the control go into each slot before painting, so transparent parts of a
      // frame show the background as it was when the cache was built.
      cache.CopyFrom(dc, r.left, r.top, i * w, 0, w, h);
      paint(cache, CRect(i * w, 0, (i + 1) * w, h), i);
    }
  }
  // An out-of-range state shows an edge frame: with 8 frames, 9 shows frame 7 and -1 shows frame
  // 0.
  shown = std::clamp(shown, 0, count - 1);
  dc.CopyFrom(cache, shown * w, 0, r.left, r.top, w, h);
}

namespace {

// A null class name on either side counts as a different class, so such a control never joins a
// group.
bool SameClass(const MControl& a, const MControl& b) {
  const wchar_t* x = a.GetClassNameW();
  const wchar_t* y = b.GetClassNameW();
  return x && y && std::wcscmp(x, y) == 0;
}

}  // namespace

// The list is the parent control's children, unless the scope is DialogOrParent and the parent is
// an MDialog; then the window manager's list is used. A parent that is not a control uses the
// manager's list with DialogOrParent and returns 0 with ParentOnly.
int ButtonFrames::ResetGroup(MControl& self, GroupScope scope, GroupSkip skip) {
  auto* me = dynamic_cast<GroupedButton*>(&self);
  MObject* parent = self.GetParantObject();
  // When self is not a GroupedButton or has no parent, nothing is cleared.
  if (!me || !parent) return 0;
  CriticalSection* lock = nullptr;
  std::vector<MControl*>* list = nullptr;
  auto* parentControl = dynamic_cast<MControl*>(parent);
  if (parentControl && !(scope == GroupScope::DialogOrParent && parent->IsClass(L"MDialog"))) {
    lock = &parentControl->GetControlsLock();
    list = &parentControl->GetControls();
  } else if (scope == GroupScope::DialogOrParent && self.GetManager()) {
    // The dialog (or another window parenting controls directly): the window's own list.
    lock = &self.GetManager()->GetControlsLock();
    list = &self.GetManager()->GetControls();
  } else {
    // A colour button groups only among a control's children.
    return 0;
  }
  // Filled under the lock and used only after the lock is released.
  std::vector<MControl*> changed;
  {
    CriticalLock hold(*lock);
    for (MControl* c : *list) {
      // The class test runs before the dynamic_cast, so only same-class siblings are cast; self is
      // never cleared.
      if (c == &self || !SameClass(*c, self)) continue;
      auto* other = dynamic_cast<GroupedButton*>(c);
      if (!other || other->GetGroupName() != me->GetGroupName()) continue;
      // With HiddenOrDisabled, hidden or disabled siblings keep their check; with None they are
      // cleared too.
      if (skip == GroupSkip::HiddenOrDisabled && (!c->IsVisible() || !c->IsEnabled())) continue;
      // A hidden sibling is still cleared, but it is not queued for a repaint.
      if (other->ClearForGroup() && c->IsVisible()) changed.push_back(c);
    }
  }
  for (MControl* c : changed) c->UpdateControl(0, 0);
  // Returns 1 even when no sibling matched.
  return 1;
}

// Without a manager or paint window, the rectangle comes back in client coordinates. Otherwise, a
// rectangle (10,20,110,40) with the client origin at (300,200) becomes (310,220,410,240).
CRect ButtonFrames::ScreenRect(const MControl& control) {
  CRect r = control.GetRect();
  PaintManager* pm = control.GetManager();
  if (!pm || !pm->GetPaintWnd()) return r;
  POINT origin{0, 0};
  Port::ClientToScreen(pm->GetPaintWnd(), origin);
  return CRect(r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y);
}

// An unchanged state costs no repaint and returns 0.
int ButtonFrames::SetState(MControl& control, int& state, int value) {
  if (state == value) return 0;
  state = value;
  control.UpdateControl(0, 0);
  return 1;
}

// The cursor follows the pointer even during a press, but the pressed state is kept, inside or
// out, until the release.
int ButtonFrames::PushMove(MControl& control, int& state, const CPoint& point, Cursor cursor) {
  if (!control.IsEnabled()) return 0;
  const bool inside = control.GetRect().PtInRect(point);
  if (cursor == Cursor::Hand) Port::SetCursor(inside ? Port::CursorId::Hand : Port::CursorId::Arrow);
  if (state == kPushPressed) return 0;
  return SetState(control, state, inside ? kPushHover : kPushNormal);
}

// CN_PRESSED is sent even when the state was already pressed; the return value only reflects the
// state change.
int ButtonFrames::PushPress(MControl& control, int& state, const CPoint& point, Cursor cursor) {
  if (!control.IsEnabled() || !control.GetRect().PtInRect(point)) return 0;
  if (cursor == Cursor::Hand) Port::SetCursor(Port::CursorId::Hand);
  int changed = SetState(control, state, kPushPressed);
  control.SendMessageW(CN_PRESSED, 0, 0);
  return changed;
}

// `clicked` is cleared first so that every early return reports no click. A release outside drops
// to normal even after a press.
int ButtonFrames::PushRelease(MControl& control, int& state, const CPoint& point, ClickOrder order,
                              bool* clicked) {
  if (clicked) *clicked = false;
  if (!control.IsEnabled()) return 0;
  if (!control.GetRect().PtInRect(point)) return SetState(control, state, kPushNormal);
  const bool wasPressed = state == kPushPressed;
  if (clicked) *clicked = wasPressed;
  // The return value is taken before the report, so nothing on the control is read after the
  // handler runs.
  if (order == ClickOrder::AfterHover) {
    int changed = SetState(control, state, kPushHover);
    // Nothing after the report: the parent may remove the button while handling it.
    if (wasPressed) control.SendMessageW(CN_CLICKED, 0, 0);
    return changed;
  }
  // BeforeHover reports first. If the handler disabled the button or changed its state, 1 is
  // returned and hover is not set.
  if (wasPressed) {
    control.SendMessageW(CN_CLICKED, 0, 0);
    // The handler may have disabled the button meanwhile; its state then stays disabled.
    if (!control.IsEnabled() || state != kPushPressed) return 1;
  }
  return SetState(control, state, kPushHover);
}

// A press in progress freezes the state. When checked, inside gives 5 (checked hover) and outside
// gives 4.
int ButtonFrames::CheckMove(MControl& control, int& state, int check, int pressed, const CPoint& point) {
  if (!control.IsEnabled() || pressed) return 0;
  return SetState(control, state, control.GetRect().PtInRect(point) ? CheckHover(check) : CheckRest(check));
}

// The pressed frame is 6 when checked and 2 when unchecked. The key focus flag is only ever set
// here, never cleared.
int ButtonFrames::CheckPress(MControl& control, int& state, int check, int& pressed, int& keyFocus,
                             const CPoint& point) {
  if (!control.IsEnabled() || !control.GetRect().PtInRect(point)) return 0;
  pressed = 1;
  if (check) keyFocus = 1;
  return SetState(control, state, check ? kCheckedStates + kPushPressed : kPushPressed);
}

// The press mark is cleared even when the control is disabled or the release is outside, so a
// stale press never carries into the next click.
bool ButtonFrames::CheckReleaseIsClick(MControl& control, int& pressed, const CPoint& point) {
  const bool wasPressed = pressed != 0;
  pressed = 0;
  return control.IsEnabled() && wasPressed && control.GetRect().PtInRect(point);
}

int ButtonFrames::CheckRelease(MControl& control, int& state, int check, const CPoint& point) {
  if (!control.IsEnabled()) return 0;
  return SetState(control, state, control.GetRect().PtInRect(point) ? CheckHover(check) : CheckRest(check));
}

// Slots in the cache start at y 0, so the offset alone centres the frame: a 20-pixel slot with a
// 13-pixel frame draws at y 3. Without a skin image, nothing is drawn.
void ButtonFrames::DrawCheckFrame(MControlFont& control, Surface& cache, const CRect& slot, int index) {
  const ImgResInfo* skin = control.GetImageInfo();
  if (!skin || !skin->image) return;
  DrawStripFrame(cache, *skin->image, skin->frameWidth, skin->frameHeight, index, slot.left,
                 (slot.Height() - skin->frameHeight) / 2);
}

void ButtonFrames::DrawStripFrame(Surface& dc, const Surface& strip, int frameWidth, int frameHeight,
                                  int frame, int x, int y) {
  if (!strip.IsValid() || frameWidth <= 0 || frameHeight <= 0) return;
  // The frame count is the strip width divided by the frame width. A 104-pixel strip of 13-pixel
  // frames holds 8, so frame 10 draws frame 7. A strip narrower than one frame draws frame 0.
  frame = std::clamp(frame, 0, std::max(strip.Width() / frameWidth - 1, 0));
  MRender::DrawImage(dc, strip, CRect(x, y, x + frameWidth, y + frameHeight), frame * frameWidth, 0,
                     frameWidth, frameHeight);
}

}  // namespace VexUI
