// The table from SDL scancodes and keycodes to virtual-key codes.
#pragma once

#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

// Letters follow the keyboard layout (the keycode), everything else the key's position
// (the scancode); 0 for a key without a virtual-key code.
UINT VirtualKeyFromSdl(int scancode, int keycode);

}  // namespace VexUI::Port
