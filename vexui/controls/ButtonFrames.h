// ButtonFrames: what the buttons share. Every button renders its picture once per state
// into a cache as many frames wide as it has states; input only changes the state number
// and drawing copies that state's frame. Radio buttons, colour buttons and icon buttons
// also share the clearing of their group when one of them becomes checked.
//
// Threads: the window's thread, except that a ticking control may rebuild its frames on the
// timer thread's redraw request (the cache itself is only touched by the paint pass).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vexui/core/MControlFont.h"

namespace VexUI {

// Which list a group lives in.
enum class GroupScope {
  // The dialog's top-level list when the parent is the dialog, else the parent control's
  // children (radio and icon buttons).
  DialogOrParent,
  // Always the parent control's children (colour buttons).
  ParentOnly,
};

// Whether hidden and disabled siblings are cleared with the rest of the group.
enum class GroupSkip { None, HiddenOrDisabled };

// A button that belongs to a group of siblings of its class.
class GroupedButton {
 public:
  virtual ~GroupedButton() = default;
  virtual const std::wstring& GetGroupName() const = 0;
  // Clears the check (or selection) and the state; no report. Returns whether the
  // button shows something else now, so that it asks for a repaint.
  virtual bool ClearForGroup() = 0;
};

// The states of the four-state buttons: the frames of their strips, left to right.
constexpr int kPushNormal = 0;
constexpr int kPushHover = 1;
constexpr int kPushPressed = 2;
constexpr int kPushDisabled = 3;
// Check boxes and radio buttons have the same four unchecked, then four checked.
constexpr int kCheckedStates = 4;

class ButtonFrames {
 public:
  using SlotPainter = std::function<void(Surface& cache, const CRect& slot, int index)>;

  // The frame cache of `control`: when it is stale, `count` slots of the control's size side
  // by side, each first given the target's pixels under the control and then painted by
  // `paint`. Then the slot `shown` is copied to the target at the control's rectangle.
  static void Draw(MControl& control, Surface& dc, int count, int shown, const SlotPainter& paint);

  // Clears every other button of `self`'s class and group in the list `scope` names: under
  // that list's lock the buttons are cleared; their repaint requests follow once the lock
  // is released, because a redraw request takes the manager's lists in the other order
  // than a walk of the dialog's list would. 0 without a parent (or a list), else 1.
  static int ResetGroup(MControl& self, GroupScope scope, GroupSkip skip);

  // The control's rectangle on the screen (the window's client origin added).
  static CRect ScreenRect(const MControl& control);

  // --- the input of a four-state push button (MButton, CTextButton, CTimerButton) ---
  // Each works only while the control is enabled, changes `state`, asks for a repaint
  // when it changed and returns 1 exactly then.
  enum class Cursor { Hand, Unchanged };
  // When the click is reported on a release over the button: after the state became hover
  // (push buttons) or before (the text button).
  enum class ClickOrder { AfterHover, BeforeHover };
  // Hover inside, normal outside, unless pressed.
  static int PushMove(MControl& control, int& state, const CPoint& point, Cursor cursor);
  // Pressed and CN_PRESSED for a press inside.
  static int PushPress(MControl& control, int& state, const CPoint& point, Cursor cursor);
  // Inside: hover, and CN_CLICKED when the button was pressed; outside: normal and no
  // report. `clicked` tells whether the click was reported.
  static int PushRelease(MControl& control, int& state, const CPoint& point, ClickOrder order,
                         bool* clicked = nullptr);
  // Sets the state and asks for a repaint when it changed; 1 when it changed.
  static int SetState(MControl& control, int& state, int value);

  // --- the input of an eight-state check box or radio button; only while enabled ---
  static int CheckRest(int check) { return check ? kCheckedStates + kPushNormal : kPushNormal; }
  static int CheckHover(int check) { return check ? kCheckedStates + kPushHover : kPushHover; }
  // Hover or rest by the point, unless a press is in progress.
  static int CheckMove(MControl& control, int& state, int check, int pressed, const CPoint& point);
  // Marks the press and shows the pressed frame; a checked one also takes the keyboard
  // focus flag, so that Space works after a press without Tab.
  static int CheckPress(MControl& control, int& state, int check, int& pressed, int& keyFocus,
                        const CPoint& point);
  // Ends a press: true when it was a click (pressed before, released inside).
  static bool CheckReleaseIsClick(MControl& control, int& pressed, const CPoint& point);
  // The state after a release at `point` with the (possibly new) check.
  static int CheckRelease(MControl& control, int& state, int check, const CPoint& point);
  // The skin frame at the slot's left edge, centred vertically.
  static void DrawCheckFrame(MControlFont& control, Surface& cache, const CRect& slot, int index);

  // Frame `frame` of a strip of frames `frameWidth` wide drawn at its own size at (x, y); a
  // frame past the strip's end draws its last one.
  static void DrawStripFrame(Surface& dc, const Surface& strip, int frameWidth, int frameHeight,
                             int frame, int x, int y);
};

}  // namespace VexUI
