// The device database on tmpfs (/dev/shm) and on the real disk (the build folder): saving
// the events of a long macro, reading one profile's key assignments from a full table, and
// creating a new database file with its schema.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"

namespace {

// A data folder of its own below `base`, removed with the database when done.
class BenchFolder {
 public:
  explicit BenchFolder(const char* base) {
    std::string pattern = std::string(base) + "/keymora-bench-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
    setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    CreateFolderWithParents(DataFolder() + L"db");
  }
  // Closes the database before removing the folder, because the instance is shared across
  // benchmarks and would otherwise keep its file open. The error_code overload of remove_all
  // reports failure instead of throwing.
  ~BenchFolder() {
    DeviceDatabase::Instance().Close();
    std::error_code error;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
  }
  bool Ok() const { return !m_path.empty(); }

 private:
  std::string m_path;
};

void SaveMacroOf1000Events(benchmark::State& state, const char* base) {
  BenchFolder folder(base);
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!folder.Ok() || !db.OpenForDevice(DataFolder(), L"Bench")) {
    state.SkipWithError("cannot open the database");
    return;
  }
  const int macro = db.CreateMacro(L"long macro");
  std::vector<MacroRecord> events;
  // Record i gets 2 + i % 2 and 0x41 + i % 26 in its third and fifth fields, so i = 27 gives 3 and
  // 0x42.
  for (int i = 0; i < 1000; ++i) events.push_back({0, macro, 2 + i % 2, i, 0x41 + i % 26, 15, L""});
  for (auto _ : state) {
    // Each iteration replaces the same macro's records with the same 1000 events, so every pass
    // starts from a table of equal size.
    if (!db.ReplaceMacroRecords(macro, events)) state.SkipWithError("save failed");
  }
}

void GetKeyMacrosOfOneProfile(benchmark::State& state, const char* base) {
  BenchFolder folder(base);
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!folder.Ok() || !db.OpenForDevice(DataFolder(), L"Bench")) {
    state.SkipWithError("cannot open the database");
    return;
  }
  // Fills 20 profiles of 110 keys (2200 rows) before timing starts. Each key is remapped to the
  // next key code, wrapping around, so key 109 (code 113) maps to 4 + 110 % 110 = 4.
  for (int profile = 1; profile <= 20; ++profile) {
    for (int key = 0; key < 110; ++key) {
      KeyMacroData data;
      data.profile = profile;
      data.key_code = 4 + key;
      data.layout_value = key;
      data.layout_desc = L"Key";
      data.macro_type = 2;
      data.macro_value = 4 + (key + 1) % 110;
      data.macro_desc = L"Remap";
      db.SaveKeyMacro(data);
    }
  }
  std::vector<KeyMacroData> keys;
  for (auto _ : state) {
    // Any count other than 110 means the read took rows from other profiles or missed some of
    // profile 10's.
    if (db.GetKeyMacros(10, 0, keys) != 110) state.SkipWithError("wrong row count");
    benchmark::DoNotOptimize(keys.data());
  }
}

void CreateDatabaseFile(benchmark::State& state, const char* base) {
  BenchFolder folder(base);
  DeviceDatabase& db = DeviceDatabase::Instance();
  if (!folder.Ok()) {
    state.SkipWithError("cannot make the folder");
    return;
  }
  for (auto _ : state) {
    // Closing and deleting run with the timer paused, so only OpenForDevice's creation of a fresh
    // file is measured.
    state.PauseTiming();
    db.Close();
    db.DeleteDatabaseFile(DataFolder(), L"Bench");
    state.ResumeTiming();
    if (!db.OpenForDevice(DataFolder(), L"Bench")) state.SkipWithError("create failed");
  }
}

}  // namespace

// Each benchmark runs once on tmpfs and once under KEYMORA_PROGRAM_DIR, so the gap between the two
// shows what the disk costs.
BENCHMARK_CAPTURE(SaveMacroOf1000Events, tmpfs, "/dev/shm")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SaveMacroOf1000Events, disk, KEYMORA_PROGRAM_DIR)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GetKeyMacrosOfOneProfile, tmpfs, "/dev/shm")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(GetKeyMacrosOfOneProfile, disk, KEYMORA_PROGRAM_DIR)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreateDatabaseFile, tmpfs, "/dev/shm")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CreateDatabaseFile, disk, KEYMORA_PROGRAM_DIR)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
