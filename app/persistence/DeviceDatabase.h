// DeviceDatabase: the process-wide owner of the database connection of the selected
// keyboard model. It knows which file is open, creates a missing file with the schema, and
// offers every data-access operation of the program, each serialised by one lock.
//
// Threads: every member may be called from any thread. m_lock guards the connection, the
// paths and the open flag; every operation holds it from before its first prepare until
// its last statement is finalised, and no operation calls another while holding it.
// Lifetime: the object is never destroyed, so it outlives every thread that uses it; the
// program calls Close() at shutdown so the file is checkpointed and closed cleanly.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "app/persistence/DatabaseRecords.h"
#include "app/persistence/ImportBatch.h"
#include "app/persistence/SQLiteDB.h"

class DeviceDatabase {
 public:
  static DeviceDatabase& Instance();

  // The UTF-8 path of a model's file: the data folder (with its trailing slash) followed
  // by "db/<model name>_data_v1.db".
  static std::string DatabasePath(const std::wstring& dataFolder, const std::wstring& modelName);

  // Opens the model's file, creating it with the schema when it is missing. A connection
  // already open on that file is kept; one open on another file is closed first. The schema
  // is run at every open, so a file left without tables (a crash during its creation, a
  // zero-byte file) gets them. The result is also kept as the open flag.
  bool OpenForDevice(const std::wstring& dataFolder, const std::wstring& modelName);
  // Creates and opens the file at the path of the last OpenForDevice, with the schema.
  // True only if every schema statement succeeded; the connection stays open either way.
  bool CreateDatabase();
  // Deletes the model's file with its write-ahead log and journal. A connection open on
  // that file is closed first, so that no write goes to the deleted file.
  void DeleteDatabaseFile(const std::wstring& dataFolder, const std::wstring& modelName);
  // Closes the connection, deletes the model's file with its companions and opens a fresh
  // one, all under the data lock, so that no operation of another thread runs on the old
  // file or between the steps. The result is also kept as the open flag.
  bool RecreateForDevice(const std::wstring& dataFolder, const std::wstring& modelName);
  // Closes the connection and clears the open flag. False if SQLite refused to close.
  bool Close();
  // The open flag: the result of the last OpenForDevice, cleared by Close.
  bool IsOpen() const;

  // The open connection's journal mode ("wal", "delete", ...) and synchronous level
  // (0 OFF, 1 NORMAL, 2 FULL, 3 EXTRA); empty and -1 when closed.
  std::string JournalMode();
  int SynchronousLevel();

  // Every operation fails while the database is closed: writes return false or 0, reads
  // false, 0 or an empty list. Inserts return the new row's id, 0 on failure. List reads
  // empty the caller's list first and return the number of records read.

  // Profiles (t_profile_data, t_configdata).
  int AddProfile(const ProfileData& profile);
  bool DeleteProfile(int profile);
  bool RenameProfile(int profile, const std::wstring& name);
  // Clears `name` first; true if the profile exists.
  bool GetProfileName(int profile, std::wstring& name);
  int GetProfiles(std::vector<ProfileData>& profiles);
  // Marks `profile` as the only active one; an unknown id leaves no profile active.
  bool SetActiveProfile(int profile);
  // The first active profile, 0 if none.
  int GetActiveProfile();
  // Writes the configuration rows of a new database (once, with the first profile).
  void SeedConfiguration();

  // Key assignments (t_key_macro_data, t_key_otherdata).
  // Replaces the assignment of (profile, fn_layer, key_code). Returns 0 without touching
  // anything for key_code 0, and 0 after removing the row when macro_value and macro_value2
  // are both 0 (the key falls back to its default); otherwise the new key_id or 0.
  int SaveKeyMacro(const KeyMacroData& key);
  bool GetKeyMacro(int profile, int fnLayer, int keyCode, KeyMacroData& key);
  int GetKeyMacros(int profile, int fnLayer, std::vector<KeyMacroData>& keys);
  void DeleteProfileKeyMacros(int profile);
  // Always true; the outputs are set only when the action exists.
  bool GetKeyAction(int id, std::wstring& macroDesc, std::wstring& param, int& type);

  // Lighting (t_light_data, t_key_light_data).
  int CountLights(int profile);
  int AddLight(const LightData& light);
  // Inserts every record in one transaction: all of them or none. The number inserted.
  int AddLights(const std::vector<LightData>& lights);
  // Writes the eight effect parameters of the profile's row for `mode`.
  bool UpdateLight(int profile, int mode, const LightData& light);
  // Marks `mode` as the only active mode of `profile`; other profiles keep theirs.
  bool SetActiveLight(int profile, int mode);
  int GetActiveLightMode(int profile);
  bool GetLight(int profile, int mode, LightData& light);
  int GetLights(int profile, std::vector<LightData>& lights);
  // Inserts every record in one transaction; returns how many were inserted.
  int AddKeyLights(const std::vector<KeyLightData>& keyLights);
  // Deletes the colours of `lightId` in every profile.
  bool DeleteKeyLights(int lightId);
  int GetKeyLights(int lightId, std::vector<KeyLightData>& keyLights);
  // Deletes the colours of `lightId` and inserts `keyLights` in one transaction: after a
  // crash or a failure either the old or the new colours are stored, never a mix.
  bool ReplaceKeyLights(int lightId, const std::vector<KeyLightData>& keyLights);

  // Macros (t_macro_data, t_macrorecord).
  // A new macro played once with recorded delays.
  int CreateMacro(const std::wstring& name);
  int AddMacro(const MacroData& macro);
  // Adds a macro with its events (each written under the new id with its own record_index)
  // in one transaction, so that a copy is stored whole or not at all. The new id, or 0.
  int AddMacroWithRecords(const MacroData& macro, const std::vector<MacroRecord>& records);
  bool RenameMacro(int macroId, const std::wstring& name);
  // Writes play_times, delay_type and delay_time of macro.macro_id.
  bool UpdateMacroSettings(const MacroData& macro);
  // Deletes the macro, its events and every key assignment that plays it, in one
  // transaction. False if the macro row could not be deleted.
  bool DeleteMacro(int macroId);
  bool GetMacroPlayTimes(int macroId, int& playTimes);
  bool GetMacro(int macroId, MacroData& macro);
  int GetMacros(std::vector<MacroData>& macros);
  int AddMacroRecord(const MacroRecord& record);
  // Inserts every record in one transaction.
  void AddMacroRecords(const std::vector<MacroRecord>& records);
  // The macro's events ordered by record_index.
  int GetMacroRecords(int macroId, std::vector<MacroRecord>& records);
  bool DeleteMacroRecords(int macroId);
  // Replaces the macro's events with `records` (each written under `macroId` with its own
  // record_index) in one transaction: a macro has all of its old or new events, never a mix.
  bool ReplaceMacroRecords(int macroId, const std::vector<MacroRecord>& records);
  // The number of the macro's events whose type is not 1.
  int CountMacroKeyRecords(int macroId);

  // Imports.
  // Writes the batch in one transaction under the data lock, so that no other thread's
  // statement falls inside it and a failure or a crash leaves the database as it was. Keys
  // follow SaveKeyMacro's rules (key_code 0 and keys without values are skipped, a later key
  // replaces an earlier one); a new profile is made the only active one. False, with
  // nothing written, when any row fails.
  bool WriteImport(const ImportBatch& batch, ImportResult& result);

  // Music-reactive lighting (t_musiclayer_data): always profile 1 and layer 1.
  int CountMusicLayers();
  int AddMusicLayer(const std::wstring& name, int foremode);
  bool GetMusicLayer(int layerId, MusicLayerData& layer);
  bool UpdateMusicLayer(const MusicLayerData& layer);
  bool SelectMusicLayer();
  int GetSelectedMusicLayer();

 private:
  DeviceDatabase() = default;
  ~DeviceDatabase() = default;
  DeviceDatabase(const DeviceDatabase&) = delete;
  DeviceDatabase& operator=(const DeviceDatabase&) = delete;

  // These expect m_lock to be held.
  bool CreateLocked();
  bool OpenWithSchema(int flags);
  void CloseLocked();
  static void RemoveFiles(const std::string& path);

  SQLiteDB m_db;                  // guarded by m_lock
  mutable std::mutex m_lock;      // the data lock
  std::string m_path;             // guarded by m_lock: the file of the selected model
  std::string m_openPath;         // guarded by m_lock: the file the connection is open on
  bool m_open = false;            // guarded by m_lock: the open flag
};
