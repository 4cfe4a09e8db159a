// ctest-label: xml
// Code pages: which locale variable decides the ANSI code page, and how conversions treat
// bytes and characters they cannot convert.
#include "app/platform/CodePage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

TEST(CodePage, AnsiCodePageFollowsTheFirstLocaleVariableSet) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    int expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 1252},
      {nullptr, nullptr, "zh_CN.UTF-8", 936},
      {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", 936},
      {"en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", 1252},
      {"", "", "zh", 936},  // empty variables count as unset
      {"C", nullptr, "zh_CN.UTF-8", 1252},
      {"zhx_XX", nullptr, nullptr, 1252},
  };
  const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::optional<std::string> saved[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = getenv(names[i])) saved[i] = v;
  }
  for (const Case& c : cases) {
    const char* values[] = {c.lcAll, c.lcCtype, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(names[i], values[i], 1); else unsetenv(names[i]);
    }
    EXPECT_EQ(CodePage::AnsiCodePage(), c.expected) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " " << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1); else unsetenv(names[i]);
  }
}

TEST(CodePage, ConversionsReplaceWhatTheyCannotConvertAndGoOn) {
  std::wstring text;
  CodePage::ConversionReport report;
  // GBK: an invalid lead/trail pair in the middle, then a lead byte cut off at the end.
  ASSERT_TRUE(CodePage::Decode(936, "a\xBC\xFC" "\xFF" "b\xBC", text, &report));
  EXPECT_EQ(text, L"a\u952E\uFFFDb\uFFFD");
  EXPECT_EQ(report.replaced, 2u);
  EXPECT_TRUE(report.truncated);

  std::string bytes;
  report = {};
  ASSERT_TRUE(CodePage::Encode(1252, L"\u20AC\u952Ex", bytes, &report));
  EXPECT_EQ(bytes, "\x80?x");
  EXPECT_EQ(report.replaced, 1u);

  // Code pages without an iconv name, or that iconv does not know, are refused.
  EXPECT_FALSE(CodePage::Decode(12345, "x", text));
  EXPECT_FALSE(CodePage::Encode(12345, L"x", bytes));
  EXPECT_STREQ(CodePage::IconvName(65001), "UTF-8");
  EXPECT_STREQ(CodePage::IconvName(54936), "GB18030");
  EXPECT_EQ(CodePage::IconvName(1), nullptr);
}

}  // namespace
