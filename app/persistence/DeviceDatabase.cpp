// The process-wide database object: which file is open, creating it, and every
// data-access operation of the program.
#include "app/persistence/DeviceDatabase.h"

#include <array>
#include <filesystem>

#include "app/persistence/DataAccess.h"
#include "app/persistence/DatabaseSchema.h"
#include "app/persistence/SQLiteAutoTransaction.h"
#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

using namespace DataAccess;
using Lock = std::lock_guard<std::mutex>;

namespace {

constexpr int kOpenExisting = SQLiteDB::kOpenReadWrite | SQLiteDB::kOpenFullMutex;
// Both modes open read-write in SQLite's serialized threading mode. Only kOpenOrCreate may make a
// new file, so kOpenExisting fails if the file disappears between the existence check and the
// open.
constexpr int kOpenOrCreate = kOpenExisting | SQLiteDB::kOpenCreate;

// The function type of a key assignment that plays a macro.
constexpr int kMacroFunction = 3;
// The music-reactive lighting always lives in profile 1, layer 1.
constexpr int kMusicProfile = 1;
constexpr int kMusicLayer = 1;

// What SQLite keeps beside a database file; a stale log left beside a new file would be
// replayed into it, so the files go together.
constexpr const char* kCompanionSuffixes[] = {"", "-wal", "-shm", "-journal"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------------------

DeviceDatabase& DeviceDatabase::Instance() {
  // Deliberately never destroyed: threads that outlive main() (the device worker, the
  // filter monitor) may still reach it, and static destruction order is not theirs to
  // know. The program closes the connection explicitly at shutdown.
  static DeviceDatabase* const instance = new DeviceDatabase();
  return *instance;
}

std::string DeviceDatabase::DatabasePath(const std::wstring& dataFolder,
                                         const std::wstring& modelName) {
  // The folder is followed directly by db\, so it is expected to end with a separator: a folder
  // ending in a backslash and model K1 give <folder>db\K1_data_v1.db, returned as UTF-8 for
  // SQLite.
  return VexUI::Utf8FromWide(VexUI::FormatPath(L"%sdb\\%s_data_v1.db", dataFolder, modelName));
}

bool DeviceDatabase::OpenForDevice(const std::wstring& dataFolder, const std::wstring& modelName) {
  const Lock lock(m_lock);
  // m_path is set before any check, so it names the requested file even when opening fails, and a
  // later CreateDatabase works on that same path.
  m_path = DatabasePath(dataFolder, modelName);
  std::error_code error;
  // A missing file is created with its schema; an error from the check also counts as missing,
  // because exists returns false in that case.
  if (!std::filesystem::exists(m_path, error)) {
    m_open = CreateLocked();
  } else if (m_db.IsOpen() && m_openPath == m_path) {
    m_open = true;
  } else {
    // OpenWithSchema closes any other connection first; the schema still runs here, so tables
    // missing from an older file get added.
    m_open = OpenWithSchema(kOpenExisting);
  }
  return m_open;
}

bool DeviceDatabase::CreateDatabase() {
  const Lock lock(m_lock);
  m_open = CreateLocked();
  return m_open;
}

bool DeviceDatabase::CreateLocked() {
  // Returns early, without running the schema again, when the requested file is already open.
  if (m_db.IsOpen() && m_openPath == m_path) return true;
  // An empty path would give SQLite's private temporary database, which vanishes on close.
  if (m_path.empty()) return false;
  // The "db" folder is made at start-up; making it here too keeps a missing folder from
  // silently leaving the program without a database.
  std::error_code error;
  // A failure here is swallowed through the error code; the open below then reports it.
  std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), error);
  return OpenWithSchema(kOpenOrCreate);
}

bool DeviceDatabase::OpenWithSchema(int flags) {
  // Closing first keeps at most one connection; m_openPath is cleared only if that close
  // succeeded.
  CloseLocked();
  if (!m_db.Open(m_path.c_str(), flags)) return false;
  m_openPath = m_path;
  // Each statement runs on its own so that one failure does not stop the others.
  bool ok = true;
  for (const char* statement : DatabaseSchema()) {
    if (m_db.Execute(statement) != SQLiteDB::kOk) ok = false;
  }
  // The connection stays open even when a statement failed, but the false result makes the caller
  // record the database as not open.
  return ok;
}

void DeviceDatabase::CloseLocked() {
  // The remembered path is cleared only when the close succeeds.
  if (m_db.Close()) m_openPath.clear();
}

bool DeviceDatabase::Close() {
  const Lock lock(m_lock);
  CloseLocked();
  // m_open is cleared even if the close failed; the return value tells the caller whether the
  // connection is really gone.
  m_open = false;
  return !m_db.IsOpen();
}

bool DeviceDatabase::IsOpen() const {
  const Lock lock(m_lock);
  // Reports the outcome of the last open, create or close, not a fresh query of the connection.
  return m_open;
}

void DeviceDatabase::DeleteDatabaseFile(const std::wstring& dataFolder,
                                        const std::wstring& modelName) {
  const Lock lock(m_lock);
  const std::string path = DatabasePath(dataFolder, modelName);
  // Only a connection to this exact path is closed, because a file SQLite still holds open could
  // fail to be removed; another model's open file is left alone.
  if (m_db.IsOpen() && m_openPath == path) {
    CloseLocked();
    m_open = false;
  }
  // m_path is left unchanged, so if this was the current file, a later CreateDatabase recreates
  // it.
  RemoveFiles(path);
}

void DeviceDatabase::RemoveFiles(const std::string& path) {
  std::error_code error;
  // Each remove reports through the error code instead of throwing, so a missing companion does
  // not stop the rest; the first entry removes the database file itself.
  for (const char* suffix : kCompanionSuffixes) std::filesystem::remove(path + suffix, error);
}

bool DeviceDatabase::RecreateForDevice(const std::wstring& dataFolder, const std::wstring& modelName) {
  const Lock lock(m_lock);
  // Closing before removal releases the files, whichever model was open.
  CloseLocked();
  m_path = DatabasePath(dataFolder, modelName);
  RemoveFiles(m_path);
  // With the connection now closed, CreateLocked opens anew and writes the schema into a fresh
  // file.
  m_open = CreateLocked();
  return m_open;
}

std::string DeviceDatabase::JournalMode() {
  const Lock lock(m_lock);
  std::string mode;
  Run(m_db, "PRAGMA journal_mode", {}, [&](const SQLiteStatement& statement) {
    // The pointer is checked before use; no row or a NULL value leaves the mode empty.
    mode = statement.ColumnText(0) ? statement.ColumnText(0) : "";
    return false;
  });
  return mode;
}

int DeviceDatabase::SynchronousLevel() {
  const Lock lock(m_lock);
  // -1 marks that the query yielded no row.
  return ReadInt(m_db, "PRAGMA synchronous", {}, -1);
}

// ---------------------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------------------

int DeviceDatabase::AddProfile(const ProfileData& profile) {
  const Lock lock(m_lock);
  // Status and type are written as 0 whatever the record holds, and the table assigns the id; the
  // return is that id, or 0 on failure.
  return Insert(m_db, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
                {profile.name, 0, profile.app, 0});
}

bool DeviceDatabase::DeleteProfile(int profile) {
  const Lock lock(m_lock);
  // Only the profile row is removed; its keys, lights and layers stay unless the caller deletes
  // them separately.
  return Write(m_db, "DELETE FROM t_profile_data WHERE profile = ?", {profile});
}

bool DeviceDatabase::RenameProfile(int profile, const std::wstring& name) {
  const Lock lock(m_lock);
  return Write(m_db, "UPDATE t_profile_data SET name = ? WHERE profile = ?", {name, profile});
}

bool DeviceDatabase::GetProfileName(int profile, std::wstring& name) {
  const Lock lock(m_lock);
  // name is emptied first, so it stays empty when no row matches.
  name.clear();
  bool found = false;
  Run(m_db, "SELECT name FROM t_profile_data WHERE profile = ?", Binds{profile},
      [&](const SQLiteStatement& statement) {
        name = ColumnWide(statement, 0);
        found = true;
        return false;
      });
  return found;
}

int DeviceDatabase::GetProfiles(std::vector<ProfileData>& profiles) {
  const Lock lock(m_lock);
  // Columns are matched by name, so the table's column order, with status before app, does not
  // matter.
  return ReadRecords(m_db, "SELECT * FROM t_profile_data", {}, profiles);
}

bool DeviceDatabase::SetActiveProfile(int profile) {
  const Lock lock(m_lock);
  // One transaction, so that a crash between the two updates cannot leave no profile active.
  SQLiteAutoTransaction transaction(&m_db);
  // The result of clearing is not checked; only the second update decides between rollback and
  // commit.
  Write(m_db, "UPDATE t_profile_data SET status = ?", {0});
  if (!Write(m_db, "UPDATE t_profile_data SET status = ? WHERE profile = ?", {1, profile})) {
    transaction.Rollback();
    return false;
  }
  return transaction.Commit();
}

int DeviceDatabase::GetActiveProfile() {
  const Lock lock(m_lock);
  // Returns 0 when no profile is active; if several are marked, the first row SQLite returns wins.
  return ReadInt(m_db, "SELECT profile FROM t_profile_data WHERE status = ?", {1});
}

void DeviceDatabase::SeedConfiguration() {
  struct Setting {
    const char* key;
    const char* value;
  };
  // Every setting is stored under profile 1; a row that fails to insert is skipped and the others
  // still commit.
  static constexpr Setting kSettings[] = {
      {"version", "1.0.1"},      {"keyboard_layout", "1"}, {"fn_layer", "0"},
      {"lightmode", "1"},        {"sleep_light", "1"},     {"userlight", "0"},
      {"customlight_run", "0"},  {"gamemode", "0"},        {"disable_alttab", "0"},
      {"disable_altf4", "0"},    {"disable_win", "0"}};
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  InsertEach(m_db, "INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);",
             std::span<const Setting>(kSettings), [](const Setting& setting) {
               // The array lives until its row has been stepped and reset, which keeps the bytes
               // of the text binds alive while SQLite reads them.
               return std::array<Bind, 3>{1, setting.key, setting.value};
             });
  transaction.Commit();
}

// ---------------------------------------------------------------------------------------
// Key assignments
// ---------------------------------------------------------------------------------------

int DeviceDatabase::SaveKeyMacro(const KeyMacroData& key) {
  // A key code of 0 is refused before the lock is taken: nothing changes and 0 is returned.
  if (key.key_code == 0) return 0;
  const Lock lock(m_lock);
  // The delete and the insert form one transaction: a crash between them must not lose
  // the key's assignment, and a failed insert keeps the old one.
  SQLiteAutoTransaction transaction(&m_db);
  Write(m_db,
        "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
        {key.profile, key.fn_layer, key.key_code});
  // With no macro value the call only clears the key: the delete commits and 0 is returned, the
  // same value as a failure.
  if (key.macro_value == 0 && key.macro_value2 == 0) {
    transaction.Commit();
    return 0;
  }
  const int keyId = Insert(
      m_db,
      "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
      "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      {key.profile, key.fn_layer, key.key_code, key.layout_value, key.layout_desc,
       key.macro_type, key.macro_value, key.macro_value2, key.macro_value3, key.macro_desc});
  if (keyId == 0) {
    transaction.Rollback();
    return 0;
  }
  // A failed commit also returns 0, even though the insert produced an id.
  return transaction.Commit() ? keyId : 0;
}

bool DeviceDatabase::GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroData& key) {
  const Lock lock(m_lock);
  // Only the first matching row is read; key is left untouched when none matches.
  return ReadRecord(
      m_db, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
      {profile, fnLayer, keyCode}, key);
}

int DeviceDatabase::GetKeyMacros(int profile, int fnLayer, std::vector<KeyMacroData>& keys) {
  const Lock lock(m_lock);
  return ReadRecords(m_db, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?",
                     {profile, fnLayer}, keys);
}

void DeviceDatabase::DeleteProfileKeyMacros(int profile) {
  // Held like every other operation: without the lock this delete could slip into another
  // thread's open transaction or run while the connection is being switched.
  const Lock lock(m_lock);
  Write(m_db, "DELETE FROM t_key_macro_data WHERE profile = ?", {profile});
}

bool DeviceDatabase::GetKeyAction(int id, std::wstring& macroDesc, std::wstring& param,
                                  int& type) {
  const Lock lock(m_lock);
  // Only the first row is read; when no row matches, the three outputs keep the values the caller
  // passed in.
  Run(m_db, "SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?",
      Binds{id}, [&](const SQLiteStatement& statement) {
        macroDesc = ColumnWide(statement, 0);
        param = ColumnWide(statement, 1);
        type = statement.ColumnInt(2);
        return false;
      });
  return true;
}

// ---------------------------------------------------------------------------------------
// Lighting
// ---------------------------------------------------------------------------------------

namespace {

constexpr const char* kInsertKeyLight =
    "INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, ?);";

std::array<Bind, 4> KeyLightBinds(const KeyLightData& keyLight) {
  // The order follows the columns of kInsertKeyLight; keylight_id is not bound and comes from the
  // table.
  return {keyLight.profile, keyLight.light_id, keyLight.key_code, keyLight.key_rgb};
}

constexpr const char* kInsertLight =
    "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, "
    "colorful, colorindex, color_value, config_func, reserved, status) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

std::array<Bind, 12> LightBinds(const LightData& light) {
  // Twelve values for the twelve placeholders of kInsertLight, in its column order; light_id is
  // assigned by the table.
  return {light.profile,    light.name,       light.mode,        light.brightness,
          light.speed,      light.direction,  light.colorful,    light.colorindex,
          light.color_value, light.config_func, light.reserved, light.status};
}

}  // namespace

int DeviceDatabase::CountLights(int profile) {
  const Lock lock(m_lock);
  // count(*) always yields exactly one row, so the default of 0 shows only when the query cannot
  // run.
  return ReadInt(m_db, "select count(*) FROM t_light_data WHERE profile = ?", {profile});
}

int DeviceDatabase::AddLight(const LightData& light) {
  const Lock lock(m_lock);
  return Insert(m_db, kInsertLight, LightBinds(light));
}

int DeviceDatabase::AddLights(const std::vector<LightData>& lights) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  const int inserted = InsertEach(m_db, kInsertLight, std::span<const LightData>(lights), LightBinds);
  // All or nothing: one failed row undoes the whole batch. An empty vector inserts 0 of 0 rows,
  // commits and also returns 0.
  if (inserted != static_cast<int>(lights.size())) {
    transaction.Rollback();
    return 0;
  }
  return transaction.Commit() ? inserted : 0;
}

bool DeviceDatabase::UpdateLight(int profile, int mode, const LightData& light) {
  const Lock lock(m_lock);
  // The row is found by the profile and mode arguments; light.profile, light.mode, name and status
  // are not written.
  return Write(m_db,
               "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, "
               "colorindex = ?, color_value = ?, config_func = ?, reserved = ? "
               "WHERE profile = ? AND mode = ?",
               {light.brightness, light.speed, light.direction, light.colorful,
                light.colorindex, light.color_value, light.config_func, light.reserved,
                profile, mode});
}

bool DeviceDatabase::SetActiveLight(int profile, int mode) {
  const Lock lock(m_lock);
  // The status marks the active mode of each profile, so only this profile's rows are
  // cleared; both updates form one transaction.
  SQLiteAutoTransaction transaction(&m_db);
  // Only the second update's result decides between rollback and commit.
  Write(m_db, "UPDATE t_light_data SET status = ? WHERE profile = ?", {0, profile});
  if (!Write(m_db, "UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?",
             {1, profile, mode})) {
    transaction.Rollback();
    return false;
  }
  return transaction.Commit();
}

int DeviceDatabase::GetActiveLightMode(int profile) {
  const Lock lock(m_lock);
  // Returns 0 when no mode of the profile is active.
  return ReadInt(m_db, "SELECT mode FROM t_light_data WHERE profile = ? and status = ?",
                 {profile, 1});
}

bool DeviceDatabase::GetLight(int profile, int mode, LightData& light) {
  const Lock lock(m_lock);
  return ReadRecord(m_db, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?",
                    {profile, mode}, light);
}

int DeviceDatabase::GetLights(int profile, std::vector<LightData>& lights) {
  const Lock lock(m_lock);
  return ReadRecords(m_db, "SELECT * FROM t_light_data WHERE profile = ?", {profile}, lights);
}

int DeviceDatabase::AddKeyLights(const std::vector<KeyLightData>& keyLights) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  transaction.Begin();  // does nothing: the constructor began the transaction
  const int inserted =
      InsertEach(m_db, kInsertKeyLight, std::span<const KeyLightData>(keyLights), KeyLightBinds);
  // Rows that fail are skipped rather than undone, so the commit keeps the others and the count
  // says how many were stored.
  return transaction.Commit() ? inserted : 0;
}

bool DeviceDatabase::DeleteKeyLights(int lightId) {
  const Lock lock(m_lock);
  return Write(m_db, "DELETE FROM t_key_light_data WHERE light_id = ?", {lightId});
}

int DeviceDatabase::GetKeyLights(int lightId, std::vector<KeyLightData>& keyLights) {
  const Lock lock(m_lock);
  return ReadRecords(m_db, "SELECT * FROM t_key_light_data WHERE light_id = ?", {lightId},
                     keyLights);
}

bool DeviceDatabase::ReplaceKeyLights(int lightId, const std::vector<KeyLightData>& keyLights) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  const bool deleted =
      Write(m_db, "DELETE FROM t_key_light_data WHERE light_id = ?", {lightId});
  const int inserted = InsertEach(m_db, kInsertKeyLight, std::span<const KeyLightData>(keyLights),
                                  [lightId](const KeyLightData& keyLight) {
                                    // Every row is written under lightId, whatever light_id the
                                    // input holds.
                                    KeyLightData row = keyLight;
                                    row.light_id = lightId;
                                    return KeyLightBinds(row);
                                  });
  // A failed delete or any failed row rolls both back, leaving the old key colours in place.
  if (!deleted || inserted != static_cast<int>(keyLights.size())) {
    transaction.Rollback();
    return false;
  }
  return transaction.Commit();
}

// ---------------------------------------------------------------------------------------
// Macros
// ---------------------------------------------------------------------------------------

namespace {

constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) "
    "VALUES (?, ?, ?, ?, ?);";
constexpr const char* kInsertMacroRecord =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
    "VALUES (?, ?, ?, ?, ?, ?);";
constexpr const char* kDeleteMacroRecords = "DELETE FROM t_macrorecord WHERE macro_id = ?";

std::array<Bind, 6> MacroRecordBinds(const MacroRecord& record) {
  return {record.macro_id, record.type,  record.record_index,
          record.desc,     record.value, record.delay_time};
}

}  // namespace

int DeviceDatabase::CreateMacro(const std::wstring& name) {
  const Lock lock(m_lock);
  // A new macro starts with play_times 1, delay_type 1, delay_time 0 and link_count 0; the return
  // is its id, or 0.
  return Insert(m_db, kInsertMacro, {1, 1, 0, 0, name});
}

int DeviceDatabase::AddMacro(const MacroData& macro) {
  const Lock lock(m_lock);
  // macro.macro_id is not bound; the table assigns the id.
  return Insert(m_db, kInsertMacro,
                {macro.play_times, macro.delay_type, macro.delay_time, macro.link_count,
                 macro.name});
}

int DeviceDatabase::AddMacroWithRecords(const MacroData& macro, const std::vector<MacroRecord>& records) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  const int macroId = Insert(m_db, kInsertMacro,
                             {macro.play_times, macro.delay_type, macro.delay_time, macro.link_count, macro.name});
  // Insert returns 0 on failure, so the call stops before any record is written.
  if (macroId <= 0) {
    transaction.Rollback();
    return 0;
  }
  const int inserted = InsertEach(m_db, kInsertMacroRecord, std::span<const MacroRecord>(records),
                                  [macroId](const MacroRecord& record) {
                                    MacroRecord row = record;
                                    // Each record takes the new macro's id, while its record_index
                                    // is kept as given.
                                    row.macro_id = macroId;
                                    return MacroRecordBinds(row);
                                  });
  // A missing record or a failed commit makes the call return 0.
  if (inserted != static_cast<int>(records.size()) || !transaction.Commit()) {
    transaction.Rollback();
    return 0;
  }
  return macroId;
}

bool DeviceDatabase::WriteImport(const ImportBatch& batch, ImportResult& result) {
  // result is reset before the lock is taken and again by fail, so a failed import leaves it
  // empty.
  result = ImportResult{};
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  const auto fail = [&] {
    transaction.Rollback();
    result = ImportResult{};
    return false;
  };
  // Macros are written first so that their new ids exist before the keys that refer to them.
  for (const ImportedMacro& imported : batch.macros) {
    const MacroData& macro = imported.macro;
    const int macroId = Insert(m_db, kInsertMacro,
                               {macro.play_times, macro.delay_type, macro.delay_time, macro.link_count, macro.name});
    if (macroId <= 0) return fail();
    int index = 0;
    for (const MacroRecord& record : imported.records) {
      MacroRecord row = record;
      row.macro_id = macroId;
      // Records are renumbered 0, 1, 2 ... in list order, and each takes the new macro id.
      row.record_index = index++;
      if (Insert(m_db, kInsertMacroRecord, MacroRecordBinds(row)) <= 0) return fail();
    }
    // macroIds[n] is the id given to batch.macros[n]; the keys below use this mapping.
    result.macroIds.push_back(macroId);
  }
  if (batch.profile) {
    const int profile = Insert(m_db, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);",
                               {batch.profile->name, 0, batch.profile->app, 0});
    if (profile <= 0) return fail();
    for (size_t i = 0; i < batch.keys.size(); ++i) {
      KeyMacroData key = batch.keys[i];
      key.profile = profile;
      // keyMacro[i] names, by position in batch.macros, the macro that key i plays; -1, a missing
      // entry or an out-of-range index keeps the key's own macro_value. New ids {41, 42} and
      // keyMacro {1, -1} give key 0 macro_value 42, while key 1 keeps its value.
      const int macroIndex = i < batch.keyMacro.size() ? batch.keyMacro[i] : -1;
      if (macroIndex >= 0 && macroIndex < static_cast<int>(result.macroIds.size()))
        key.macro_value = result.macroIds[macroIndex];
      // Key code 0 is skipped, as in SaveKeyMacro; a key with no macro value only has its old row
      // deleted.
      if (key.key_code == 0) continue;
      if (!Write(m_db, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
                 {key.profile, key.fn_layer, key.key_code}))
        return fail();
      if (key.macro_value == 0 && key.macro_value2 == 0) continue;
      if (Insert(m_db,
                 "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
                 "macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
                 {key.profile, key.fn_layer, key.key_code, key.layout_value, key.layout_desc, key.macro_type,
                  key.macro_value, key.macro_value2, key.macro_value3, key.macro_desc}) <= 0)
        return fail();
    }
    // The new profile becomes the only active one within the same transaction.
    if (!Write(m_db, "UPDATE t_profile_data SET status = ?", {0}) ||
        !Write(m_db, "UPDATE t_profile_data SET status = ? WHERE profile = ?", {1, profile}))
      return fail();
    result.profile = profile;
  }
  if (!transaction.Commit()) return fail();
  return true;
}

bool DeviceDatabase::RenameMacro(int macroId, const std::wstring& name) {
  const Lock lock(m_lock);
  return Write(m_db, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?", {name, macroId});
}

bool DeviceDatabase::UpdateMacroSettings(const MacroData& macro) {
  const Lock lock(m_lock);
  // name and link_count are left unchanged.
  return Write(m_db,
               "UPDATE t_macro_data SET play_times = ?, delay_type = ?, delay_time = ? "
               "WHERE macro_id = ?",
               {macro.play_times, macro.delay_type, macro.delay_time, macro.macro_id});
}

bool DeviceDatabase::DeleteMacro(int macroId) {
  const Lock lock(m_lock);
  // One transaction, so that a crash cannot leave events or key assignments of a macro
  // that no longer exists.
  SQLiteAutoTransaction transaction(&m_db);
  // The macro row is deleted first; only a failure of this delete rolls back at once.
  if (!Write(m_db, "DELETE FROM t_macro_data WHERE macro_id = ?", {macroId})) {
    transaction.Rollback();
    return false;
  }
  // The result of deleting the records is not checked.
  Write(m_db, kDeleteMacroRecords, {macroId});
  // Only assignments of type kMacroFunction that point at this macro are removed; other key types
  // with the same value stay.
  const bool keysDeleted =
      Write(m_db, "DELETE FROM t_key_macro_data WHERE macro_type = ? and macro_value = ?",
            {kMacroFunction, macroId});
  // The macro and its records are committed as deleted even when the key delete failed; that case
  // still returns false.
  return transaction.Commit() && keysDeleted;
}

bool DeviceDatabase::GetMacroPlayTimes(int macroId, int& playTimes) {
  const Lock lock(m_lock);
  bool found = false;
  // playTimes is written only when a row exists; found tells the caller whether one did.
  Run(m_db, "SELECT play_times FROM t_macro_data WHERE macro_id = ?", Binds{macroId},
      [&](const SQLiteStatement& statement) {
        playTimes = statement.ColumnInt(0);
        found = true;
        return false;
      });
  return found;
}

bool DeviceDatabase::GetMacro(int macroId, MacroData& macro) {
  const Lock lock(m_lock);
  return ReadRecord(m_db, "SELECT * FROM t_macro_data WHERE macro_id = ?", {macroId}, macro);
}

int DeviceDatabase::GetMacros(std::vector<MacroData>& macros) {
  const Lock lock(m_lock);
  return ReadRecords(m_db, "SELECT * FROM t_macro_data", {}, macros);
}

int DeviceDatabase::AddMacroRecord(const MacroRecord& record) {
  const Lock lock(m_lock);
  return Insert(m_db, kInsertMacroRecord, MacroRecordBinds(record));
}

void DeviceDatabase::AddMacroRecords(const std::vector<MacroRecord>& records) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  transaction.Begin();  // does nothing: the constructor began the transaction
  // Rows that fail are skipped and the rest commit; the caller gets no count.
  InsertEach(m_db, kInsertMacroRecord, std::span<const MacroRecord>(records), MacroRecordBinds);
  transaction.Commit();
}

int DeviceDatabase::GetMacroRecords(int macroId, std::vector<MacroRecord>& records) {
  const Lock lock(m_lock);
  // Sorted by record_index, so records come back in index order whatever order they were inserted
  // in.
  return ReadRecords(m_db,
                     "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC",
                     {macroId}, records);
}

bool DeviceDatabase::DeleteMacroRecords(int macroId) {
  const Lock lock(m_lock);
  return Write(m_db, kDeleteMacroRecords, {macroId});
}

bool DeviceDatabase::ReplaceMacroRecords(int macroId, const std::vector<MacroRecord>& records) {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  // Each row then takes macroId; as in ReplaceKeyLights, a failed delete or a failed row rolls
  // back and the old records stay.
  const bool deleted = Write(m_db, kDeleteMacroRecords, {macroId});
  const int inserted = InsertEach(m_db, kInsertMacroRecord, std::span<const MacroRecord>(records),
                                  [macroId](const MacroRecord& record) {
                                    MacroRecord row = record;
                                    row.macro_id = macroId;
                                    return MacroRecordBinds(row);
                                  });
  if (!deleted || inserted != static_cast<int>(records.size())) {
    transaction.Rollback();
    return false;
  }
  return transaction.Commit();
}

int DeviceDatabase::CountMacroKeyRecords(int macroId) {
  const Lock lock(m_lock);
  std::vector<MacroRecord> records;
  ReadRecords(m_db, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC",
              {macroId}, records);
  int count = 0;
  for (const MacroRecord& record : records) {
    // Counts every record whose type is not 1: types 1, 2, 1, 3 give 2.
    if (record.type != 1) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------
// Music-reactive lighting
// ---------------------------------------------------------------------------------------

int DeviceDatabase::CountMusicLayers() {
  const Lock lock(m_lock);
  // Counts only the layers of kMusicProfile.
  return ReadInt(m_db, "select count(*) FROM t_musiclayer_data WHERE profile = ?",
                 {kMusicProfile});
}

int DeviceDatabase::AddMusicLayer(const std::wstring& name, int foremode) {
  const Lock lock(m_lock);
  // A new layer under kMusicProfile starts with deviceindex 0, fore_amplitude 300, backmode 0,
  // backb_right 100 and sel 0; the return is its id, or 0.
  return Insert(m_db,
                "INSERT INTO t_musiclayer_data(profile, name, deviceindex, foremode, "
                "fore_amplitude, backmode, backb_right, sel) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
                {kMusicProfile, name, 0, foremode, 300, 0, 100, 0});
}

bool DeviceDatabase::GetMusicLayer(int layerId, MusicLayerData& layer) {
  const Lock lock(m_lock);
  return ReadRecord(m_db, "SELECT * FROM t_musiclayer_data WHERE layer_id = ?", {layerId}, layer);
}

bool DeviceDatabase::UpdateMusicLayer(const MusicLayerData& layer) {
  const Lock lock(m_lock);
  // The row written is the one whose id is kMusicLayer; name, profile and sel are left unchanged.
  return Write(m_db,
               "UPDATE t_musiclayer_data SET deviceindex= ?, foremode= ?, fore_amplitude = ?, "
               "backmode= ?, backb_right= ? WHERE layer_id = ?",
               {layer.deviceindex, layer.foremode, layer.fore_amplitude, layer.backmode,
                layer.backb_right, kMusicLayer});
}

bool DeviceDatabase::SelectMusicLayer() {
  const Lock lock(m_lock);
  SQLiteAutoTransaction transaction(&m_db);
  // Every layer of the profile is unmarked before kMusicLayer is marked, so at most one stays
  // selected after the commit.
  Write(m_db, "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ?", {0, kMusicProfile});
  if (!Write(m_db, "UPDATE t_musiclayer_data SET sel = ? WHERE profile = ? AND layer_id = ?",
             {1, kMusicProfile, kMusicLayer})) {
    transaction.Rollback();
    return false;
  }
  return transaction.Commit();
}

int DeviceDatabase::GetSelectedMusicLayer() {
  const Lock lock(m_lock);
  // Returns 0 when no layer is selected.
  return ReadInt(m_db, "SELECT layer_id FROM t_musiclayer_data WHERE profile = ? AND sel = ?",
                 {kMusicProfile, 1});
}
