// ctest-label: layout
// Virtual-key codes to key codes, and the labels of key codes.
#include <gtest/gtest.h>

#include <set>

#include "app/device/KeyCodes.h"

TEST(KeyCodes, VirtualKeyToKeyCode) {
  // {virtual key, key code}: both ends of every run and every single row of the table.
  const std::pair<int, int> cases[] = {
      {65, 4}, {90, 29}, {49, 30}, {57, 38}, {48, 39},
      {13, 40}, {27, 41}, {8, 42}, {9, 43}, {32, 44},
      {189, 45}, {187, 46}, {219, 47}, {221, 48}, {220, 49}, {666, 50},
      {186, 51}, {222, 52}, {192, 53}, {188, 54}, {190, 55}, {191, 56}, {20, 57},
      {112, 58}, {123, 69}, {124, 104}, {135, 115},
      {44, 70}, {145, 71}, {19, 72}, {45, 73}, {36, 74}, {33, 75}, {46, 76}, {35, 77}, {34, 78},
      {39, 79}, {37, 80}, {40, 81}, {38, 82},
      {144, 83}, {111, 84}, {106, 85}, {109, 86}, {107, 87}, {108, 88},
      {97, 89}, {105, 97}, {96, 98}, {110, 99},
      {162, 224}, {160, 225}, {164, 226}, {91, 227}, {163, 228}, {161, 229}, {165, 230}, {92, 231},
      {93, 101}, {254, 175}, {226, 100}, {136, 136}, {139, 139},
      {181, 232}, {174, 233}, {175, 234}, {173, 235}, {178, 236}, {177, 237}, {179, 238},
      {176, 239}, {180, 240}, {172, 241}, {183, 242}, {166, 243}, {167, 244}, {169, 245},
      {168, 246}, {170, 247}, {171, 248}, {182, 249},
      // Without a key code: the generic modifiers, 231, and whatever is not listed.
      {16, 0}, {17, 0}, {18, 0}, {231, 0}, {0, 0}, {1, 0}, {95, 0}, {140, 0}, {255, 0}, {-1, 0}, {665, 0},
  };
  for (const auto& [vk, code] : cases) EXPECT_EQ(VirtualKeyToKeyCode(vk), code) << "vk " << vk;
}

TEST(KeyCodes, MediaTableIsConsistent) {
  std::set<int> vks;
  for (int i = 0; i < kMediaKeyCount; ++i) {
    EXPECT_EQ(MediaKeys()[i].code, 232 + i);
    EXPECT_EQ(MediaKeyForVirtualKey(MediaKeys()[i].virtualKey), &MediaKeys()[i]);
    vks.insert(MediaKeys()[i].virtualKey);
  }
  EXPECT_EQ(vks.size(), 18u);
  EXPECT_EQ(*vks.begin(), 166);
  EXPECT_EQ(*vks.rbegin(), 183);
}

TEST(KeyCodes, Labels) {
  const std::pair<int, const wchar_t*> cases[] = {
      {4, L"A"}, {29, L"Z"}, {30, L"1"}, {38, L"9"}, {39, L"0"}, {89, L"1"}, {97, L"9"}, {98, L"0"},
      {40, L"ENTER"}, {42, L"backspace"}, {44, L"SPACE"}, {45, L"-_"}, {49, L"\\"},
      {51, L";:"}, {53, L"~`"}, {56, L"/?"}, {57, L"CAPS"}, {58, L"F1"}, {69, L"F12"},
      {70, L"PRTSC"}, {72, L"PASE"}, {75, L"PG UP"}, {78, L"PG DN"}, {79, L"RIGHT"}, {82, L"UP"},
      {83, L"NumLock"}, {84, L"/"}, {88, L"Enter"}, {99, L"."}, {101, L"MENU"}, {175, L"FN"},
      {224, L"CTRL"}, {227, L"WIN"}, {230, L"RALT"},
      // No label: 50 is a valid code without one, as are 100, 231 and the media codes.
      {50, L""}, {100, L""}, {231, L""}, {232, L""}, {249, L""}, {0, L""}, {3, L""}, {104, L""}, {255, L""},
  };
  for (const auto& [code, label] : cases) EXPECT_EQ(KeyCodeLabel(code), label) << "code " << code;
}
