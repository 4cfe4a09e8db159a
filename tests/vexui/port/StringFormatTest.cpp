// ctest-label: vexui-port
// The UTF-8 conversion pair and the printf-style and path formatting helpers.
#include <gtest/gtest.h>

#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

using namespace VexUI;

TEST(StringConv, Utf8Decoding) {
  struct Case {
    std::string in;
    std::wstring out;
    bool valid;
  } cases[] = {
      {"abc", L"abc", true},
      {"\xE4\xB8\xAD\xE6\x96\x87", L"中文", true},
      {"\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600)), true},
      {"a\xFF" "b", L"a\uFFFDb", false},             // invalid byte
      {"\xC0\xAF", L"\uFFFD\uFFFD", false},          // overlong lead bytes
      {"\xE0\x80\xAF", L"\uFFFD", false},            // overlong three-byte form
      {"\xED\xA0\x80", L"\uFFFD", false},            // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD", false},        // past U+10FFFF
      {"\xE4\xB8", L"\uFFFD", false},                // truncated at the end
      {"\xE4\xB8" "x", L"\uFFFDx", false},           // truncated, resumes at the next byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WideFromUtf8(c.in), c.out) << c.in;
    EXPECT_EQ(IsValidUtf8(c.in), c.valid) << c.in;
  }
  EXPECT_EQ(Utf8FromWide(L"中文\U0001F600"), "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8FromWide(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Format, Conversions) {
  EXPECT_EQ(Format(L"Ver: %s", std::wstring(L"1.0.0")), L"Ver: 1.0.0");
  EXPECT_EQ(Format(L"%d|%5d|%-5d|%05d", 42, 42, 42, -42), L"42|   42|42   |-0042");
  EXPECT_EQ(Format(L"VID_%04X&PID_%04X&MI_%02X", 0x1a2b, 0xc, 3), L"VID_1A2B&PID_000C&MI_03");
  EXPECT_EQ(Format(L"%x %u %c %%", 255u, 7u, L'Z'), L"ff 7 Z %");
  EXPECT_EQ(Format(L"%.2f|%g", 2.5, 0.25), L"2.50|0.25");
  EXPECT_EQ(Format(L"%s and %s", "utf-8 \xE4\xB8\xAD", L"wide"), L"utf-8 中 and wide");
  EXPECT_EQ(Format(L"%ld %lld %I64d", 1L, 2LL, 3LL), L"1 2 3");
  EXPECT_EQ(Format(L"%d %s"), L" ");   // missing arguments print nothing
  EXPECT_EQ(Format(L"%s", 12), L"12");  // the argument's type decides
  EXPECT_EQ(Format(L"100%"), L"100%");
}

TEST(Format, PathFormatTurnsOnlyTheFormatsBackslashes) {
  EXPECT_EQ(FormatPath(L"%s\\layouts\\%s.xml", std::wstring(L"/opt/k"), std::wstring(L"kb")),
            L"/opt/k/layouts/kb.xml");
  // Values are inserted unchanged, backslashes and all.
  EXPECT_EQ(FormatPath(L"%sdb\\%s_data_v1.db", std::wstring(L"/d/"), std::wstring(L"a\\b")),
            L"/d/db/a\\b_data_v1.db");
  EXPECT_EQ(FormatPath(L"%slanguage\\%d.lan", std::wstring(L"/p/"), 2052), L"/p/language/2052.lan");
}
