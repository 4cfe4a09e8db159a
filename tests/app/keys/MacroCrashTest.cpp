// ctest-label: keys
// Crash safety of the macro page's writes. The test program runs itself as a child that
// saves a macro's events, pastes a copy of it and deletes old copies in a loop through the
// macro page; the parent kills it with SIGKILL at random moments and checks after every kill
// that each macro holds one whole save of events (its old or its new ones) and that no copy
// is missing its events.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroPage.h"
#include "app/persistence/SQLiteDB.h"
#include "app/persistence/SQLiteStatement.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr const char* kChildVariable = "KEYMORA_MACRO_CRASH_CHILD";
constexpr int kSources = 3;
constexpr int kKeptCopies = 12;
constexpr int kKills = 60;

// One save of `count` events; each carries the count in `value` and the save's generation
// in `delay`, so a partial save or a mix of two shows.
std::vector<RecordEntry> Save(int count, int generation) {
  std::vector<RecordEntry> events;
  for (int i = 0; i < count; ++i) events.push_back({L"x", 2 + i % 2, count, generation});
  return events;
}

int RunChild() {
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!db.OpenForDevice(DataFolder(), L"K1")) return 2;
  FakeKeyPageUi keyUi;
  KeyAssignments keys(db, keyUi, TestText, {});
  FakeMacroPageUi ui;
  MacroPage::Services s;
  s.db = &db;
  s.ui = &ui;
  s.keys = &keys;
  s.texts = TestText;
  s.now = [] { return uint64_t{1}; };
  MacroPage page(s);
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (int generation = 1;; ++generation) {
    page.LoadMacroList();
    const int source = generation % kSources;
    ui.SelectMacro(source);
    page.OnMacroSelectionChanged();
    ui.events = Save(1 + static_cast<int>(random() % 40), generation);
    page.SaveMacroEvents();
    page.CopyMacro();
    if (ui.MacroCount() > kSources + kKeptCopies) {
      ui.SelectMacro(kSources);
      page.DeleteMacro();
    }
  }
}

struct MacroEvents {
  int rows = 0, count = -1, generation = -1;
  long indexSum = 0;
  bool consistent = true;
};

// Every macro of the file with what its events look like.
std::map<int, MacroEvents> Inspect(const std::string& path, std::string& integrity) {
  std::map<int, MacroEvents> macros;
  SQLiteDB db;
  if (!db.Open(path.c_str(), SQLiteDB::kOpenReadWrite)) return macros;
  auto query = [&](const char* sql, auto onRow) {
    SQLiteStatement statement;
    db.Prepare(statement, sql);
    while (statement.Step() == SQLiteDB::kRow) onRow(statement);
  };
  integrity.clear();
  query("PRAGMA integrity_check", [&](SQLiteStatement& s) { integrity += s.ColumnText(0) ? s.ColumnText(0) : ""; });
  query("SELECT macro_id FROM t_macro_data", [&](SQLiteStatement& s) { macros[s.ColumnInt(0)]; });
  query("SELECT macro_id, record_index, value, delay_time FROM t_macrorecord", [&](SQLiteStatement& s) {
    MacroEvents& e = macros[s.ColumnInt(0)];
    if (e.rows == 0) {
      e.count = s.ColumnInt(2);
      e.generation = s.ColumnInt(3);
    }
    e.consistent &= e.count == s.ColumnInt(2) && e.generation == s.ColumnInt(3);
    e.indexSum += s.ColumnInt(1);
    ++e.rows;
  });
  return macros;
}

TEST(MacroCrashTest, KilledSavesAndPastesLeaveWholeMacros) {
  KeysDatabase data;
  for (int i = 0; i < kSources; ++i) {
    const int id = data.db.CreateMacro(L"S" + std::to_wstring(i));
    std::vector<MacroRecord> records;
    for (const RecordEntry& e : Save(3, 0))
      records.push_back({0, id, e.type, static_cast<int>(records.size()), e.value, e.delay, e.text});
    ASSERT_TRUE(data.db.ReplaceMacroRecords(id, records));
  }
  data.db.Close();

  std::mt19937 random(20261212);
  std::map<int, int> lastGeneration;
  int macrosSeen = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    ChildProcess child;
    ASSERT_TRUE(child.Start("/proc/self/exe", {}, {{kChildVariable, "1"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 120));
    child.Signal(SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(child.Wait(5000, &exitCode));
    ASSERT_EQ(exitCode, 128 + SIGKILL) << "the child stopped by itself";

    std::string integrity;
    const std::map<int, MacroEvents> macros = Inspect(data.path, integrity);
    ASSERT_EQ(integrity, "ok");
    ASSERT_GE(macros.size(), static_cast<size_t>(kSources));
    for (const auto& [id, e] : macros) {
      SCOPED_TRACE(testing::Message() << "kill " << kill << " macro " << id);
      // Every save has at least one event, so a macro without any is a partial copy.
      ASSERT_GT(e.rows, 0);
      ASSERT_TRUE(e.consistent);
      ASSERT_EQ(e.rows, e.count);
      ASSERT_EQ(e.indexSum, static_cast<long>(e.count) * (e.count - 1) / 2);
    }
    macrosSeen = std::max(macrosSeen, static_cast<int>(macros.size()));
    for (const auto& [id, e] : macros) lastGeneration[id] = e.generation;
  }
  // The children got far enough to save and paste over and over.
  EXPECT_GT(macrosSeen, kSources + 3);
  int saved = 0;
  for (const auto& [id, generation] : lastGeneration) saved += generation > 0;
  EXPECT_GT(saved, kSources);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kChildVariable)) return RunChild();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
