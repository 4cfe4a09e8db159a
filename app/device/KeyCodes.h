// Key codes: the keyboard's one-byte key codes (HID keyboard usages, 175 for Fn, 232-249
// for media, browser and launch functions), their conversion from Windows virtual-key
// codes, and the short labels of key codes. Pure functions without state.
#pragma once

#include <string>

// One media, browser or launch function: its key code, the virtual key it corresponds to,
// the name used for that virtual key and the HID consumer-page usage that performs it.
struct MediaKey {
  int code;
  int virtualKey;
  const wchar_t* name;
  int consumerUsage;
};

// The 18 media keys in key-code order (232-249).
const MediaKey* MediaKeys();
constexpr int kMediaKeyCount = 18;
// The media key of a virtual key (166-183); null for any other.
const MediaKey* MediaKeyForVirtualKey(int virtualKey);
// The media key of a key code (232-249); null for any other.
const MediaKey* MediaKeyForCode(int code);

// The key code of a virtual-key code; 0 for a virtual key without one. Only the
// left/right-specific modifier codes 160-165 have key codes, not the generic 16-18.
int VirtualKeyToKeyCode(int virtualKey);

// The short label shown for a key code; empty for a code without one.
std::wstring KeyCodeLabel(int code);

// Where a key event that is to be named came from: the keyboard hook while a macro is
// recorded, or raw input while the macro page's key field is edited.
enum class KeyNameSource { KeyboardHook, RawInput };

struct KeyName {
  std::wstring name;
  int virtualKey = 0;  // the code to store with the name (16-18 become 160, 162, 164)
};

// The display name of a virtual key on the current keyboard layout, with the program's
// overrides for modifiers, Windows keys and (from the hook) media keys.
KeyName VirtualKeyName(int virtualKey, KeyNameSource source);
