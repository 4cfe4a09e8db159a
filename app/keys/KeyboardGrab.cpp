// The main window's keyboard grab.
#include "app/keys/KeyboardGrab.h"

#include "vexui/port/Window.h"

// Release is called on destruction, even if Grab was never taken or was already released.
KeyboardGrab::~KeyboardGrab() { Release(); }

bool KeyboardGrab::Grab() { return VexUI::Port::SetKeyboardGrab(m_window); }

void KeyboardGrab::Release() { VexUI::Port::ReleaseKeyboardGrab(m_window); }
