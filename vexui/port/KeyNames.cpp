// Virtual keys, scan codes and key names from the X server's current keymap.
//
// Provides: MapVirtualKeyToScanCode, GetKeyNameText. Scan codes are PC set-1 codes; for
// the keys whose names follow the layout (the character keys, all non-extended) the evdev
// key code equals the scan code and the X keycode is evdev + 8.
// Does not provide: keys outside the table below (they map to 0 and have no name).
#include "vexui/port/KeyNames.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <mutex>

namespace VexUI {
namespace {

constexpr unsigned kExtended = 0x100;

// One key: its virtual key, its scan code (0x100 for extended keys), and either a fixed
// name or, for character keys, the character it gives on a US layout.
struct KeyRow {
  unsigned vk;
  unsigned scan;
  const wchar_t* name;
  wchar_t us;
};

constexpr KeyRow kKeys[] = {
    {0x1B, 0x01, L"Esc", 0},
    {'1', 0x02, nullptr, L'1'}, {'2', 0x03, nullptr, L'2'}, {'3', 0x04, nullptr, L'3'},
    {'4', 0x05, nullptr, L'4'}, {'5', 0x06, nullptr, L'5'}, {'6', 0x07, nullptr, L'6'},
    {'7', 0x08, nullptr, L'7'}, {'8', 0x09, nullptr, L'8'}, {'9', 0x0A, nullptr, L'9'},
    {'0', 0x0B, nullptr, L'0'}, {189, 0x0C, nullptr, L'-'}, {187, 0x0D, nullptr, L'='},
    {0x08, 0x0E, L"Backspace", 0}, {0x09, 0x0F, L"Tab", 0},
    {'Q', 0x10, nullptr, L'q'}, {'W', 0x11, nullptr, L'w'}, {'E', 0x12, nullptr, L'e'},
    {'R', 0x13, nullptr, L'r'}, {'T', 0x14, nullptr, L't'}, {'Y', 0x15, nullptr, L'y'},
    {'U', 0x16, nullptr, L'u'}, {'I', 0x17, nullptr, L'i'}, {'O', 0x18, nullptr, L'o'},
    {'P', 0x19, nullptr, L'p'}, {219, 0x1A, nullptr, L'['}, {221, 0x1B, nullptr, L']'},
    {0x0D, 0x1C, L"Enter", 0}, {0xA2, 0x1D, L"Ctrl", 0},
    {'A', 0x1E, nullptr, L'a'}, {'S', 0x1F, nullptr, L's'}, {'D', 0x20, nullptr, L'd'},
    {'F', 0x21, nullptr, L'f'}, {'G', 0x22, nullptr, L'g'}, {'H', 0x23, nullptr, L'h'},
    {'J', 0x24, nullptr, L'j'}, {'K', 0x25, nullptr, L'k'}, {'L', 0x26, nullptr, L'l'},
    {186, 0x27, nullptr, L';'}, {222, 0x28, nullptr, L'\''}, {192, 0x29, nullptr, L'`'},
    {0xA0, 0x2A, L"Shift", 0}, {220, 0x2B, nullptr, L'\\'},
    {'Z', 0x2C, nullptr, L'z'}, {'X', 0x2D, nullptr, L'x'}, {'C', 0x2E, nullptr, L'c'},
    {'V', 0x2F, nullptr, L'v'}, {'B', 0x30, nullptr, L'b'}, {'N', 0x31, nullptr, L'n'},
    {'M', 0x32, nullptr, L'm'}, {188, 0x33, nullptr, L','}, {190, 0x34, nullptr, L'.'},
    {191, 0x35, nullptr, L'/'}, {0xA1, 0x36, L"Right Shift", 0}, {0x6A, 0x37, L"Num *", 0},
    {0xA4, 0x38, L"Alt", 0}, {0x20, 0x39, L"Space", 0}, {0x14, 0x3A, L"Caps Lock", 0},
    {0x70, 0x3B, L"F1", 0}, {0x71, 0x3C, L"F2", 0}, {0x72, 0x3D, L"F3", 0}, {0x73, 0x3E, L"F4", 0},
    {0x74, 0x3F, L"F5", 0}, {0x75, 0x40, L"F6", 0}, {0x76, 0x41, L"F7", 0}, {0x77, 0x42, L"F8", 0},
    {0x78, 0x43, L"F9", 0}, {0x79, 0x44, L"F10", 0},
    // Pause shares scan code 0x45 with Num Lock; the plain code is named after Pause and
    // the extended one after Num Lock, as the system names them.
    {0x13, 0x45, L"Pause", 0}, {0x91, 0x46, L"Scroll Lock", 0},
    {0x67, 0x47, L"Num 7", 0}, {0x68, 0x48, L"Num 8", 0}, {0x69, 0x49, L"Num 9", 0},
    {0x6D, 0x4A, L"Num -", 0}, {0x64, 0x4B, L"Num 4", 0}, {0x65, 0x4C, L"Num 5", 0},
    {0x66, 0x4D, L"Num 6", 0}, {0x6B, 0x4E, L"Num +", 0}, {0x61, 0x4F, L"Num 1", 0},
    {0x62, 0x50, L"Num 2", 0}, {0x63, 0x51, L"Num 3", 0}, {0x60, 0x52, L"Num 0", 0},
    {0x6E, 0x53, L"Num Del", 0}, {226, 0x56, nullptr, L'\\'},
    {0x7A, 0x57, L"F11", 0}, {0x7B, 0x58, L"F12", 0},
    {0x7C, 0x64, L"F13", 0}, {0x7D, 0x65, L"F14", 0}, {0x7E, 0x66, L"F15", 0}, {0x7F, 0x67, L"F16", 0},
    {0x80, 0x68, L"F17", 0}, {0x81, 0x69, L"F18", 0}, {0x82, 0x6A, L"F19", 0}, {0x83, 0x6B, L"F20", 0},
    {0x84, 0x6C, L"F21", 0}, {0x85, 0x6D, L"F22", 0}, {0x86, 0x6E, L"F23", 0}, {0x87, 0x76, L"F24", 0},
    {0x0D, kExtended | 0x1C, L"Num Enter", 0}, {0xA3, kExtended | 0x1D, L"Right Ctrl", 0},
    {0x6F, kExtended | 0x35, L"Num /", 0}, {0x2C, kExtended | 0x37, L"Prnt Scrn", 0},
    {0xA5, kExtended | 0x38, L"Right Alt", 0}, {0x90, kExtended | 0x45, L"Num Lock", 0},
    {0x24, kExtended | 0x47, L"Home", 0}, {0x26, kExtended | 0x48, L"Up", 0},
    {0x21, kExtended | 0x49, L"Page Up", 0}, {0x25, kExtended | 0x4B, L"Left", 0},
    {0x27, kExtended | 0x4D, L"Right", 0}, {0x23, kExtended | 0x4F, L"End", 0},
    {0x28, kExtended | 0x50, L"Down", 0}, {0x22, kExtended | 0x51, L"Page Down", 0},
    {0x2D, kExtended | 0x52, L"Insert", 0}, {0x2E, kExtended | 0x53, L"Delete", 0},
    {0x5B, kExtended | 0x5B, L"Left Windows", 0}, {0x5C, kExtended | 0x5C, L"Right Windows", 0},
    {0x5D, kExtended | 0x5D, L"Application", 0},
};

// Dead keys have no character of their own; they are named after their spacing form.
struct DeadKey {
  KeySym sym;
  wchar_t ch;
};
constexpr DeadKey kDeadKeys[] = {
    {XK_dead_grave, L'`'},     {XK_dead_acute, L'\u00B4'},   {XK_dead_circumflex, L'^'},
    {XK_dead_tilde, L'~'},     {XK_dead_diaeresis, L'\u00A8'}, {XK_dead_abovering, L'\u00B0'},
    {XK_dead_cedilla, L'\u00B8'}, {XK_dead_caron, L'\u02C7'},
};

const KeyRow* RowForScan(unsigned scan) {
  for (const KeyRow& r : kKeys)
    if (r.scan == scan) return &r;
  return nullptr;
}

// The X connection used only here; Xlib calls on it are serialised by m_lock.
class Keymap {
 public:
  static Keymap& Instance() {
    static Keymap* const keymap = new Keymap();  // lives until the process ends
    return *keymap;
  }

  // The character the key gives on the current layout without modifiers, upper-cased;
  // 0 without a display or when the key gives none.
  wchar_t Character(unsigned scan) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!Open()) return 0;
    return CharacterOf(KeysymOf(scan + 8));
  }

  // The scan code of the character key that gives `upper` without modifiers; 0 when no
  // key does or there is no display.
  unsigned ScanForCharacter(wchar_t upper) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!Open()) return 0;
    for (const KeyRow& r : kKeys)
      if (!r.name && CharacterOf(KeysymOf(r.scan + 8)) == upper) return r.scan;
    return 0;
  }

  bool HasDisplay() {
    std::lock_guard<std::mutex> lock(m_lock);
    return Open();
  }

 private:
  bool Open() {
    if (!m_tried) {
      m_tried = true;
      const char* display = std::getenv("DISPLAY");
      if (display && *display) m_display = XOpenDisplay(nullptr);
    }
    if (!m_display) return false;
    // Read the keymap afresh, so a layout switch shows at once.
    if (m_xkb) XkbFreeKeyboard(m_xkb, 0, True);
    m_xkb = XkbGetMap(m_display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    XkbStateRec state{};
    m_group = XkbGetState(m_display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    return m_xkb != nullptr;
  }

  KeySym KeysymOf(unsigned keycode) const {
    if (!m_xkb || keycode < m_xkb->min_key_code || keycode > m_xkb->max_key_code) return NoSymbol;
    const int groups = XkbKeyNumGroups(m_xkb, keycode);
    if (groups == 0) return NoSymbol;
    const int group = m_group < groups ? m_group : 0;
    if (XkbKeyGroupWidth(m_xkb, keycode, group) == 0) return NoSymbol;
    return XkbKeySymEntry(m_xkb, keycode, 0, group);
  }

  static wchar_t CharacterOf(KeySym sym) {
    if (sym == NoSymbol) return 0;
    for (const DeadKey& d : kDeadKeys)
      if (d.sym == sym) return d.ch;
    KeySym lower = sym, upper = sym;
    XConvertCase(sym, &lower, &upper);
    // Some upper cases have no keysym of their own (sharp s): keep the character then.
    uint32_t cp = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(upper));
    if (cp == 0) cp = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(sym));
    return cp >= 0x20 && cp != 0x7F ? static_cast<wchar_t>(cp) : 0;
  }

  std::mutex m_lock;
  bool m_tried = false;       // guarded by m_lock
  Display* m_display = nullptr;  // guarded by m_lock
  XkbDescPtr m_xkb = nullptr;    // guarded by m_lock
  int m_group = 0;               // guarded by m_lock
};

wchar_t UsCharacterUpper(const KeyRow& r) {
  return r.us >= L'a' && r.us <= L'z' ? static_cast<wchar_t>(r.us - L'a' + L'A') : r.us;
}

}  // namespace

unsigned MapVirtualKeyToScanCode(unsigned virtualKey) {
  // Letters are found on the key that gives them on the current layout; without a display,
  // or on a layout without Latin letters, on their US position.
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    if (const unsigned scan = Keymap::Instance().ScanForCharacter(static_cast<wchar_t>(virtualKey))) return scan;
  }
  for (const KeyRow& r : kKeys)
    if (r.vk == virtualKey) return r.scan & 0xFF;
  return 0;
}

std::wstring GetKeyNameText(long lParam) {
  const unsigned scan = static_cast<unsigned>((lParam >> 16) & 0xFF) | ((lParam & (1L << 24)) ? kExtended : 0);
  const KeyRow* row = RowForScan(scan);
  if (!row) return {};
  if (row->name) return row->name;
  Keymap& keymap = Keymap::Instance();
  if (keymap.HasDisplay()) {
    const wchar_t ch = keymap.Character(row->scan);
    return ch ? std::wstring(1, ch) : std::wstring();
  }
  return std::wstring(1, UsCharacterUpper(*row));
}

}  // namespace VexUI
