// Profile files on disk: exporting a profile of 110 keys, 20 of them playing macros of 100
// events each, and importing that file into another model's database, where every macro is
// created anew (read, checked, written in one transaction).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/keys/ProfileFileFormat.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"

namespace {

constexpr int kKeys = 110;
constexpr int kMacros = 20;
constexpr int kEvents = 100;

// A data folder on disk (not in memory) with the databases of two models.
struct BenchFolder {
  BenchFolder() {
    char tmpl[] = "/var/tmp/profiles-bench-XXXXXX";
    path = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", path.c_str(), 1);
    CreateFolderWithParents(DataFolder() + L"db");
  }
  ~BenchFolder() {
    DeviceDatabase::Instance().Close();
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
};

// Opens model "A" with the profile (id 1) and its macros.
int FillModelA(DeviceDatabase& db) {
  db.OpenForDevice(DataFolder(), L"A");
  ProfileData profile{0, L"Bench", L"", 0, 0};
  const int id = db.AddProfile(profile);
  std::vector<int> macros;
  for (int m = 0; m < kMacros; ++m) {
    std::vector<MacroRecord> records;
    for (int e = 0; e < kEvents; ++e) records.push_back({0, 0, 2 + e % 2, e, 0x41 + m, 10, L"A"});
    macros.push_back(db.AddMacroWithRecords(MacroData{0, L"Macro " + std::to_wstring(m), 0, 1, 1, 0}, records));
  }
  for (int k = 0; k < kKeys; ++k) {
    KeyMacroData key;
    key.profile = id;
    key.key_code = k + 1;
    key.macro_type = k < kMacros ? 3 : 2;
    key.macro_value = k < kMacros ? macros[k] : 4 + k % 100;
    key.macro_desc = L"Key";
    db.SaveKeyMacro(key);
  }
  return id;
}

void BM_ExportProfile(benchmark::State& state) {
  BenchFolder folder;
  DeviceDatabase& db = DeviceDatabase::Instance();
  const int profile = FillModelA(db);
  const std::string file = folder.path + "/export.xml";
  for (auto _ : state) {
    const std::string bytes = ProfileFileFormat::BuildProfileFile(db, profile, L"Bench");
    benchmark::DoNotOptimize(ProfileFileFormat::WriteFile(file, bytes));
  }
}
BENCHMARK(BM_ExportProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The export without its durable write (temporary file, sync, rename): reading the profile
// and its macros and making the file's bytes.
void BM_BuildProfileFile(benchmark::State& state) {
  BenchFolder folder;
  DeviceDatabase& db = DeviceDatabase::Instance();
  const int profile = FillModelA(db);
  for (auto _ : state) benchmark::DoNotOptimize(ProfileFileFormat::BuildProfileFile(db, profile, L"Bench"));
}
BENCHMARK(BM_BuildProfileFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportProfile(benchmark::State& state) {
  BenchFolder folder;
  DeviceDatabase& db = DeviceDatabase::Instance();
  const int profile = FillModelA(db);
  const std::string file = folder.path + "/import.xml";
  ProfileFileFormat::WriteFile(file, ProfileFileFormat::BuildProfileFile(db, profile, L"Bench"));
  db.OpenForDevice(DataFolder(), L"B");
  for (auto _ : state) {
    std::string bytes;
    ProfileFileFormat::ReadFile(file, bytes);
    std::vector<MacroData> existing;
    db.GetMacros(existing);
    ImportBatch batch;
    ProfileFileFormat::ParseProfileFile(bytes, existing, ProfileFileFormat::NameFromPath(file), batch);
    ImportResult result;
    if (!db.WriteImport(batch, result)) state.SkipWithError("import failed");
    // Each run starts from the same database: the keys table is scanned per key.
    state.PauseTiming();
    db.DeleteProfileKeyMacros(result.profile);
    db.DeleteProfile(result.profile);
    for (int macro : result.macroIds) db.DeleteMacro(macro);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ImportProfile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
