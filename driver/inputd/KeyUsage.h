// The keyboard-page (7) HID usage of an evdev key: taken from the MSC_SCAN value that HID
// keyboards send with each key, or, for keys that come without one, from a table of the
// evdev codes the kernel gives keyboard-page usages.
// Does not provide: other usage pages (a consumer key's scan says page 0x0C: no usage here).
#pragma once

#include <cstdint>

namespace Inputd {

constexpr int kKeyboardPage = 7;

// The usage of a scan value when it is on the keyboard page; 0 otherwise.
int UsageFromScan(int32_t scan);
// The keyboard-page usage the kernel maps to `code`; 0 when there is none.
int UsageFromKeyCode(int code);

}  // namespace Inputd
