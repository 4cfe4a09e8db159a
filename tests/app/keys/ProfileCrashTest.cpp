// ctest-label: keys
// Crash safety of an import. The test program runs itself as a child that imports one large
// profile file over and over; the parent kills it with SIGKILL at random moments and checks
// after every kill that every imported profile holds all of its keys and every imported
// macro all of its events, and that the macros and profiles arrived together.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "app/keys/ProfileFileFormat.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/persistence/SQLiteDB.h"
#include "app/persistence/SQLiteStatement.h"
#include "app/platform/Folders.h"
#include "tests/app/keys/ProfileTestFakes.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr const char* kChildVariable = "KEYMORA_PROFILE_CRASH_CHILD";
constexpr int kKeys = 400;
constexpr int kMacros = 20;
constexpr int kKeysPerLayer = 200;
constexpr int kKills = 60;

// Keys on two layers, each playing one of the macros; macro i has 50 + i events, each
// carrying that count in its value. The file's macro ids match nothing stored.
std::string LargeFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile>\r\n<keyitems>\r\n";
  for (int i = 0; i < kKeys; ++i)
    text += "<item fn_layer=\"" + std::to_string(i / kKeysPerLayer) + "\" key_code=\"" + std::to_string(i % kKeysPerLayer + 1) +
            "\" macro_type=\"3\" macro_value=\"" + std::to_string(900000 + i % kMacros) + "\"/>\r\n";
  text += "</keyitems>\r\n";
  for (int m = 0; m < kMacros; ++m) {
    const int events = 50 + m;
    text += "<macroinfo name=\"M" + std::to_string(m) + "\" macro_id=\"" + std::to_string(900000 + m) +
            "\" times=\"1\"><macroitems>\r\n";
    for (int e = 0; e < events; ++e)
      text += "<item desc=\"A\" type=\"" + std::to_string(2 + e % 2) + "\" value=\"" + std::to_string(events) +
              "\" delay_time=\"5\"/>\r\n";
    text += "</macroitems></macroinfo>\r\n";
  }
  return text + "</profile>\r\n";
}

int RunChild(const std::string& file) {
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!db.OpenForDevice(DataFolder(), L"K1")) return 2;
  std::string bytes;
  for (;;) {
    if (ProfileFileFormat::ReadFile(file, bytes) != ProfileFileFormat::ReadResult::Ok) return 3;
    std::vector<MacroData> existing;
    db.GetMacros(existing);
    ImportBatch batch;
    if (ProfileFileFormat::ParseProfileFile(bytes, existing, ProfileFileFormat::NameFromPath(file), batch) !=
        ProfileFileFormat::ReadResult::Ok)
      return 4;
    ImportResult result;
    if (!db.WriteImport(batch, result)) return 5;
  }
}

struct Snapshot {
  std::string integrity;
  int profiles = 0, active = 0, macros = 0;
  std::map<int, int> keysOfProfile;  // imported profile -> key rows
  std::map<int, std::pair<int, int>> eventsOfMacro;  // macro -> (rows, count they carry)
  bool consistent = true;
};

Snapshot Inspect(const std::string& path) {
  Snapshot s;
  SQLiteDB db;
  if (!db.Open(path.c_str(), SQLiteDB::kOpenReadWrite)) return s;
  auto query = [&](const char* sql, auto onRow) {
    SQLiteStatement statement;
    db.Prepare(statement, sql);
    while (statement.Step() == SQLiteDB::kRow) onRow(statement);
  };
  query("PRAGMA integrity_check", [&](SQLiteStatement& q) { s.integrity += q.ColumnText(0) ? q.ColumnText(0) : ""; });
  query("SELECT profile, status FROM t_profile_data", [&](SQLiteStatement& q) {
    ++s.profiles;
    s.active += q.ColumnInt(1) == 1;
    if (q.ColumnInt(0) > 1) s.keysOfProfile[q.ColumnInt(0)];
  });
  query("SELECT profile FROM t_key_macro_data", [&](SQLiteStatement& q) { ++s.keysOfProfile[q.ColumnInt(0)]; });
  query("SELECT macro_id FROM t_macro_data", [&](SQLiteStatement& q) {
    ++s.macros;
    s.eventsOfMacro[q.ColumnInt(0)];
  });
  query("SELECT macro_id, value FROM t_macrorecord", [&](SQLiteStatement& q) {
    auto& [rows, count] = s.eventsOfMacro[q.ColumnInt(0)];
    if (rows == 0) count = q.ColumnInt(1);
    s.consistent &= count == q.ColumnInt(1);
    ++rows;
  });
  return s;
}

TEST(ProfileCrashTest, KilledImportsLeaveWholeImportsOrNone) {
  ProfilesDatabase data;
  ProfileData first{0, L"First", L"", 0, 0};
  data.db.SetActiveProfile(data.db.AddProfile(first));
  data.db.Close();
  const std::string file = data.dir.Sub("large.xml");
  ASSERT_TRUE(WriteFileBytes(file, LargeFile()));

  std::mt19937 random(20261213);
  int imported = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/proc/self/exe", {}, {{kChildVariable, file}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 500));
    child.Signal(SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(child.Wait(5000, &exitCode));
    ASSERT_EQ(exitCode, 128 + SIGKILL) << "the child stopped by itself";

    SCOPED_TRACE(testing::Message() << "kill " << kill);
    const Snapshot s = Inspect(data.path);
    ASSERT_EQ(s.integrity, "ok");
    ASSERT_EQ(s.active, 1);
    ASSERT_TRUE(s.consistent);
    const int imports = s.profiles - 1;
    ASSERT_EQ(s.macros, imports * kMacros);
    for (const auto& [profile, keys] : s.keysOfProfile) ASSERT_EQ(keys, kKeys) << "profile " << profile;
    for (const auto& [macro, events] : s.eventsOfMacro) {
      ASSERT_EQ(events.first, events.second) << "macro " << macro;
      ASSERT_GE(events.first, 50);
    }
    imported = imports;
  }
  // The children got far enough to finish imports.
  EXPECT_GT(imported, 3);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* file = std::getenv(kChildVariable)) return RunChild(file);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
