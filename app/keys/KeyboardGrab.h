// KeyboardGrab: the keyboard grab of the main window, through the toolkit's platform layer.
// While it is held every key event of the display, and the text it types, goes to that
// window only; the window hands them to MacroPage::OnKeyMessage.
#pragma once

#include "app/keys/IKeyboardGrab.h"
#include "vexui/port/PortTypes.h"

class KeyboardGrab : public IKeyboardGrab {
 public:
  explicit KeyboardGrab(VexUI::HWND window) : m_window(window) {}
  ~KeyboardGrab() override;

  bool Grab() override;
  void Release() override;

 private:
  VexUI::HWND m_window;
};
