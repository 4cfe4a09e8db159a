// ctest-label: settings
// Settings values, the INI reader behind the language files, text lookup with a language
// switch, the autostart entry and the blocked words.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/platform/Autostart.h"
#include "app/platform/IniFile.h"
#include "app/shell/BlockedWords.h"
#include "app/shell/Language.h"
#include "app/shell/LanguageText.h"
#include "app/shell/Settings.h"
#include "app/shell/TextIds.h"
#include "tests/support/TempDir.h"
#include "vexui/core/Manager.h"
#include "vexui/port/StringConv.h"

namespace fs = std::filesystem;
using VexUI::WideFromUtf8;

TEST(Settings, ReadAndWriteRules) {
  TempDir tmp;
  setenv("XDG_CONFIG_HOME", tmp.Path().c_str(), 1);
  VexUI::Manager::SetDeviceName(L"Foo");
  // A write never creates the key; a read creates it and reads 0.
  WriteSetting(L"exit_mode", L"2");
  EXPECT_FALSE(fs::exists(tmp.Sub("Foo/settings.conf")));
  EXPECT_EQ(ReadSetting(L"exit_mode"), 0);
  EXPECT_TRUE(fs::exists(tmp.Sub("Foo/settings.conf")));
  const std::pair<const wchar_t*, int> values[] = {
      {L"2", 2}, {L"", 0}, {L"x1", 0}, {L"12abc", 12}, {L" 7", 7}, {L"-3", -3}, {L"0x10", 0}};
  for (const auto& [text, expected] : values) {
    WriteSetting(L"exit_mode", text);
    EXPECT_EQ(ReadSetting(L"exit_mode"), expected) << VexUI::Utf8FromWide(text);
  }
  EXPECT_EQ(ReadSetting(L"missing"), 0);
  // A key that can be neither opened nor created: 0, and 1033 for the language.
  WriteFileBytes(tmp.Sub("blocked"), "");
  setenv("XDG_CONFIG_HOME", tmp.Sub("blocked").c_str(), 1);
  EXPECT_EQ(ReadSetting(L"exit_mode"), 0);
  EXPECT_EQ(ReadLanguageIdSetting(), 1033);
  unsetenv("XDG_CONFIG_HOME");
  VexUI::Manager::SetDeviceName(L"Keymora");
}

TEST(IniFile, PrivateProfileRules) {
  const std::wstring text =
      L"; a comment\r\n"
      L"[KB.DIALOG]\r\n"
      L"  60 =  Connected  \r\n"
      L"61=\"  quoted blanks  \"\r\n"
      L"62='single'\r\n"
      L"63=\"unbalanced\r\n"
      L"64=first\r\n"
      L"64=second\r\n"
      L"Name=Mixed\r\n"
      L";65=commented out\r\n"
      L"66=a ; not a comment\n"
      L"67=\n"
      L"[other]\n"
      L"60=other section\n"
      L"[kb.dialog]\n"
      L"68=in a repeated section\n";
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"60", L"Connected"}, {L"61", L"  quoted blanks  "}, {L"62", L"single"},
      {L"63", L"\"unbalanced"}, {L"64", L"first"}, {L"NAME", L"Mixed"}, {L"name", L"Mixed"},
      {L"65", L"<none>"}, {L"66", L"a ; not a comment"}, {L"67", L""}, {L"68", L"<none>"},
  };
  for (const auto& [key, value] : cases)
    EXPECT_EQ(IniFile::Lookup(text, L"Kb.Dialog", key, L"<none>"), value) << VexUI::Utf8FromWide(key);
  EXPECT_EQ(IniFile::Lookup(text, L"OTHER", L"60"), L"other section");
  EXPECT_EQ(IniFile::Lookup(text, L"missing", L"60", L"<none>"), L"<none>");
  // 300 characters are cut to 259.
  EXPECT_EQ(IniFile::Lookup(L"[s]\nk=" + std::wstring(300, L'x'), L"s", L"k").size(), 259u);
}

TEST(IniFile, EncodingsAndFileChanges) {
  TempDir tmp;
  const std::string path = tmp.Sub("t.lan");
  const std::wstring wpath = WideFromUtf8(path);
  EXPECT_EQ(IniFile::GetString(wpath, L"s", L"k", L"<none>"), L"<none>");  // missing file
  // UTF-8 with a mark, then without.
  WriteFileBytes(path, "\xEF\xBB\xBF[s]\r\nk=\xE9\x85\x8D\xE7\xBD\xAE\r\n");
  EXPECT_EQ(IniFile::GetString(wpath, L"s", L"k"), L"配置");
  // A changed file is read again at the next lookup (another size, another inode).
  WriteFileBytes(tmp.Sub("t2.lan"), "[s]\nk=plain utf-8\n");
  fs::rename(tmp.Sub("t2.lan"), path);
  EXPECT_EQ(IniFile::GetString(wpath, L"s", L"k"), L"plain utf-8");
  // UTF-16LE with its mark, with a character outside the BMP.
  std::string utf16 = "\xFF\xFE";
  for (char32_t c : std::u32string(U"[s]\r\nk=A\U0001F600\u4E2D\r\n")) {
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      for (char32_t unit : {0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)}) {
        utf16.push_back(static_cast<char>(unit & 0xFF));
        utf16.push_back(static_cast<char>(unit >> 8));
      }
    } else {
      utf16.push_back(static_cast<char>(c & 0xFF));
      utf16.push_back(static_cast<char>(c >> 8));
    }
  }
  WriteFileBytes(tmp.Sub("t3.lan"), utf16);
  fs::rename(tmp.Sub("t3.lan"), path);
  EXPECT_EQ(IniFile::GetString(wpath, L"s", L"k"), L"A\U0001F600\u4E2D");
}

// GetText reads the language files beside the running program: the suite writes its own
// into the test program's folder, which stays in place (and watched) for all its tests.
class LanguageText : public ::testing::Test {
 protected:
  static std::string Folder() { return KEYMORA_PROGRAM_DIR "/tests/language"; }
  static void SetUpTestSuite() { fs::create_directories(Folder()); }
  static void TearDownTestSuite() {
    SetCurrentLanguageId(1033);
    fs::remove_all(Folder());
  }
};

TEST_F(LanguageText, FollowsTheCurrentLanguage) {
  WriteFileBytes(Folder() + "/9001.lan", "[KB.DIALOG]\n60=Connected\n");
  WriteFileBytes(Folder() + "/9002.lan", "[KB.DIALOG]\n60=已连接\n[Other]\n60=x\n");
  SetCurrentLanguageId(9001);
  EXPECT_EQ(GetDialogText(60), L"Connected");
  SetCurrentLanguageId(9002);  // a switch takes effect at the next lookup
  EXPECT_EQ(GetDialogText(60), L"已连接");
  EXPECT_EQ(GetText(L"Other", 60), L"x");
  EXPECT_EQ(GetDialogText(61), L"");
  SetCurrentLanguageId(9003);  // no file
  EXPECT_EQ(GetDialogText(60), L"");
}

TEST_F(LanguageText, RewrittenFileShowsWithoutASwitch) {
  WriteFileBytes(Folder() + "/9011.lan", "[KB.DIALOG]\n60=before\n");
  SetCurrentLanguageId(9011);
  EXPECT_EQ(GetDialogText(60), L"before");
  WriteFileBytes(Folder() + "/9011.lan", "[KB.DIALOG]\n60=after!\n");
  // The folder watcher notices the change within moments.
  bool changed = false;
  for (int i = 0; i < 200 && !changed; ++i) {
    changed = GetDialogText(60) == L"after!";
    if (!changed) usleep(5000);
  }
  EXPECT_TRUE(changed);
}

TEST(Autostart, EntryOnOffAndDisabled) {
  TempDir tmp;
  setenv("XDG_CONFIG_HOME", tmp.Path().c_str(), 1);
  const std::string program = "/opt/Key mora/bin $x/keymora";
  SetAutostart(true, L"Keymora", program);
  const std::string path = tmp.Sub("autostart/Keymora.desktop");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_TRUE(IsAutostartOn(L"Keymora"));
  const std::string entry = ReadFileBytes(path);
  EXPECT_NE(entry.find("Exec=\"/opt/Key mora/bin \\\\$x/keymora\"\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("Type=Application\n"), std::string::npos);
  EXPECT_EQ(std::system(("desktop-file-validate '" + path + "'").c_str()), 0);
  SetAutostart(false, L"Keymora", program);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(IsAutostartOn(L"Keymora"));
  // An entry the user switched off counts as off.
  for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
    WriteFileBytes(path, std::string("[Desktop Entry]\nType=Application\nName=K\nExec=k\n") + off);
    EXPECT_FALSE(IsAutostartOn(L"Keymora")) << off;
  }
  unsetenv("XDG_CONFIG_HOME");
}

TEST(Autostart, ExecQuoting) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/keymora", "/usr/bin/keymora"},
      {"/a b/k", "\"/a b/k\""},
      {"/a\"b/k", "\"/a\\\\\"b/k\""},
      {"/a\\b/k", "\"/a\\\\\\\\b/k\""},
      {"/a%b/k", "/a%%b/k"},
      {"/a`b/k", "\"/a\\\\`b/k\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(DesktopExecArgument(in), out) << in;
}

TEST(BlockedWords, Cases) {
  const std::pair<const wchar_t*, bool> cases[] = {
      {L"My Macro", false}, {L"FUCK", true}, {L"xShItx", true}, {L"Bastard 2", true},
      {L"我的傻逼配置", true}, {L"宏操作", false}, {L"去死吧", true}, {L"配置方案", false}, {L"", false},
      {L"ＦＵＣＫ", false},  // only Latin letters are lower-cased
  };
  for (const auto& [text, blocked] : cases)
    EXPECT_EQ(ContainsBlockedWord(text), blocked) << VexUI::Utf8FromWide(text);
}

TEST(LanguageFiles, EveryTextIdHasTextInBothLanguages) {
  const std::string folder = KEYMORA_SOURCE_DIR "/data/language/";
  std::set<int> ids(std::begin(kAllTextIds), std::end(kAllTextIds));
  // The light-mode names of every shipped layout are text ids too.
  for (const auto& entry : fs::directory_iterator(KEYMORA_SOURCE_DIR "/data/layouts")) {
    const std::string layout = ReadFileBytes(entry.path().string());
    for (size_t pos = layout.find("<info name=\""); pos != std::string::npos; pos = layout.find("<info name=\"", pos + 1))
      ids.insert(std::atoi(layout.c_str() + pos + 12));
  }
  for (const char* language : {"1033", "2052"}) {
    const std::string path = folder + language + ".lan";
    for (int id : ids)
      EXPECT_FALSE(IniFile::GetString(path, kTextSection, std::to_wstring(id)).empty()) << language << " text " << id;
  }
  // The pages compare stored names with these two texts.
  EXPECT_EQ(IniFile::GetString(folder + "1033.lan", kTextSection, L"65"), L"Profile");
  EXPECT_EQ(IniFile::GetString(folder + "2052.lan", kTextSection, L"65"), L"配置方案");
  EXPECT_EQ(IniFile::GetString(folder + "1033.lan", kTextSection, L"331"), L"Macro");
  EXPECT_EQ(IniFile::GetString(folder + "2052.lan", kTextSection, L"331"), L"宏");
}
