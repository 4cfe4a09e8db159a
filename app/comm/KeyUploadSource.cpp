// Reading the key upload's data from the database.
#include "app/comm/KeyUploadSource.h"

#include "app/persistence/DeviceDatabase.h"

KeyUploadData ReadKeyUploadData(DeviceDatabase& db, int profile, int fnLayer) {
  KeyUploadData data;
  db.GetKeyMacros(profile, fnLayer, data.assignments);
  for (const KeyMacroData& a : data.assignments) {
    // Only macro assignments need content. A macro that several keys play is read only once,
    // because the map is checked first.
    if (a.macro_type != kKeyFunctionMacro || data.macros.count(a.macro_value)) continue;
    MacroContent content;
    // A macro the database lacks stays out of the map, so its assignment has no content.
    if (ReadMacroContent(db, a.macro_value, content)) data.macros[a.macro_value] = std::move(content);
  }
  return data;
}

bool ReadMacroContent(DeviceDatabase& db, int macroId, MacroContent& content) {
  MacroData macro;
  // When the macro is missing, content is left untouched.
  if (!db.GetMacro(macroId, macro)) return false;
  content.playTimes = macro.play_times;
  db.GetMacroRecords(macroId, content.records);
  return true;
}
