// ctest-label: layout
// Key names of virtual keys: the program's overrides, the extended-key rule, and names
// from the X keymap under German and French layouts on a test server of our own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "app/device/KeyCodes.h"
#include "tests/support/XvfbServer.h"
#include "vexui/port/KeyNames.h"

namespace {

struct NameCase {
  int vk;
  KeyNameSource source;
  const wchar_t* name;
  int stored;
};

void ExpectNames(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    const KeyName k = VirtualKeyName(c.vk, c.source);
    EXPECT_EQ(k.name, c.name) << "vk " << c.vk;
    EXPECT_EQ(k.virtualKey, c.stored) << "vk " << c.vk;
  }
}

constexpr auto kHook = KeyNameSource::KeyboardHook;
constexpr auto kRaw = KeyNameSource::RawInput;

}  // namespace

// One server for the whole program: the keymap connection is opened once per process.
class KeyNamesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_server = new XvfbServer();
    ASSERT_TRUE(s_server->Running()) << "Xvfb did not start";
    setenv("DISPLAY", s_server->Display().c_str(), 1);
  }
  static void TearDownTestSuite() { delete s_server; }
  // Switches the server's layout and waits until the keymap shows it: under load the new
  // keymap can take a moment to arrive, and setxkbmap is asked again if it does not.
  static void Layout(const char* name, unsigned vk, unsigned scan) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (attempt % 4 == 0) {
        ASSERT_EQ(s_server->Run(std::string("setxkbmap ") + name), 0) << name;
      }
      if (VexUI::MapVirtualKeyToScanCode(vk) == scan) return;
      usleep(100000);
    }
    FAIL() << "layout " << name << " did not take effect";
  }
  static XvfbServer* s_server;
};
XvfbServer* KeyNamesTest::s_server = nullptr;

TEST_F(KeyNamesTest, OverridesAndExtendedKeysOnUsLayout) {
  Layout("us", 'Z', 0x2C);
  ExpectNames({
      {65, kHook, L"A", 65},
      {16, kHook, L"Shift", 160}, {17, kRaw, L"Ctrl", 162}, {18, kHook, L"Alt", 164},
      {160, kRaw, L"Shift", 160}, {161, kHook, L"RShift", 161}, {163, kRaw, L"RCtrl", 163},
      {165, kHook, L"RAlt", 165}, {19, kRaw, L"Pause", 19}, {44, kHook, L"Print Screen", 44},
      {91, kRaw, L"Windows", 91}, {92, kHook, L"RWindows", 92}, {93, kRaw, L"Application", 93},
      {144, kHook, L"Num Lock", 144},
      // Media keys: named by the program from the hook, by the system from raw input (which
      // has no name for them here).
      {166, kHook, L"Web-Backward", 166}, {183, kHook, L"Calculator", 183}, {175, kRaw, L"", 175},
      // Page Up is asked for with the extended bit; keypad 9 shares its scan code.
      {33, kHook, L"Page Up", 33}, {105, kHook, L"Num 9", 105}, {36, kRaw, L"Home", 36},
      {103, kRaw, L"Num 7", 103}, {45, kHook, L"Insert", 45}, {46, kHook, L"Delete", 46},
      {37, kHook, L"Left", 37}, {40, kHook, L"Down", 40},
      // 41-44 are not marked: 44 is overridden above, the others have no key.
      {41, kHook, L"", 41},
      {13, kHook, L"Enter", 13}, {112, kHook, L"F1", 112}, {123, kRaw, L"F12", 123},
      {189, kHook, L"-", 189}, {186, kHook, L";", 186}, {222, kHook, L"'", 222}, {32, kRaw, L"Space", 32},
      {0, kHook, L"", 0},
  });
}

TEST_F(KeyNamesTest, GermanLayout) {
  Layout("de", 'Z', 0x15);
  // Y and Z trade places; the letter keys are found where the layout puts them.
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('Z'), 0x15u);
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('Y'), 0x2Cu);
  ExpectNames({
      {'Z', kHook, L"Z", 'Z'}, {'Y', kRaw, L"Y", 'Y'},
      {186, kHook, L"Ö", 186}, {222, kRaw, L"Ä", 222}, {219, kHook, L"Ü", 219}, {189, kRaw, L"ß", 189},
      {192, kHook, L"^", 192},  // a dead key, named after its spacing form
      {33, kHook, L"Page Up", 33}, {105, kRaw, L"Num 9", 105},
  });
}

TEST_F(KeyNamesTest, FrenchLayout) {
  Layout("fr", 'A', 0x10);
  // Virtual key 65 is the key that produces "A": left of "Z", where US has Q.
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('A'), 0x10u);
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('Q'), 0x1Eu);
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('M'), 0x27u);
  ExpectNames({{'A', kHook, L"A", 'A'}, {'M', kRaw, L"M", 'M'}, {'W', kHook, L"W", 'W'}});
}
