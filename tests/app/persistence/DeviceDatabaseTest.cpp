// ctest-label: db
// The device database over a real file in a temporary data folder: opening and creating
// the file, its schema as the sqlite3 client sees it, every operation grouped by table,
// the failure values of a closed database, and several threads at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"

namespace {

// Fixture shared by every test below. The database is a reference to the process-wide singleton,
// so nothing in it is per test: SetUp points the data folder at a new temporary directory and
// opens model K1 there, and TearDown closes the connection so the next test opens its own file.
class DeviceDatabaseTest : public ::testing::Test {
 protected:
  // The order matters: XDG_DATA_HOME is set first because DataFolder() follows it (the path check
  // in the first test expects the file under m_dir). The db subfolder is then created, and only
  // after that is the file opened.
  void SetUp() override {
    // The last argument 1 overwrites the value left by the previous test, so each test gets an
    // empty folder and a new file.
    setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
    // ASSERT inside SetUp stops the test before any database call if the folder cannot be made.
    ASSERT_TRUE(CreateFolderWithParents(DataFolder() + L"db"));
    // Kept so that Sql() and direct file checks reach the same file the singleton opens below.
    m_path = DeviceDatabase::DatabasePath(DataFolder(), L"K1");
    ASSERT_TRUE(db.OpenForDevice(DataFolder(), L"K1"));
  }
  // Closing here means the next test's OpenForDevice never finds the singleton still bound to a
  // file in a deleted temporary folder.
  void TearDown() override { db.Close(); }

  // Runs the sqlite3 client on the file as a second reader and writer. The expected strings in
  // this file assume one output line per row, with columns joined by '|'.
  std::string Sql(const std::string& sql) { return RunSqliteClient(m_path, sql); }

  TempDir m_dir;
  std::string m_path;
  // Every test and every thread in the concurrency test works through this one instance.
  DeviceDatabase& db = DeviceDatabase::Instance();
};

// Builds a key assignment from the six fields SaveKeyMacro decides on. value2 defaults to 0, so a
// call with value 0 and no value2 is a removal (see the "both values 0 removes" step).
KeyMacroData Key(int profile, int layer, int code, int type, int value, int value2 = 0) {
  KeyMacroData key;
  key.profile = profile;
  key.fn_layer = layer;
  key.key_code = code;
  key.macro_type = type;
  key.macro_value = value;
  key.macro_value2 = value2;
  return key;
}

// ---------------------------------------------------------------------------------------
// Opening, creating and deleting the file
// ---------------------------------------------------------------------------------------

TEST_F(DeviceDatabaseTest, FirstOpenCreatesTheModelsFileInWriteAheadMode) {
  // The file sits in a db subfolder of the data folder and is named after the model with the
  // suffix _data_v1.db.
  EXPECT_EQ(m_path, m_dir.Path() + "/Keymora Files/db/K1_data_v1.db");
  EXPECT_TRUE(std::filesystem::exists(m_path));
  EXPECT_TRUE(db.IsOpen());
  // Write-ahead logging with synchronous level 1. The crash test's kill-and-reopen checks run
  // against a file opened this way.
  EXPECT_EQ(db.JournalMode(), "wal");
  EXPECT_EQ(db.SynchronousLevel(), 1);  // NORMAL

  // The profile is added before the second open so the count below can show that reopening the
  // same model neither recreated nor emptied the file.
  EXPECT_GT(db.AddProfile({}), 0);
  EXPECT_TRUE(db.OpenForDevice(DataFolder(), L"K1"));  // the same file: kept open
  std::vector<ProfileData> profiles;
  EXPECT_EQ(db.GetProfiles(profiles), 1);
}

// Each schema entry: kind, name, and the columns "name TYPE, ..." of a table or the
// "table(column)" of an index, in the order the statements run.
struct SchemaEntry {
  const char* kind;
  const char* name;
  const char* shape;
};
// Listed in creation order, because the test compares against sqlite_master's rowid order. The
// first column of every table is expected to be its AUTOINCREMENT primary key; the test derives pk
// = 1 for column 0 only.
const SchemaEntry kSchema[] = {
    {"table", "t_configdata", "config_id INTEGER, profile INTEGER, key TEXT, value TEXT"},
    {"table", "t_profile_data",
     "profile INTEGER, name TEXT, status INTEGER, app TEXT, type INTEGER"},
    {"index", "profileindex", "t_profile_data(profile)"},
    {"table", "t_key_macro_data",
     "key_id INTEGER, profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
     "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, "
     "macro_value3 INTEGER, macro_desc TEXT"},
    {"index", "keyindex", "t_key_macro_data(key_id)"},
    {"table", "t_key_otherdata", "macro_value INTEGER, macro_desc TEXT, param TEXT, type INTEGER"},
    {"index", "otheridindex", "t_key_otherdata(macro_value)"},
    {"table", "t_macro_data",
     "macro_id INTEGER, play_times INTEGER, delay_type INTEGER, delay_time INTEGER, "
     "link_count INTEGER, name TEXT"},
    {"index", "macroidindex", "t_macro_data(macro_id)"},
    {"table", "t_macrorecord",
     "record_id INTEGER, macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, "
     "value INTEGER, delay_time INTEGER"},
    {"index", "macrorecordindex", "t_macrorecord(record_id)"},
    {"table", "t_light_data",
     "light_id INTEGER, profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, "
     "speed INTEGER, direction INTEGER, colorful INTEGER, colorindex INTEGER, "
     "color_value INTEGER, config_func INTEGER, reserved INTEGER, status INTEGER"},
    {"index", "lightindex", "t_light_data(light_id)"},
    {"table", "t_key_light_data",
     "keylight_id INTEGER, profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER"},
    {"index", "keylightindex", "t_key_light_data(keylight_id)"},
    {"table", "t_musiclayer_data",
     "layer_id INTEGER, profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, "
     "fore_amplitude INTEGER, backmode INTEGER, backb_right INTEGER, sel INTEGER"},
    {"index", "musiclayerindex", "t_musiclayer_data(layer_id)"},
};

// Turns kSchema into three expected client outputs (object order, table columns, index columns)
// and also counts the tables for the AUTOINCREMENT check.
TEST_F(DeviceDatabaseTest, SchemaMatchesTheFileFormat) {
  std::string order, columns, indexes;
  int tables = 0;
  for (const SchemaEntry& entry : kSchema) {
    order += std::string(entry.kind) + "|" + entry.name + "\n";
    if (std::string(entry.kind) == "index") {
      // Example: "t_profile_data(profile)" has 23 characters and open = 14. The table is substr(0,
      // 14) = "t_profile_data", and the column is substr(15, 23 - 14 - 2 = 7) = "profile",
      // dropping the closing parenthesis.
      std::string shape = entry.shape;  // "table(column)"
      const size_t open = shape.find('(');
      indexes += std::string(entry.name) + "|" + shape.substr(0, open) + "|" +
                 shape.substr(open + 1, shape.size() - open - 2) + "\n";
      continue;
    }
    ++tables;
    std::istringstream in(entry.shape);
    std::string name, type;
    for (int cid = 0; in >> name >> type; ++cid) {
      if (type.back() == ',') type.pop_back();
      // "INTEGER," loses its comma above. The last column has none to lose. The pk flag is 1 only
      // when cid is 0.
      columns += std::string(entry.name) + "|" + name + "|" + type + "|" + (cid ? "0" : "1") + "\n";
    }
  }
  // The NOT LIKE filter drops sqlite_sequence, which SQLite adds on its own for AUTOINCREMENT
  // tables and which kSchema does not list.
  EXPECT_EQ(Sql("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite%' "
                "ORDER BY rowid"),
            order);
  // The ESCAPE makes '_' literal, so only tables whose names start with t_ are compared, again
  // leaving out sqlite_sequence.
  EXPECT_EQ(Sql("SELECT m.name, p.name, p.type, p.pk FROM sqlite_master m, "
                "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name LIKE 't\\_%' "
                "ESCAPE '\\' ORDER BY m.rowid, p.cid"),
            columns);
  EXPECT_EQ(Sql("SELECT m.name, m.tbl_name, i.name FROM sqlite_master m, "
                "pragma_index_info(m.name) i WHERE m.type = 'index' ORDER BY m.rowid"),
            indexes);
  // Every table's CREATE text must contain "PRIMARY KEY AUTOINCREMENT," followed by more columns.
  // With 9 tables in kSchema, the expected output is "9\n".
  EXPECT_EQ(Sql("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                "sql LIKE '%PRIMARY KEY AUTOINCREMENT,%'"),
            std::to_string(tables) + "\n");
}

// Opening another model while K1 is open moves the connection to the other model's file; the rows
// written afterwards must land only there.
TEST_F(DeviceDatabaseTest, SwitchingModelsOpensTheOtherFile) {
  ASSERT_TRUE(db.OpenForDevice(DataFolder(), L"K2"));
  const std::string other = DeviceDatabase::DatabasePath(DataFolder(), L"K2");
  // A profile with id 0, name "two", empty app and two zero integers. The returned id is positive
  // on success.
  ASSERT_GT(db.AddProfile({0, L"two", L"", 0, 0}), 0);
  EXPECT_EQ(RunSqliteClient(other, "SELECT name FROM t_profile_data"), "two\n");
  EXPECT_EQ(Sql("SELECT count(*) FROM t_profile_data"), "0\n");

  // Back to an existing file while the other one is open.
  ASSERT_TRUE(db.OpenForDevice(DataFolder(), L"K1"));
  ASSERT_GT(db.AddProfile({0, L"one", L"", 0, 0}), 0);
  EXPECT_EQ(Sql("SELECT name FROM t_profile_data"), "one\n");
  // K2 still holds its row after the switch back, so each model keeps its own file and switching
  // writes nothing into the other.
  EXPECT_EQ(RunSqliteClient(other, "SELECT count(*) FROM t_profile_data"), "1\n");
}

// A zero-length file counts as an existing but empty database. Opening it must create the schema,
// and the expected count of 9 equals the number of tables in kSchema.
TEST_F(DeviceDatabaseTest, FileWithoutTablesGetsTheSchemaWhenOpened) {
  db.Close();
  const std::string path = DeviceDatabase::DatabasePath(DataFolder(), L"Empty");
  ASSERT_TRUE(WriteFileBytes(path, ""));
  EXPECT_TRUE(db.OpenForDevice(DataFolder(), L"Empty"));
  EXPECT_GT(db.CreateMacro(L"m"), 0);
  EXPECT_EQ(RunSqliteClient(path, "SELECT count(*) FROM sqlite_master WHERE name LIKE 't\\_%' "
                                  "ESCAPE '\\'"),
            "9\n");
}

// 4096 bytes of 'x' are not a valid database header, so the open fails and the singleton stays
// closed rather than half open.
TEST_F(DeviceDatabaseTest, UnreadableFileLeavesTheDatabaseClosed) {
  db.Close();
  const std::string path = DeviceDatabase::DatabasePath(DataFolder(), L"Bad");
  ASSERT_TRUE(WriteFileBytes(path, std::string(4096, 'x')));
  EXPECT_FALSE(db.OpenForDevice(DataFolder(), L"Bad"));
  EXPECT_FALSE(db.IsOpen());
  // A closed database returns 0 from AddProfile. GetProfiles clears the one-element vector it was
  // given and returns 0.
  EXPECT_EQ(db.AddProfile({}), 0);
  std::vector<ProfileData> profiles(1);
  EXPECT_EQ(db.GetProfiles(profiles), 0);
  EXPECT_TRUE(profiles.empty());
}

// Deleting the file of the open model must close the connection and remove the database together
// with its -wal and -shm files.
TEST_F(DeviceDatabaseTest, DeletingTheOpenFileClosesItAndTheNextOpenStartsFresh) {
  ASSERT_GT(db.AddProfile({}), 0);
  // A second connection keeps the write-ahead log and its index beside the file, as a
  // crash would; a log left behind would be replayed into the new file.
  SQLiteDB reader;
  // The second connection keeps the -wal and -shm files on disk at the moment of deletion, so the
  // test can check that DeleteDatabaseFile removes them too.
  ASSERT_TRUE(reader.Open(m_path.c_str(), SQLiteDB::kOpenReadWrite));
  ASSERT_TRUE(std::filesystem::exists(m_path + "-wal"));
  db.DeleteDatabaseFile(DataFolder(), L"K1");
  EXPECT_FALSE(db.IsOpen());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(m_path + suffix)) << suffix;
  }
  // The new file starts with no profiles and hands out id 1 again, because the AUTOINCREMENT
  // counter lived in the deleted file.
  ASSERT_TRUE(db.OpenForDevice(DataFolder(), L"K1"));
  std::vector<ProfileData> profiles;
  EXPECT_EQ(db.GetProfiles(profiles), 0);
  EXPECT_EQ(db.AddProfile({}), 1);
}

// Each public operation is called on a closed database and must return its failure value without
// opening the file again.
TEST_F(DeviceDatabaseTest, EveryOperationFailsOnAClosedDatabase) {
  ASSERT_TRUE(db.Close());
  EXPECT_FALSE(db.IsOpen());
  std::wstring text = L"kept";
  int number = 42;
  ProfileData profile;
  KeyMacroData key;
  LightData light;
  MacroData macro;
  MusicLayerData layer;
  std::vector<ProfileData> profiles(1);
  std::vector<KeyMacroData> keys(1);
  std::vector<LightData> lights(1);
  std::vector<KeyLightData> keyLights(1);
  std::vector<MacroData> macros(1);
  std::vector<MacroRecord> records(1);
  // Each case names a call and a lambda that is true when the call gave its failure value and left
  // its outputs as required: result vectors cleared, GetProfileName's text emptied,
  // GetMacroPlayTimes' number untouched.
  const std::pair<const char*, std::function<bool()>> cases[] = {
      {"AddProfile", [&] { return db.AddProfile(profile) == 0; }},
      {"DeleteProfile", [&] { return !db.DeleteProfile(1); }},
      {"RenameProfile", [&] { return !db.RenameProfile(1, L"x"); }},
      {"GetProfileName", [&] { return !db.GetProfileName(1, text) && text.empty(); }},
      {"GetProfiles", [&] { return db.GetProfiles(profiles) == 0 && profiles.empty(); }},
      {"SetActiveProfile", [&] { return !db.SetActiveProfile(1); }},
      {"GetActiveProfile", [&] { return db.GetActiveProfile() == 0; }},
      {"SaveKeyMacro", [&] { return db.SaveKeyMacro(Key(1, 0, 4, 2, 5)) == 0; }},
      {"GetKeyMacro", [&] { return !db.GetKeyMacro(1, 0, 4, key); }},
      {"GetKeyMacros", [&] { return db.GetKeyMacros(1, 0, keys) == 0 && keys.empty(); }},
      {"GetKeyAction", [&] {
         // text was emptied by the GetProfileName case above, so it is reset to show that
         // GetKeyAction returns true on a closed database yet changes neither output.
         text = L"kept";
         return db.GetKeyAction(1, text, text, number) && text == L"kept" && number == 42;
       }},
      {"CountLights", [&] { return db.CountLights(1) == 0; }},
      {"AddLight", [&] { return db.AddLight(light) == 0; }},
      {"UpdateLight", [&] { return !db.UpdateLight(1, 1, light); }},
      {"SetActiveLight", [&] { return !db.SetActiveLight(1, 1); }},
      {"GetActiveLightMode", [&] { return db.GetActiveLightMode(1) == 0; }},
      {"GetLight", [&] { return !db.GetLight(1, 1, light); }},
      {"GetLights", [&] { return db.GetLights(1, lights) == 0 && lights.empty(); }},
      {"AddKeyLights", [&] { return db.AddKeyLights({KeyLightData{}}) == 0; }},
      {"DeleteKeyLights", [&] { return !db.DeleteKeyLights(128); }},
      {"GetKeyLights", [&] { return db.GetKeyLights(128, keyLights) == 0 && keyLights.empty(); }},
      {"ReplaceKeyLights", [&] { return !db.ReplaceKeyLights(128, {KeyLightData{}}); }},
      {"CreateMacro", [&] { return db.CreateMacro(L"m") == 0; }},
      {"AddMacro", [&] { return db.AddMacro(macro) == 0; }},
      {"RenameMacro", [&] { return !db.RenameMacro(1, L"x"); }},
      {"UpdateMacroSettings", [&] { return !db.UpdateMacroSettings(macro); }},
      {"DeleteMacro", [&] { return !db.DeleteMacro(1); }},
      {"GetMacroPlayTimes", [&] { return !db.GetMacroPlayTimes(1, number) && number == 42; }},
      {"GetMacro", [&] { return !db.GetMacro(1, macro); }},
      {"GetMacros", [&] { return db.GetMacros(macros) == 0 && macros.empty(); }},
      {"AddMacroRecord", [&] { return db.AddMacroRecord({}) == 0; }},
      {"GetMacroRecords", [&] { return db.GetMacroRecords(1, records) == 0 && records.empty(); }},
      {"DeleteMacroRecords", [&] { return !db.DeleteMacroRecords(1); }},
      {"ReplaceMacroRecords", [&] { return !db.ReplaceMacroRecords(1, {MacroRecord{}}); }},
      {"CountMacroKeyRecords", [&] { return db.CountMacroKeyRecords(1) == 0; }},
      {"CountMusicLayers", [&] { return db.CountMusicLayers() == 0; }},
      {"AddMusicLayer", [&] { return db.AddMusicLayer(L"m", 1) == 0; }},
      {"GetMusicLayer", [&] { return !db.GetMusicLayer(1, layer); }},
      {"UpdateMusicLayer", [&] { return !db.UpdateMusicLayer(layer); }},
      {"SelectMusicLayer", [&] { return !db.SelectMusicLayer(); }},
      {"GetSelectedMusicLayer", [&] { return db.GetSelectedMusicLayer() == 0; }},
  };
  // The case name is printed on failure; the cases run in the listed order and share the same
  // outputs.
  for (const auto& [name, fails] : cases) EXPECT_TRUE(fails()) << name;
  // Writes without a result must not bring the connection back either.
  db.SeedConfiguration();
  db.DeleteProfileKeyMacros(1);
  db.AddMacroRecords({MacroRecord{}});
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(Sql("SELECT (SELECT count(*) FROM t_configdata) + "
                "(SELECT count(*) FROM t_macrorecord)"),
            "0\n");
}

// ---------------------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------------------

TEST_F(DeviceDatabaseTest, ProfilesRoundTripWithChineseNames) {
  // On the fresh file the first two profiles get ids 1 and 2. The two trailing integers 7 and 1
  // are not stored as given (see the comment below).
  const int first = db.AddProfile({0, L"默认配置", L"app.exe", 7, 1});
  const int second = db.AddProfile({0, L"游戏", L"", 0, 0});
  ASSERT_EQ(first, 1);
  ASSERT_EQ(second, 2);
  // Status and type are always written 0; the text is stored as UTF-8.
  EXPECT_EQ(Sql("SELECT name, status, app, type FROM t_profile_data WHERE profile = 1"),
            "默认配置|0|app.exe|0\n");

  // GetProfiles returns the profiles in id order and the count.
  std::vector<ProfileData> profiles;
  ASSERT_EQ(db.GetProfiles(profiles), 2);
  EXPECT_EQ(profiles[0].profile, 1);
  EXPECT_EQ(profiles[0].name, L"默认配置");
  EXPECT_EQ(profiles[0].app, L"app.exe");
  EXPECT_EQ(profiles[1].name, L"游戏");

  EXPECT_TRUE(db.RenameProfile(second, L"竞技 2"));
  std::wstring name = L"stale";
  // The stale value is overwritten on success; on an unknown id the output is emptied and false
  // returned.
  EXPECT_TRUE(db.GetProfileName(second, name));
  EXPECT_EQ(name, L"竞技 2");
  EXPECT_FALSE(db.GetProfileName(99, name));
  EXPECT_EQ(name, L"");
}

// SetActiveProfile marks at most one profile: setting 3 clears 2. An id with no row still returns
// true, but leaves every status 0, so GetActiveProfile returns 0.
TEST_F(DeviceDatabaseTest, ActiveProfileIsExclusiveAndAnUnknownIdLeavesNone) {
  for (int i = 0; i < 3; ++i) db.AddProfile({});
  EXPECT_TRUE(db.SetActiveProfile(2));
  EXPECT_EQ(db.GetActiveProfile(), 2);
  EXPECT_TRUE(db.SetActiveProfile(3));
  EXPECT_EQ(Sql("SELECT profile FROM t_profile_data WHERE status = 1"), "3\n");
  EXPECT_TRUE(db.SetActiveProfile(77));
  EXPECT_EQ(db.GetActiveProfile(), 0);
}

// AUTOINCREMENT never reuses an id, even after the rows holding the largest ids are deleted, so
// each new id exceeds the deleted one.
TEST_F(DeviceDatabaseTest, DeletedIdsAreNeverHandedOutAgain) {
  const int profile = db.AddProfile({});
  const int macro = db.CreateMacro(L"m");
  const int key = db.SaveKeyMacro(Key(1, 0, 4, 2, 5));
  EXPECT_TRUE(db.DeleteProfile(profile));
  EXPECT_TRUE(db.DeleteMacro(macro));
  // Removes the key row so the save below inserts a new assignment, whose id must be larger than
  // the deleted one.
  db.DeleteProfileKeyMacros(1);
  std::wstring name;
  EXPECT_FALSE(db.GetProfileName(profile, name));
  EXPECT_GT(db.AddProfile({}), profile);
  EXPECT_GT(db.CreateMacro(L"m"), macro);
  EXPECT_GT(db.SaveKeyMacro(Key(1, 0, 4, 2, 5)), key);
}

// The eleven rows all belong to profile 1 and are compared in config_id order, so the insertion
// order is part of what is checked.
TEST_F(DeviceDatabaseTest, SeedConfigurationWritesTheElevenSettingsInOrder) {
  db.SeedConfiguration();
  EXPECT_EQ(Sql("SELECT profile, key, value FROM t_configdata ORDER BY config_id"),
            "1|version|1.0.1\n1|keyboard_layout|1\n1|fn_layer|0\n1|lightmode|1\n"
            "1|sleep_light|1\n1|userlight|0\n1|customlight_run|0\n1|gamemode|0\n"
            "1|disable_alttab|0\n1|disable_altf4|0\n1|disable_win|0\n");
}

// ---------------------------------------------------------------------------------------
// Key assignments
// ---------------------------------------------------------------------------------------

TEST_F(DeviceDatabaseTest, SaveKeyMacroReplacesRemovesOrIgnores) {
  // Written with the client, outside the singleton: a row with key_code 0 and an assignment of key
  // 30 that the first step replaces.
  Sql("INSERT INTO t_key_macro_data(profile, fn_layer, key_code, macro_type, macro_value, "
      "macro_value2) VALUES (1, 0, 0, 2, 9, 0), (1, 0, 30, 2, 4, 0)");
  // Steps run in order on the same rows; rows holds the whole of profile 1 after each step,
  // ordered by key_id.
  struct Step {
    const char* what;
    KeyMacroData key;
    bool inserted;
    const char* rows;  // the rows of profile 1 after the step: key_code|type|value|value2
  };
  // Trace: key 30 changes from value 4 to 5; a row with only value2 set is kept; values 0 and 0
  // delete key 30 and return no id; a save for key_code 0 returns no id and leaves the preset row;
  // layer 1 gets its own row for key 30.
  const Step steps[] = {
      {"replace", Key(1, 0, 30, 2, 5), true, "0|2|9|0\n30|2|5|0\n"},
      {"second value only", Key(1, 0, 30, 5, 0, 2), true, "0|2|9|0\n30|5|0|2\n"},
      {"both values 0 removes", Key(1, 0, 30, 3, 0, 0), false, "0|2|9|0\n"},
      {"key_code 0 touches nothing", Key(1, 0, 0, 2, 7), false, "0|2|9|0\n"},
      {"other layer", Key(1, 1, 30, 3, 8), true, "0|2|9|0\n30|3|8|0\n"},
  };
  for (const Step& step : steps) {
    // A positive id means a row was written; zero or below means a removal or an ignored save.
    const int keyId = db.SaveKeyMacro(step.key);
    EXPECT_EQ(keyId > 0, step.inserted) << step.what;
    EXPECT_EQ(Sql("SELECT key_code, macro_type, macro_value, macro_value2 FROM t_key_macro_data "
                  "WHERE profile = 1 ORDER BY key_id"),
              step.rows)
        << step.what;
  }
}

// Every column of an assignment must round-trip into the field of the same name, including both
// text columns with Chinese text.
TEST_F(DeviceDatabaseTest, KeyAssignmentsReadByColumnName) {
  KeyMacroData key = Key(2, 1, 0x2C, 3, 11, 12);
  key.layout_value = 13;
  key.layout_desc = L"空格";
  key.macro_value3 = 14;
  key.macro_desc = L"宏 1";
  const int keyId = db.SaveKeyMacro(key);
  ASSERT_GT(keyId, 0);
  // The other three rows differ from profile 2, layer 1 in layer or profile, so GetKeyMacros must
  // filter on both.
  db.SaveKeyMacro(Key(2, 1, 0x04, 2, 5));
  db.SaveKeyMacro(Key(2, 0, 0x05, 2, 6));
  db.SaveKeyMacro(Key(3, 1, 0x06, 2, 7));

  KeyMacroData read;
  ASSERT_TRUE(db.GetKeyMacro(2, 1, 0x2C, read));
  EXPECT_EQ(read.key_id, keyId);
  EXPECT_EQ(std::make_tuple(read.profile, read.fn_layer, read.key_code, read.layout_value,
                            read.macro_type, read.macro_value, read.macro_value2,
                            read.macro_value3),
            std::make_tuple(2, 1, 0x2C, 13, 3, 11, 12, 14));
  EXPECT_EQ(read.layout_desc, L"空格");
  EXPECT_EQ(read.macro_desc, L"宏 1");
  EXPECT_FALSE(db.GetKeyMacro(2, 0, 0x2C, read));

  std::vector<KeyMacroData> keys;
  // Profile 2, layer 1 has two rows, returned in key_id order: 0x2C was saved first, then 0x04.
  ASSERT_EQ(db.GetKeyMacros(2, 1, keys), 2);
  EXPECT_EQ(keys[0].key_code, 0x2C);
  EXPECT_EQ(keys[1].key_code, 0x04);
  EXPECT_EQ(keys[1].layout_desc, L"");  // NULL in the file reads as empty

  // Clears only profile 2's assignments; profile 3's row in layer 1 survives.
  db.DeleteProfileKeyMacros(2);
  EXPECT_EQ(db.GetKeyMacros(2, 1, keys), 0);
  EXPECT_EQ(db.GetKeyMacros(3, 1, keys), 1);
}

// The client insert leaves out the first column, so the row gets macro_value 1. Looking up 1 fills
// all three outputs, and the NULL param reads as empty. Looking up 2 finds no row yet returns true
// and changes nothing.
TEST_F(DeviceDatabaseTest, KeyActionSetsOutputsOnlyWhenFound) {
  Sql("INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES ('计算器', NULL, 4)");
  std::wstring desc, param = L"old";
  int type = 0;
  EXPECT_TRUE(db.GetKeyAction(1, desc, param, type));
  EXPECT_EQ(desc, L"计算器");
  EXPECT_EQ(param, L"");
  EXPECT_EQ(type, 4);
  desc = L"kept";
  EXPECT_TRUE(db.GetKeyAction(2, desc, param, type));
  EXPECT_EQ(desc, L"kept");
  EXPECT_EQ(type, 4);
}

// ---------------------------------------------------------------------------------------
// Lighting
// ---------------------------------------------------------------------------------------

LightData Light(int profile, int mode, int brightness) {
  // Fills every column with a distinct value, so a value read into the wrong field shows up in the
  // tuple comparison.
  LightData light;
  light.profile = profile;
  light.name = L"灯效";
  light.mode = mode;
  light.brightness = brightness;
  light.speed = 2;
  light.direction = 3;
  light.colorful = 1;
  light.colorindex = 5;
  light.color_value = 0x00FF8040;
  light.config_func = 6;
  light.reserved = 7;
  return light;
}

TEST_F(DeviceDatabaseTest, LightsAddUpdateAndRead) {
  // On a fresh file profile 1's three lights get ids 1 to 3 and modes 1 to 3; profile 2's light
  // gets id 4.
  for (int mode = 1; mode <= 3; ++mode) ASSERT_GT(db.AddLight(Light(1, mode, mode)), 0);
  ASSERT_GT(db.AddLight(Light(2, 1, 9)), 0);
  EXPECT_EQ(db.CountLights(1), 3);
  EXPECT_EQ(db.CountLights(5), 0);

  // Updates light 2 of profile 1. name and status are set to new values to show that UpdateLight
  // leaves them as stored.
  LightData changed = Light(1, 2, 4);
  changed.name = L"ignored";
  changed.speed = 20;
  changed.status = 1;
  EXPECT_TRUE(db.UpdateLight(1, 2, changed));
  LightData read;
  ASSERT_TRUE(db.GetLight(1, 2, read));
  EXPECT_EQ(read.name, L"灯效");  // only the eight effect parameters change
  EXPECT_EQ(read.status, 0);
  EXPECT_EQ(std::make_tuple(read.light_id, read.profile, read.mode, read.brightness, read.speed,
                            read.direction, read.colorful, read.colorindex, read.color_value,
                            read.config_func, read.reserved),
            std::make_tuple(2, 1, 2, 4, 20, 3, 1, 5, 0x00FF8040, 6, 7));
  // Profile 1 has no light 9, so the read fails.
  EXPECT_FALSE(db.GetLight(1, 9, read));

  std::vector<LightData> lights;
  ASSERT_EQ(db.GetLights(2, lights), 1);
  EXPECT_EQ(lights[0].brightness, 9);
}

// SetActiveLight picks a light by mode within a profile: profile 2's lights have ids 4 to 6, yet 3
// marks its mode-3 light and GetActiveLightMode(2) returns 3.
TEST_F(DeviceDatabaseTest, ActiveLightModeIsKeptPerProfile) {
  for (int profile = 1; profile <= 2; ++profile) {
    for (int mode = 1; mode <= 3; ++mode) db.AddLight(Light(profile, mode, 1));
  }
  EXPECT_TRUE(db.SetActiveLight(1, 2));
  EXPECT_TRUE(db.SetActiveLight(2, 3));
  // Moving profile 1 back to mode 1 clears its mode-2 light but leaves profile 2's choice alone.
  EXPECT_TRUE(db.SetActiveLight(1, 1));
  EXPECT_EQ(db.GetActiveLightMode(1), 1);
  EXPECT_EQ(db.GetActiveLightMode(2), 3);
  EXPECT_EQ(Sql("SELECT profile, mode FROM t_light_data WHERE status = 1 ORDER BY profile"),
            "1|1\n2|3\n");
}

TEST_F(DeviceDatabaseTest, KeyLightsAddDeleteAndReplace) {
  std::vector<KeyLightData> colours;
  // Fields are id, profile, light id, key code and colour; four keys of light 128 in profile 1.
  for (int code = 4; code < 8; ++code) colours.push_back({0, 1, 128, code, 0x0000FF00 + code});
  EXPECT_EQ(db.AddKeyLights(colours), 4);
  // One row for light 128 of profile 2 and one for light 5. Reads and deletes below go by light id
  // only.
  EXPECT_EQ(db.AddKeyLights({{0, 2, 128, 4, 1}, {0, 2, 5, 4, 1}}), 2);

  std::vector<KeyLightData> read;
  // Five rows carry light 128 across both profiles, in insertion order, so read[1] is key 5.
  ASSERT_EQ(db.GetKeyLights(128, read), 5);
  EXPECT_EQ(std::make_tuple(read[1].profile, read[1].light_id, read[1].key_code, read[1].key_rgb),
            std::make_tuple(1, 128, 5, 0x0000FF05));

  // Rewriting the per-key colours replaces those of every profile with the new set.
  EXPECT_TRUE(db.ReplaceKeyLights(128, {{0, 1, 0, 9, 0x123456}}));
  // The profile-2 row of light 128 is gone as well, leaving only the new key 9.
  ASSERT_EQ(db.GetKeyLights(128, read), 1);
  EXPECT_EQ(std::make_tuple(read[0].light_id, read[0].key_code), std::make_tuple(128, 9));

  EXPECT_TRUE(db.DeleteKeyLights(128));
  EXPECT_EQ(db.GetKeyLights(128, read), 0);
  // Deleting light 128's colours leaves light 5's row.
  EXPECT_EQ(db.GetKeyLights(5, read), 1);
}

// ---------------------------------------------------------------------------------------
// Macros
// ---------------------------------------------------------------------------------------

MacroRecord Event(int index, int type, int value) {
  // Fields are record id, macro id, type, index, value, delay and text. The delay is 10 × index,
  // so Event(2, 3, 4) reads back with delay 20. The macro id is left 0 for the caller or
  // ReplaceMacroRecords to set.
  return {0, 0, type, index, value, 10 * index, L"键 " + std::to_wstring(index)};
}

// CreateMacro stores play_times 1, delay_type 1, delay_time 0 and link_count 0 besides the name.
TEST_F(DeviceDatabaseTest, MacrosCreateAddRenameAndSettings) {
  const int created = db.CreateMacro(L"宏一");
  ASSERT_GT(created, 0);
  MacroData macro;
  ASSERT_TRUE(db.GetMacro(created, macro));
  EXPECT_EQ(std::make_tuple(macro.macro_id, macro.play_times, macro.delay_type, macro.delay_time,
                            macro.link_count),
            std::make_tuple(created, 1, 1, 0, 0));
  EXPECT_EQ(macro.name, L"宏一");

  // The aggregate order is id, name, link_count, play_times, delay_type, delay_time. The update
  // below sets link 9 and name "ignored", yet link_count stays 4 and the name comes from
  // RenameMacro.
  const int added = db.AddMacro({0, L"second", 4, 3, 2, 50});
  ASSERT_GT(added, created);
  EXPECT_TRUE(db.RenameMacro(added, L"第二"));
  EXPECT_TRUE(db.UpdateMacroSettings({added, L"ignored", 9, 7, 0, 25}));
  // GetMacros replaces the three placeholder entries with the two stored macros.
  std::vector<MacroData> macros(3);
  ASSERT_EQ(db.GetMacros(macros), 2);
  EXPECT_EQ(macros[1].name, L"第二");
  EXPECT_EQ(std::make_tuple(macros[1].link_count, macros[1].play_times, macros[1].delay_type,
                            macros[1].delay_time),
            std::make_tuple(4, 7, 0, 25));

  int playTimes = -5;
  EXPECT_TRUE(db.GetMacroPlayTimes(added, playTimes));
  EXPECT_EQ(playTimes, 7);
  // An unknown macro returns false and leaves the output at its previous value, 7.
  EXPECT_FALSE(db.GetMacroPlayTimes(999, playTimes));
  EXPECT_EQ(playTimes, 7);
  EXPECT_FALSE(db.GetMacro(999, macro));
}

TEST_F(DeviceDatabaseTest, MacroEventsAreOrderedCountedAndReplaced) {
  const int macro = db.CreateMacro(L"m");
  EXPECT_EQ(db.CountMacroKeyRecords(macro), 0);
  // Stored out of order; read back by record_index.
  std::vector<MacroRecord> events = {Event(2, 3, 4), Event(0, 2, 4), Event(1, 1, 0)};
  for (MacroRecord& event : events) event.macro_id = macro;
  // AddMacroRecords stores each record with the macro id it carries, which the loop above set.
  db.AddMacroRecords(events);
  EXPECT_GT(db.AddMacroRecord({0, macro, 2, 3, 5, 0, L""}), 0);

  std::vector<MacroRecord> read;
  ASSERT_EQ(db.GetMacroRecords(macro, read), 4);
  EXPECT_EQ(read[0].record_index, 0);
  EXPECT_EQ(read[2].record_index, 2);
  EXPECT_EQ(std::make_tuple(read[2].macro_id, read[2].type, read[2].value, read[2].delay_time),
            std::make_tuple(macro, 3, 4, 20));
  EXPECT_EQ(read[2].desc, L"键 2");
  // Of the types 3, 2, 1 and 2 stored, the type-1 event is left out of the count.
  EXPECT_EQ(db.CountMacroKeyRecords(macro), 3);  // the type-1 event does not count

  // The replacement records carry macro id 0; ReplaceMacroRecords stores them under its macro
  // argument, as read[1] shows.
  EXPECT_TRUE(db.ReplaceMacroRecords(macro, {Event(0, 2, 7), Event(1, 3, 7)}));
  ASSERT_EQ(db.GetMacroRecords(macro, read), 2);
  EXPECT_EQ(read[1].macro_id, macro);
  EXPECT_EQ(read[1].value, 7);

  EXPECT_TRUE(db.DeleteMacroRecords(macro));
  EXPECT_EQ(db.GetMacroRecords(macro, read), 0);
}

TEST_F(DeviceDatabaseTest, DeleteMacroRemovesItsEventsAndOnlyItsMacroAssignments) {
  const int macro = db.CreateMacro(L"gone");
  const int other = db.CreateMacro(L"stays");
  db.ReplaceMacroRecords(macro, {Event(0, 2, 4), Event(1, 3, 4)});
  db.ReplaceMacroRecords(other, {Event(0, 2, 5)});
  db.SaveKeyMacro(Key(1, 0, 4, 3, macro));
  db.SaveKeyMacro(Key(2, 1, 5, 3, macro));
  // Only type-3 rows whose value is the deleted macro go: keys 4 and 5 are removed, while the
  // type-2 key 6 and key 7, which plays the other macro, remain.
  db.SaveKeyMacro(Key(3, 0, 6, 2, macro));  // another key whose code equals the id
  db.SaveKeyMacro(Key(1, 0, 7, 3, other));

  EXPECT_TRUE(db.DeleteMacro(macro));
  MacroData read;
  EXPECT_FALSE(db.GetMacro(macro, read));
  EXPECT_TRUE(db.GetMacro(other, read));
  // Only the other macro's single event is left in t_macrorecord.
  EXPECT_EQ(Sql("SELECT macro_id, count(*) FROM t_macrorecord GROUP BY macro_id"),
            std::to_string(other) + "|1\n");
  EXPECT_EQ(Sql("SELECT key_code FROM t_key_macro_data ORDER BY key_code"), "6\n7\n");
}

// ---------------------------------------------------------------------------------------
// Music-reactive lighting
// ---------------------------------------------------------------------------------------

TEST_F(DeviceDatabaseTest, MusicLayerIsCreatedUpdatedAndSelected) {
  EXPECT_EQ(db.CountMusicLayers(), 0);
  EXPECT_EQ(db.GetSelectedMusicLayer(), 0);
  // The second argument becomes foremode. The row also gets profile 1, deviceindex 0,
  // fore_amplitude 300, backmode 0, backb_right 100 and sel 0, as the full row below shows.
  ASSERT_EQ(db.AddMusicLayer(L"音乐", 2), 1);
  EXPECT_EQ(db.CountMusicLayers(), 1);
  EXPECT_EQ(Sql("SELECT * FROM t_musiclayer_data"), "1|1|音乐|0|2|300|0|100|0\n");

  // Passes layer id 7, profile 9 and a new name. Afterwards layer 1 holds the new deviceindex,
  // foremode, amplitude, backmode and brightness, while its id, profile and name stay as created.
  EXPECT_TRUE(db.UpdateMusicLayer({7, 9, L"ignored", 1, 3, 250, 1, 80}));
  MusicLayerData layer;
  ASSERT_TRUE(db.GetMusicLayer(1, layer));
  EXPECT_EQ(layer.name, L"音乐");
  EXPECT_EQ(std::make_tuple(layer.layer_id, layer.profile, layer.deviceindex, layer.foremode,
                            layer.fore_amplitude, layer.backmode, layer.backb_right),
            std::make_tuple(1, 1, 1, 3, 250, 1, 80));
  EXPECT_FALSE(db.GetMusicLayer(2, layer));

  // SelectMusicLayer takes no id; after it, layer 1 is reported as selected.
  EXPECT_TRUE(db.SelectMusicLayer());
  EXPECT_EQ(db.GetSelectedMusicLayer(), 1);
}

// ---------------------------------------------------------------------------------------
// Several threads at once
// ---------------------------------------------------------------------------------------

TEST_F(DeviceDatabaseTest, ConcurrentOperationsLoseNoWrite) {
  // Four threads each run 40 rounds against the one singleton; every write must survive.
  constexpr int kThreads = 4;
  constexpr int kRounds = 40;
  constexpr int kEvents = 8;
  for (int profile = 1; profile <= kThreads; ++profile) {
    for (int mode = 1; mode <= 3; ++mode) db.AddLight(Light(profile, mode, 1));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread uses its own profile and key codes 4 to 43, so assignments from different
    // threads never share a profile, layer and key.
    threads.emplace_back([this, profile = t + 1] {
      std::vector<MacroRecord> events;
      for (int i = 0; i < kEvents; ++i) events.push_back(Event(i, 2 + i % 2, profile));
      std::vector<KeyMacroData> keys;
      for (int round = 0; round < kRounds; ++round) {
        const int macro = db.CreateMacro(L"m" + std::to_wstring(profile));
        db.ReplaceMacroRecords(macro, events);
        db.SaveKeyMacro(Key(profile, 0, 4 + round, 3, macro));
        // Cycles the profile's active light through modes 1, 2 and 3; round 39 ends on mode 1 + 39
        // % 3 = 1.
        db.SetActiveLight(profile, 1 + round % 3);
        db.GetKeyMacros(profile, 0, keys);
        db.CountMacroKeyRecords(macro);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  std::vector<MacroData> macros;
  // 4 × 40 = 160 macros and 160 × 8 = 1280 events must be stored, so no create or replace was
  // lost.
  EXPECT_EQ(db.GetMacros(macros), kThreads * kRounds);
  EXPECT_EQ(Sql("SELECT count(*) FROM t_macrorecord"),
            std::to_string(kThreads * kRounds * kEvents) + "\n");
  for (int profile = 1; profile <= kThreads; ++profile) {
    std::vector<KeyMacroData> keys;
    EXPECT_EQ(db.GetKeyMacros(profile, 0, keys), kRounds);
    // (40 - 1) % 3 = 0, so each profile's last SetActiveLight chose mode 1.
    EXPECT_EQ(db.GetActiveLightMode(profile), 1 + (kRounds - 1) % 3);
  }
}

}  // namespace
