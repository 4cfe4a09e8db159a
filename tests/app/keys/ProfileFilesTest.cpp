// ctest-label: keys
// Profile and macro files over real databases: the exported bytes, a round trip into the
// same and into another model's database, names taken from the file name, macro files, and
// hostile files refused whole with every table unchanged.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/keys/ProfileFileFormat.h"
#include "app/shell/TextIds.h"
#include "tests/app/keys/ProfileTestFakes.h"
#include "tests/support/SqliteClient.h"

namespace {

// Every exported file starts with this declaration, CRLF included; the tests prepend it to build
// expected bytes and hand-made import files.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The fixture pairs a real profiles database with a rig of fakes over it. The constructor loads
// the list first, so each test starts from the three default profiles of a new database, which is
// why the first imported profile gets id 4.
class ProfileFilesTest : public ::testing::Test {
 protected:
  ProfileFilesTest() { rig.profiles->LoadProfileList(); }

  // Runs the SQL through the external sqlite3 client on the database file and returns its text:
  // one line per row, columns joined by '|'.
  std::string Sql(const std::string& sql) { return RunSqliteClient(data.path, sql); }
  // Dumps all four tables so a refused import can be checked: equal text before and after means no
  // row was added, removed or changed.
  std::string AllTables() {
    return Sql("SELECT * FROM t_profile_data; SELECT * FROM t_key_macro_data; SELECT * FROM t_macro_data;"
               "SELECT * FROM t_macrorecord;");
  }
  // Adds a macro with these events and returns its id. The fields give play_times 3, delay_type 2
  // and delay_time 25, which export as times="3" type="2" delaytime="25".
  int AddMacro(const std::wstring& name, std::vector<MacroRecord> records) {
    MacroData macro{0, name, 0, 3, 2, 25};
    return data.db.AddMacroWithRecords(macro, records);
  }
  // Stores one assignment with the same text as layout and macro description. With type 3 the
  // value is a macro id, so tests pass AddMacro's result.
  void Assign(int profile, int keyCode, int type, int value, const std::wstring& desc = L"") {
    KeyMacroData key;
    key.profile = profile;
    key.key_code = keyCode;
    key.macro_type = type;
    key.macro_value = value;
    key.layout_desc = desc;
    key.macro_desc = desc;
    // An ASSERT in a void helper only leaves the helper, not the test that called it.
    ASSERT_GT(data.db.SaveKeyMacro(key), 0);
  }
  // Queues the path as the fake dialog's next answer, then exports the current profile into it.
  std::string Export(const std::string& name) {
    const std::string path = data.dir.Sub(name);
    rig.dialogs.answers.push_back(path);
    EXPECT_TRUE(rig.files->ExportProfile());
    return path;
  }
  // Takes the rig as a parameter so a test can import into another database's rig.
  void Import(ProfileRig& into, const std::string& path) {
    into.dialogs.answers.push_back(path);
    EXPECT_TRUE(into.files->ImportProfile());
  }
  // Writes raw bytes into the test folder, for hand-made and hostile files.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = data.dir.Sub(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }

  // Must stay declared before rig: members are built in declaration order, and rig is built over
  // data.db.
  ProfilesDatabase data;
  ProfileRig rig{data.db};
};

// Every markup character in names and descriptions must come out as an entity, and CJK text as
// UTF-8.
TEST_F(ProfileFilesTest, ExportWritesTheFormatByteForByte) {
  // As the first macro added, this gets id 1, which is why both macro_value and macro_id read "1"
  // in the expected text.
  const int macro = AddMacro(L"宏 \"x\" & <y>", {{0, 0, 2, 0, 0x41, 11, L"A"}, {0, 0, 3, 1, 0x41, 12, L"A'"}});
  Assign(1, 4, 2, 5, L"a&b");
  Assign(1, 5, 3, macro, L"m");
  // The exported profileinfo name comes from the list item's text, so setting the text is enough.
  rig.ui.SetProfileText(0, L"配置 \"1\" <&>");
  const std::string path = Export("p.xml");
  const std::string expected = std::string(kDeclaration) +
      "<profile>\r\n"
      "<profileinfo name=\"配置 &quot;1&quot; &lt;&amp;&gt;\"/>\r\n"
      "<keyitems>\r\n"
      "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"0\" layout_desc=\"a&amp;b\" macro_type=\"2\" "
      "macro_value=\"5\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"a&amp;b\"/>\r\n"
      "<item fn_layer=\"0\" key_code=\"5\" layout_value=\"0\" layout_desc=\"m\" macro_type=\"3\" "
      "macro_value=\"1\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"m\"/>\r\n"
      "</keyitems>\r\n"
      "<macroinfo name=\"宏 &quot;x&quot; &amp; &lt;y&gt;\" macro_id=\"1\" times=\"3\" type=\"2\" delaytime=\"25\">\r\n"
      "<macroitems>\r\n"
      "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"11\"/>\r\n"
      "<item desc=\"A&apos;\" type=\"3\" value=\"65\" delay_time=\"12\"/>\r\n"
      "</macroitems>\r\n"
      "</macroinfo>\r\n"
      "</profile>\r\n";
  // Compared byte for byte, so line endings and attribute order matter.
  EXPECT_EQ(ReadFileBytes(path), expected);
  // xmllint must also parse the file; std::system returns 0 only when the tool exits with status
  // 0.
  EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
  EXPECT_EQ(rig.dialogs.asked, std::vector<std::wstring>{L"save Profile (*.xml) *.xml"});
}

// Key 7 plays macro 999, which does not exist. The export still writes a macroinfo with an empty
// name, zero values and an empty macroitems element after the key items.
TEST_F(ProfileFilesTest, AKeyPlayingAMissingMacroExportsAnEmptyMacro) {
  Assign(1, 7, 3, 999);
  const std::string file = ReadFileBytes(Export("missing.xml"));
  EXPECT_NE(file.find("</keyitems>\r\n"
                      "<macroinfo name=\"\" macro_id=\"0\" times=\"0\" type=\"0\" delaytime=\"0\">\r\n"
                      "<macroitems/>\r\n"
                      "</macroinfo>\r\n</profile>\r\n"),
            std::string::npos)
      << file;
}

TEST_F(ProfileFilesTest, ExportRefusalsAndFailures) {
  // Without a selection: the system box with texts of their own, no dialog.
  rig.ui.SelectProfileItem(-1);
  // With no selection, both exports refuse before any dialog. Each shows its own pair of texts in
  // the system box, not in the page's box.
  EXPECT_FALSE(rig.files->ExportProfile());
  EXPECT_FALSE(rig.files->ExportMacro());
  EXPECT_EQ(rig.systemBoxes, (std::vector<std::pair<std::wstring, std::wstring>>{
                                 {L"text 806", L"text 807"}, {L"text 808", L"text 809"}}));
  EXPECT_TRUE(rig.dialogs.asked.empty());
  // A cancelled dialog ends it; a failed write is reported.
  rig.ui.SelectProfileItem(0);
  // No answer is queued, so the fake dialog counts as cancelled and the export returns false.
  EXPECT_FALSE(rig.files->ExportProfile());
  rig.dialogs.answers.push_back(data.dir.Sub("missing/folder/p.xml"));
  // The dialog was answered, so this returns true, but the path's folder does not exist: the
  // failed write shows as kTextFileNotSaved in the page's box.
  EXPECT_TRUE(rig.files->ExportProfile());
  EXPECT_EQ(rig.ui.boxes, (std::vector<std::pair<int, int>>{{kTextExport, kTextFileNotSaved}}));
}

// The file's macro id matches the stored macro, so the import creates no macro or event and the
// new key plays the original id.
TEST_F(ProfileFilesTest, ImportIntoTheSameDatabaseReusesItsMacros) {
  const int macro = AddMacro(L"M", {{0, 0, 2, 0, 0x41, 11, L"A"}});
  Assign(1, 5, 3, macro);
  const std::string path = Export("game.old.xml");
  Import(rig, path);
  // Profile 4 follows the three defaults. Its name is "game", the file name up to its first dot,
  // and status 1 makes it the active row.
  EXPECT_EQ(Sql("SELECT profile, name, status FROM t_profile_data WHERE profile > 3"), "4|game|1\n");
  EXPECT_EQ(Sql("SELECT count(*) FROM t_macro_data; SELECT count(*) FROM t_macrorecord"), "1\n1\n");
  EXPECT_EQ(Sql("SELECT key_code, macro_type, macro_value FROM t_key_macro_data WHERE profile = 4"),
            "5|3|" + std::to_string(macro) + "\n");
  // After the import the new profile is the last item, selected, current and sent to the listener,
  // and its key 5 shows as checked.
  EXPECT_EQ(rig.ui.Texts().back(), L"game");
  EXPECT_EQ(rig.ui.SelectedId(), 4);
  EXPECT_EQ(rig.profiles->CurrentProfile(), 4);
  EXPECT_EQ(rig.listener.profiles.back(), 4);
  EXPECT_EQ(rig.keyUi.checks, std::set<int>{5});
  EXPECT_EQ(rig.dialogs.asked.back(), L"open Custom Key (*.xml) *.xml");
}

TEST_F(ProfileFilesTest, ImportIntoAnotherModelCreatesTheMacrosAndRewritesTheirIds) {
  // Two keys play one macro: it is written twice, created twice, and both keys end on the
  // second copy. The other macro's id is taken in the other database by an unrelated macro.
  const int shared = AddMacro(L"Shared", {{0, 0, 2, 0, 0x41, 11, L"A"}, {0, 0, 3, 1, 0x41, 12, L"A"}});
  const int single = AddMacro(L"Single", {{0, 0, 2, 0, 0x42, 13, L"B"}});
  Assign(1, 4, 3, shared);
  Assign(1, 5, 3, shared);
  Assign(1, 6, 3, single);
  const std::string path = Export("other.xml");
  EXPECT_EQ(Sql("SELECT count(*) FROM t_macro_data"), "2\n");

  // The other database's Unrelated macro takes id 1. The imported copies get 2 and 3 for Shared
  // and 4 for Single, so keys 4 and 5 end on 3 and key 6 on 4.
  ProfilesDatabase other(L"K2");
  other.db.AddMacro(MacroData{0, L"Unrelated", 0, 1, 1, 0});
  ProfileRig rig2(other.db);
  rig2.profiles->LoadProfileList();
  // Listing and selecting Unrelated first shows that the import moves the selection to its last
  // new macro, index 3.
  rig2.macroUi.AddMacroItem(L"Unrelated", 1);
  rig2.macroUi.SelectMacro(0);
  Import(rig2, path);
  EXPECT_EQ(RunSqliteClient(other.path, "SELECT macro_id, name, play_times, delay_type, delay_time FROM t_macro_data"),
            "1|Unrelated|1|1|0\n2|Shared|3|2|25\n3|Shared|3|2|25\n4|Single|3|2|25\n");
  EXPECT_EQ(RunSqliteClient(other.path, "SELECT macro_id, record_index, type, value FROM t_macrorecord ORDER BY 1, 2"),
            "2|0|2|65\n2|1|3|65\n3|0|2|65\n3|1|3|65\n4|0|2|66\n");
  EXPECT_EQ(RunSqliteClient(other.path, "SELECT key_code, macro_value FROM t_key_macro_data WHERE profile = 4 ORDER BY 1"),
            "4|3\n5|3\n6|4\n");
  // The imported profile, named "other" after its file, is the one active row.
  EXPECT_EQ(RunSqliteClient(other.path, "SELECT name FROM t_profile_data WHERE status = 1"), "other\n");
  // The last new macro is selected and shown: the event list holds its events.
  ASSERT_EQ(rig2.macroUi.macros.size(), 4u);
  EXPECT_EQ(rig2.macroUi.macroSel, 3);
  EXPECT_EQ(rig2.macroUi.events, (std::vector<RecordEntry>{{L"B", 2, 0x42, 13}}));
}

// The name is the last path component up to its first dot, so "/some.dir/" has no effect. A file
// with no dot, or starting with one, gives an empty name, and each invalid UTF-8 byte becomes
// U+FFFD.
TEST_F(ProfileFilesTest, NamesComeFromTheFileName) {
  struct Case {
    std::string file;
    std::wstring name;
  };
  const Case cases[] = {
      {"game.old.xml", L"game"}, {"noext", L""}, {".xml", L""}, {"a\xff\xfe" "b.xml", L"a\uFFFD\uFFFDb"},
      {"名字.xml", L"名字"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProfileFileFormat::NameFromPath("/some.dir/" + c.file), c.name) << c.file;
    // A minimal valid profile; importing it adds a list item with the derived name, even an empty
    // one.
    const std::string path = Write(c.file, std::string(kDeclaration) + "<profile>\r\n<keyitems/>\r\n</profile>\r\n");
    Import(rig, path);
    EXPECT_EQ(rig.ui.Texts().back(), c.name);
  }
}

// A macro file has root <macro> and its macroinfo carries no macro_id.
TEST_F(ProfileFilesTest, MacroFilesRoundTripAndMissingValuesReadZero) {
  const int macro = AddMacro(L"Mac<ro>", {{0, 0, 2, 0, 0x41, 11, L"A"}, {0, 0, 3, 1, 0x41, 12, L"A"}});
  // Lists and selects the macro in the fake macro page; the export writes the selected macro.
  rig.macroUi.AddMacroItem(L"Mac<ro>", macro);
  rig.macroUi.SelectMacro(0);
  const std::string path = data.dir.Sub("one.macro.xml");
  rig.dialogs.answers.push_back(path);
  EXPECT_TRUE(rig.files->ExportMacro());
  EXPECT_EQ(ReadFileBytes(path), std::string(kDeclaration) +
                                     "<macro>\r\n"
                                     "<macroinfo name=\"Mac&lt;ro&gt;\" times=\"3\" type=\"2\" delaytime=\"25\">\r\n"
                                     "<macroitems>\r\n"
                                     "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"11\"/>\r\n"
                                     "<item desc=\"A\" type=\"3\" value=\"65\" delay_time=\"12\"/>\r\n"
                                     "</macroitems>\r\n"
                                     "</macroinfo>\r\n"
                                     "</macro>\r\n");
  rig.dialogs.answers.push_back(path);
  // Importing the same file again adds a new macro named "one" from the file name, id 2, rather
  // than reusing macro 1.
  EXPECT_TRUE(rig.files->ImportMacro());
  // A second "macroinfo" is not read; a missing "times" reads 0.
  rig.dialogs.answers.push_back(Write("sparse.xml", std::string(kDeclaration) +
                                                        "<macro><macroinfo type=\"1\"><macroitems>"
                                                        "<item type=\"2\" value=\"66\"/></macroitems></macroinfo>"
                                                        "<macroinfo times=\"9\"/></macro>"));
  EXPECT_TRUE(rig.files->ImportMacro());
  // Row 3 takes type 1 from the first macroinfo, reads 0 for the missing times and delaytime, and
  // ignores the second macroinfo's times="9".
  EXPECT_EQ(Sql("SELECT macro_id, name, link_count, play_times, delay_type, delay_time FROM t_macro_data"),
            "1|Mac<ro>|0|3|2|25\n2|one|0|3|2|25\n3|sparse|0|0|1|0\n");
  EXPECT_EQ(Sql("SELECT macro_id, record_index, type, value, delay_time, desc FROM t_macrorecord WHERE macro_id > 1"),
            "2|0|2|65|11|A\n2|1|3|65|12|A\n3|0|2|66|0|\n");
  // Appended without being selected.
  EXPECT_EQ(rig.macroUi.macros.back(), std::make_pair(std::wstring(L"sparse"), 3));
  EXPECT_EQ(rig.macroUi.macroSel, 0);
  EXPECT_EQ(rig.dialogs.asked.back(), L"open Macros (*.xml) *.xml");
}

// All cases import into the same database in turn. A refused file must leave every table and the
// list size unchanged; a stored one adds exactly one profile.
TEST_F(ProfileFilesTest, HostileFilesAreRefusedWholeOrStoredAsAllowed) {
  const std::string head = std::string(kDeclaration) + "<profile>\r\n";
  const std::string macroInfo = "<macroinfo name=\"N\" macro_id=\"77\" times=\"1\"><macroitems>"
                                "<item type=\"2\" value=\"65\"/></macroitems></macroinfo>\r\n";
  // A keyitems block of `count` identical items with key code text `code`, remapped to value 5.
  auto keys = [](int count, const std::string& code) {
    std::string text = "<keyitems>\r\n";
    for (int i = 0; i < count; ++i) text += "<item key_code=\"" + code + "\" macro_type=\"2\" macro_value=\"5\"/>\r\n";
    return text + "</keyitems>\r\n";
  };
  // Encodes ASCII text as UTF-16 little-endian, each character followed by a zero byte, with a
  // byte order mark in front.
  auto utf16 = [](const std::string& ascii) {
    std::string bytes = "\xff\xfe";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
  };
  // 5000 nested elements before a valid key block; the file is refused despite the valid keys.
  std::string deep = head;
  for (int i = 0; i < 5000; ++i) deep += "<d>";
  for (int i = 0; i < 5000; ++i) deep += "</d>";
  deep += keys(1, "4") + "</profile>\r\n";
  std::string manyMacros = head;
  for (int i = 0; i < 1025; ++i) manyMacros += macroInfo;
  manyMacros += "</profile>\r\n";

  struct Case {
    const char* what;
    std::string bytes;
    // 0 means the import must succeed; any other value is the text expected in the refusal box.
    int message;            // 0: stored
    std::string storedKeys;  // key_code|macro_value rows of the new profile when stored
  };
  // Oversize input (17 << 20 = 17825792 bytes) is refused as unreadable, not invalid. 99999999999
  // is stored as 2147483647 and the negative macro_value2 is accepted. The 1024 items all use key
  // 4, so one row "4|5" remains, while 2000 items are refused.
  const Case cases[] = {
      {"truncated", head + keys(2, "4").substr(0, 40), kTextInvalidProfileFile, ""},
      {"wrong root", std::string(kDeclaration) + "<macro>" + keys(1, "4") + "</macro>", kTextInvalidProfileFile, ""},
      {"not xml", "\x89PNG\r\n\x1a\n", kTextInvalidProfileFile, ""},
      {"empty", "", kTextInvalidProfileFile, ""},
      {"key code 260", head + keys(1, "260") + "</profile>", kTextInvalidProfileFile, ""},
      {"key code -1", head + keys(1, "-1") + "</profile>", kTextInvalidProfileFile, ""},
      {"remap to 256", head + "<keyitems><item key_code=\"4\" macro_type=\"2\" macro_value=\"256\"/></keyitems></profile>",
       kTextInvalidProfileFile, ""},
      {"2000 items", head + keys(2000, "4") + "</profile>", kTextInvalidProfileFile, ""},
      {"1025 macros", manyMacros, kTextInvalidProfileFile, ""},
      {"17 MiB", head + std::string(17 << 20, ' ') + "</profile>", kTextFileUnreadable, ""},
      {"huge and negative numbers",
       head + "<keyitems><item key_code=\"7\" macro_type=\"3\" macro_value=\"99999999999\" macro_value2=\"-5\"/>"
              "</keyitems></profile>",
       0, "7|2147483647\n"},
      {"1024 items", head + keys(1024, "4") + "</profile>", 0, "4|5\n"},
      {"invalid utf-8", head + "<keyitems><item key_code=\"8\" macro_type=\"2\" macro_value=\"5\" "
                               "macro_desc=\"\xff\xfe\"/></keyitems></profile>", 0, "8|5\n"},
      {"utf-16", utf16("<profile><keyitems><item key_code=\"9\" macro_type=\"2\" macro_value=\"5\"/></keyitems></profile>"),
       0, "9|5\n"},
      {"deep nesting", deep, kTextInvalidProfileFile, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.ui.boxes.clear();
    // Snapshot taken per case, so an earlier stored case does not count as a change.
    const std::string before = AllTables();
    const int items = rig.ui.ProfileCount();
    Import(rig, Write("hostile.xml", c.bytes));
    if (c.message != 0) {
      EXPECT_EQ(rig.ui.boxes, (std::vector<std::pair<int, int>>{{kTextImport, c.message}}));
      EXPECT_EQ(AllTables(), before);
      EXPECT_EQ(rig.ui.ProfileCount(), items);
    } else {
      EXPECT_TRUE(rig.ui.boxes.empty());
      EXPECT_EQ(rig.ui.ProfileCount(), items + 1);
      // A stored import selects its new profile, so SelectedId names the rows to read.
      EXPECT_EQ(Sql("SELECT key_code, macro_value FROM t_key_macro_data WHERE profile = " +
                    std::to_string(rig.ui.SelectedId())),
                c.storedKeys);
    }
  }
  // An unreadable path and a folder are refused as unreadable; a macro file as not a macro.
  rig.ui.boxes.clear();
  // A missing path and a folder each give kTextFileUnreadable in the page's box.
  Import(rig, data.dir.Sub("does-not-exist.xml"));
  Import(rig, data.dir.Path());
  rig.dialogs.answers.push_back(Write("m.xml", head + "</profile>"));
  // A profile file offered as a macro file is refused with kTextInvalidMacroFile in the macro
  // page's box, yet ImportMacro still returns true.
  EXPECT_TRUE(rig.files->ImportMacro());
  EXPECT_EQ(rig.ui.boxes, (std::vector<std::pair<int, int>>{{kTextImport, kTextFileUnreadable},
                                                            {kTextImport, kTextFileUnreadable}}));
  EXPECT_EQ(rig.macroUi.boxes, (std::vector<std::pair<int, int>>{{kTextImport, kTextInvalidMacroFile}}));
}

}  // namespace
