// Imports arbitrary bytes as a profile file (first byte even) or a macro file (odd) into a
// database in a temporary data folder, the way the import buttons do: read, check, write in
// one transaction. The database must afterwards hold either nothing new or the whole import:
// the new profile with every key it should keep, every new macro with all of its events.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/keys/ProfileFileFormat.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "vexui/port/StringConv.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The database lives in shared memory; it is made anew now and then so it stays small.
DeviceDatabase& Database() {
  static DeviceDatabase& db = [&]() -> DeviceDatabase& {
    char tmpl[] = "/dev/shm/import-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    setenv("XDG_DATA_HOME", dir ? dir : "/tmp", 1);
    CreateFolderWithParents(DataFolder() + L"db");
    DeviceDatabase& d = DeviceDatabase::Instance();
    Check(d.OpenForDevice(DataFolder(), L"fuzz"));
    return d;
  }();
  static int runs = 0;
  if (runs++ % 500 == 0) {
    Check(db.RecreateForDevice(DataFolder(), L"fuzz"));
    ProfileData profile{0, L"Existing", L"", 0, 0};
    db.SetActiveProfile(db.AddProfile(profile));
    db.AddMacroWithRecords(MacroData{0, L"N", 0, 1, 1, 0}, {MacroRecord{0, 0, 2, 0, 65, 5, L"A"}});
  }
  return db;
}

struct Counts {
  size_t profiles = 0;
  size_t macros = 0;
  bool operator==(const Counts&) const = default;
};

Counts Count(DeviceDatabase& db) {
  std::vector<ProfileData> profiles;
  std::vector<MacroData> macros;
  return {static_cast<size_t>(db.GetProfiles(profiles)), static_cast<size_t>(db.GetMacros(macros))};
}

// The rows SaveKeyMacro's rules keep of the batch's keys once the macro ids are known.
size_t ExpectedKeyRows(const ImportBatch& batch, const std::vector<int>& macroIds) {
  std::map<std::pair<int, int>, bool> kept;  // (layer, key) -> stored
  for (size_t i = 0; i < batch.keys.size(); ++i) {
    KeyMacroData key = batch.keys[i];
    if (batch.keyMacro[i] >= 0) key.macro_value = macroIds[batch.keyMacro[i]];
    if (key.key_code == 0) continue;
    kept[{key.fn_layer, key.key_code}] = key.macro_value != 0 || key.macro_value2 != 0;
  }
  size_t rows = 0;
  for (const auto& entry : kept) rows += entry.second;
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DeviceDatabase& db = Database();
  const bool profileFile = data[0] % 2 == 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<MacroData> existing;
  db.GetMacros(existing);
  ImportBatch batch;
  const auto read = profileFile ? ProfileFileFormat::ParseProfileFile(bytes, existing, L"fuzz", batch)
                                : ProfileFileFormat::ParseMacroFile(bytes, L"fuzz", batch);
  if (read != ProfileFileFormat::ReadResult::Ok) return 0;
  for (const KeyMacroData& key : batch.keys) Check(key.key_code >= 0 && key.key_code <= 255);
  Check(batch.keys.size() <= ProfileFileFormat::kMaxFileItems);
  Check(batch.macros.size() <= ProfileFileFormat::kMaxFileItems);

  const Counts before = Count(db);
  ImportResult result;
  if (!db.WriteImport(batch, result)) {
    Check(Count(db) == before);
    return 0;
  }
  const Counts after = Count(db);
  Check(after.profiles == before.profiles + (profileFile ? 1 : 0));
  Check(after.macros == before.macros + batch.macros.size());
  Check(result.macroIds.size() == batch.macros.size());
  for (size_t i = 0; i < batch.macros.size(); ++i) {
    std::vector<MacroRecord> records;
    Check(db.GetMacroRecords(result.macroIds[i], records) == static_cast<int>(batch.macros[i].records.size()));
  }
  if (profileFile) {
    Check(db.GetActiveProfile() == result.profile);
    std::vector<KeyMacroData> rows;
    size_t stored = 0;
    std::map<int, bool> layers;
    for (const KeyMacroData& key : batch.keys) layers[key.fn_layer] = true;
    for (const auto& layer : layers) stored += static_cast<size_t>(db.GetKeyMacros(result.profile, layer.first, rows));
    Check(stored == ExpectedKeyRows(batch, result.macroIds));
  }
  return 0;
}
