// The conversion and label tables of key codes.
#include "app/device/KeyCodes.h"

#include "vexui/port/KeyNames.h"

namespace {

// The codes run 232 to 249 in array order without gaps, because MediaKeyForCode indexes this array
// by the code minus the first entry's code; an entry moved or inserted would shift the key found
// for every code after it.
constexpr MediaKey kMediaKeys[kMediaKeyCount] = {
    {232, 181, L"Multimedia", 0x183},   {233, 174, L"Vol Down", 0xEA},      {234, 175, L"Vol Up", 0xE9},
    {235, 173, L"Vol Mute", 0xE2},      {236, 178, L"Stop", 0xB7},          {237, 177, L"Prev Track", 0xB6},
    {238, 179, L"Play/Pause", 0xCD},    {239, 176, L"Next Track", 0xB5},    {240, 180, L"EMail", 0x18A},
    {241, 172, L"Web-Home", 0x223},     {242, 183, L"Calculator", 0x192},   {243, 166, L"Web-Backward", 0x224},
    {244, 167, L"Web-Forward", 0x225},  {245, 169, L"Web-Stop", 0x226},     {246, 168, L"Web-Refresh", 0x227},
    {247, 170, L"Web-Search", 0x221},   {248, 171, L"Web-Favorites", 0x22A}, {249, 182, L"My Computer", 0x194},
};

// A run of virtual keys mapped to consecutive key codes.
struct VkRun {
  // firstVk and lastVk are both inclusive, and firstCode belongs to firstVk; for {65, 90, 4},
  // virtual key 67 gives 4 + (67 - 65) = 6.
  int firstVk;
  int lastVk;
  int firstCode;
};

// Runs and single keys; the runs do not overlap, so their order does not decide anything.
constexpr VkRun kVkRuns[] = {
    {65, 90, 4},     {49, 57, 30},    {48, 48, 39},    {13, 13, 40},    {27, 27, 41},
    {8, 8, 42},      {9, 9, 43},      {32, 32, 44},    {189, 189, 45},  {187, 187, 46},
    {219, 219, 47},  {221, 221, 48},  {220, 220, 49},  {666, 666, 50},  {186, 186, 51},
    {222, 222, 52},  {192, 192, 53},  {188, 188, 54},  {190, 190, 55},  {191, 191, 56},
    {20, 20, 57},    {112, 123, 58},  {124, 135, 104}, {44, 44, 70},    {145, 145, 71},
    {19, 19, 72},    {45, 45, 73},    {36, 36, 74},    {33, 33, 75},    {46, 46, 76},
    {35, 35, 77},    {34, 34, 78},    {39, 39, 79},    {37, 37, 80},    {40, 40, 81},
    {38, 38, 82},    {144, 144, 83},  {111, 111, 84},  {106, 106, 85},  {109, 109, 86},
    {107, 107, 87},  {108, 108, 88},  {97, 105, 89},   {96, 96, 98},    {110, 110, 99},
    {162, 162, 224}, {160, 160, 225}, {164, 164, 226}, {91, 91, 227},   {163, 163, 228},
    {161, 161, 229}, {165, 165, 230}, {92, 92, 231},   {93, 93, 101},   {254, 254, 175},
    {226, 226, 100}, {136, 139, 136},
};

// Labels of single codes and of runs whose labels are listed one by one.
struct LabelRun {
  // count must equal the length of the array in labels, since KeyCodeLabel indexes that array by
  // code minus firstCode.
  int firstCode;
  const wchar_t* const* labels;
  int count;
};

// One label per code from 40 to 49, in code order.
constexpr const wchar_t* kEnterToSpace[] = {L"ENTER", L"ESC", L"backspace", L"TAB", L"SPACE",
                                            L"-_", L"+=", L"[{", L"]}", L"\\"};
constexpr const wchar_t* kPunctuation[] = {L";:", L"'", L"~`", L"<,", L">.", L"/?", L"CAPS"};
constexpr const wchar_t* kNavigation[] = {L"PRTSC", L"SCRLK", L"PASE",  L"INS",  L"HOME",
                                          L"PG UP", L"DEL",   L"END",   L"PG DN", L"RIGHT",
                                          L"LEFT",  L"DOWN",  L"UP",    L"NumLock", L"/",
                                          L"*",     L"-",     L"+",     L"Enter"};
constexpr const wchar_t* kDot[] = {L"."};
constexpr const wchar_t* kMenu[] = {L"MENU"};
constexpr const wchar_t* kFn[] = {L"FN"};
constexpr const wchar_t* kModifiers[] = {L"CTRL", L"SHIFT", L"ALT", L"WIN", L"RCTRL", L"RSHIFT", L"RALT"};

// Each run covers firstCode to firstCode + count - 1; for example code 74 falls in the run at 70
// at index 4 and gets "HOME".
constexpr LabelRun kLabelRuns[] = {
    {40, kEnterToSpace, 10}, {51, kPunctuation, 7}, {70, kNavigation, 19}, {99, kDot, 1},
    {101, kMenu, 1},         {175, kFn, 1},         {224, kModifiers, 7},
};

// Names that replace the layout's own, and the code stored with them.
struct NameOverride {
  int virtualKey;
  int storedKey;
  const wchar_t* name;
};

// Searched before the layout's names, and the first match wins; storedKey is what VirtualKeyName
// returns as the code to keep with the name.
constexpr NameOverride kNameOverrides[] = {
    {16, 160, L"Shift"},   {17, 162, L"Ctrl"},    {18, 164, L"Alt"},   {19, 19, L"Pause"},
    {44, 44, L"Print Screen"}, {91, 91, L"Windows"}, {92, 92, L"RWindows"}, {93, 93, L"Application"},
    {144, 144, L"Num Lock"}, {160, 160, L"Shift"}, {161, 161, L"RShift"}, {162, 162, L"Ctrl"},
    {163, 163, L"RCtrl"},  {164, 164, L"Alt"},    {165, 165, L"RAlt"},
};

}  // namespace

const MediaKey* MediaKeys() { return kMediaKeys; }

// A linear search over the 18 entries; the first entry with that virtual key is returned.
const MediaKey* MediaKeyForVirtualKey(int virtualKey) {
  for (const MediaKey& m : kMediaKeys)
    if (m.virtualKey == virtualKey) return &m;
  return nullptr;
}

const MediaKey* MediaKeyForCode(int code) {
  // A range check, then direct indexing: code 235 gives index 3, "Vol Mute"; any code outside 232
  // to 249 gives null.
  return code >= kMediaKeys[0].code && code < kMediaKeys[0].code + kMediaKeyCount ? &kMediaKeys[code - kMediaKeys[0].code]
                                                                                  : nullptr;
}

// The runs are tried before the media table, and a key in neither gives 0; virtual key 100 lies in
// the run {97, 105, 89} and gives 89 + 3 = 92.
int VirtualKeyToKeyCode(int virtualKey) {
  for (const VkRun& r : kVkRuns)
    if (virtualKey >= r.firstVk && virtualKey <= r.lastVk) return r.firstCode + (virtualKey - r.firstVk);
  if (const MediaKey* m = MediaKeyForVirtualKey(virtualKey)) return m->code;
  return 0;
}

std::wstring KeyCodeLabel(int code) {
  // Code 4 gives "A" and code 29 gives "Z".
  if (code >= 4 && code <= 29) return std::wstring(1, static_cast<wchar_t>(L'A' + code - 4));
  // Digits run 1-9 then 0, on the main block (30-39) and on the keypad (89-98).
  for (int first : {30, 89})
    if (code >= first && code <= first + 9) return std::wstring(1, L"1234567890"[code - first]);
  // Code 58 gives "F1" and code 69 gives "F12".
  if (code >= 58 && code <= 69) return L"F" + std::to_wstring(code - 57);
  for (const LabelRun& r : kLabelRuns)
    if (code >= r.firstCode && code < r.firstCode + r.count) return r.labels[code - r.firstCode];
  // Codes that no branch covers get an empty label; 50 and 104 to 115 are among them.
  return {};
}

// The overrides win over both the media names and the layout's own name; media names are used only
// for events from the keyboard hook, while raw input falls through to the layout.
KeyName VirtualKeyName(int virtualKey, KeyNameSource source) {
  for (const NameOverride& o : kNameOverrides)
    if (o.virtualKey == virtualKey) return {o.name, o.storedKey};
  if (source == KeyNameSource::KeyboardHook)
    if (const MediaKey* m = MediaKeyForVirtualKey(virtualKey)) return {m->name, virtualKey};

  // A virtual key of 0 or below is not mapped and is named from scan code 0.
  unsigned scan = virtualKey > 0 ? VexUI::MapVirtualKeyToScanCode(static_cast<unsigned>(virtualKey)) : 0;
  // The navigation keys share their scan codes with the keypad; only the extended bit tells
  // Page Up from keypad 9. Virtual keys 41-44 are not marked.
  const bool extended = (virtualKey >= 33 && virtualKey <= 40) || virtualKey == 45 || virtualKey == 46;
  // The value follows the layout of a Win32 key message's lParam: the scan code in bits 16 to 23
  // and the extended flag in bit 24, as the name lookup expects.
  const long lParam = static_cast<long>(scan & 0xFF) << 16 | (extended ? 1L << 24 : 0);
  return {VexUI::GetKeyNameText(lParam), virtualKey};
}
