// The notification codes a control reports to its parent with OnBaseMessage(id, code,
// wParam, lParam), and the factory kinds.
#pragma once

namespace VexUI {

enum CONTROL_NOTIFY : unsigned {
  CN_PRESSED = 1,
  CN_CLICKED = 2,
  CN_DBLCLICKED = 3,
  CN_RCLICKED = 5,
  CN_TOGGLED = 7,
  CN_POSITION = 8,
  CN_TAB_PRESSED = 9,
  CN_KEYDOWN = 14,
  CN_KEYBOARD_VIEW = 24,
  CN_TEXT_CHANGED = 26,
  CN_COLOR_CHANGED = 27,
  CN_SPIN_CHANGED = 28,
  CN_EDIT_END = 29,
  CN_EDIT_BEGIN = 30,
  CN_ICON_CLICKED = 31,
};

// The combo box accepts a choice from its drop-down list only with this lParam.
constexpr long COMBO_LIST_MARKER = 19;

// Where a factory puts a new control: its owner's areas list, its controls list, or none
// (the caller owns it).
enum ControlKind : int { CONTROL_KIND_AREA = 0, CONTROL_KIND_CONTROL = 1 };

}  // namespace VexUI
