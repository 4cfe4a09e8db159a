// ctest-label: layout
// Without an X display the built-in US table names the keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/device/KeyCodes.h"
#include "vexui/port/KeyNames.h"

TEST(KeyNamesWithoutDisplay, BuiltInUsTable) {
  // Unset before any lookup, so every case below is named from the built-in table.
  unsetenv("DISPLAY");
  const std::pair<int, const wchar_t*> cases[] = {
      {65, L"A"},     {'Q', L"Q"},       {'1', L"1"},     {'0', L"0"},         {189, L"-"},
      {220, L"\\"},   {226, L"\\"},      {192, L"`"},     {33, L"Page Up"},    {105, L"Num 9"},
      {34, L"Page Down"}, {99, L"Num 3"}, {111, L"/"},    {16, L"Shift"},      {144, L"Num Lock"},
      {27, L"Esc"},   {8, L"Backspace"}, {135, L"F24"},   {170, L""},
  };
  for (const auto& [vk, name] : cases)
    EXPECT_EQ(VirtualKeyName(vk, KeyNameSource::RawInput).name, name) << "vk " << vk;
  EXPECT_EQ(VexUI::MapVirtualKeyToScanCode('A'), 0x1Eu);
  // The scan code sits at bit 16 of the argument; 0x49 without the extended bit names keypad 9.
  EXPECT_EQ(VexUI::GetKeyNameText(0x49L << 16), L"Num 9");
  // Bit 24 marks the key as extended: the same scan code 0x49 then names Page Up.
  EXPECT_EQ(VexUI::GetKeyNameText((0x49L << 16) | (1L << 24)), L"Page Up");
  // A scan code the table lacks yields an empty name.
  EXPECT_EQ(VexUI::GetKeyNameText(0x7FL << 16), L"");
}
