// ImportBatch: everything one imported profile or macro file adds to the database, checked
// and read completely before the first row is written, so that DeviceDatabase::WriteImport
// can store it in one transaction: all of it or nothing.
#pragma once

#include <optional>
#include <vector>

#include "app/persistence/DatabaseRecords.h"

struct ImportedMacro {
  MacroData macro;
  // The events in file order; each is written with its position as record_index.
  std::vector<MacroRecord> records;
};

struct ImportBatch {
  std::vector<ImportedMacro> macros;
  // A profile file adds a profile with its assignments and makes it the active one; a macro
  // file adds none.
  std::optional<ProfileData> profile;
  std::vector<KeyMacroData> keys;
  // One entry per key: the index in `macros` whose new id replaces the key's macro_value,
  // or -1 to keep the value as read.
  std::vector<int> keyMacro;
};

struct ImportResult {
  std::vector<int> macroIds;  // the new id of each entry of ImportBatch::macros
  int profile = 0;            // the new profile's id; 0 for a macro file
};
