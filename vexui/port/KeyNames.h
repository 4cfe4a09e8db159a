// Key names and scan codes for virtual-key codes, from the current keyboard layout.
//
// Linux realization: the layout is the X server's current keymap (read afresh on every
// call, so a layout switch takes effect at once); scan codes are the PC set-1 codes with
// 0x100 for the extended (E0) keys, mapped to evdev key codes and X keycodes. Without an
// X display a built-in US table stands in for the keymap.
// Provides: virtual key -> scan code (letters and digits follow the layout, like the
// system's own mapping), scan code -> key name. Does not provide: names localized to the
// UI language (special keys have fixed English names).
#pragma once

#include <string>

namespace VexUI {

// The scan code of a virtual-key code for the current layout, without the extended bit;
// 0 for a virtual key without a key. A letter or digit is found on the key that produces
// it, so on a French layout virtual key 'A' is the key left of 'Z'.
unsigned MapVirtualKeyToScanCode(unsigned virtualKey);

// The name of the key whose scan code is in bits 16-23 of `lParam`, extended when bit 24
// is set: the key's character in upper case for character keys ("A", "Ö", "-"), a fixed
// name for the others ("Page Up", "Num 9", "Right Ctrl"); empty for an unknown key.
std::wstring GetKeyNameText(long lParam);

}  // namespace VexUI
