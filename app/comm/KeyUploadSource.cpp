// Reading the key upload's data from the database.
#include "app/comm/KeyUploadSource.h"

#include "app/persistence/DeviceDatabase.h"

KeyUploadData ReadKeyUploadData(DeviceDatabase& db, int profile, int fnLayer) {
  KeyUploadData data;
  db.GetKeyMacros(profile, fnLayer, data.assignments);
  for (const KeyMacroData& a : data.assignments) {
    if (a.macro_type != kKeyFunctionMacro || data.macros.count(a.macro_value)) continue;
    MacroData macro;
    if (!db.GetMacro(a.macro_value, macro)) continue;
    MacroContent& content = data.macros[a.macro_value];
    content.playTimes = macro.play_times;
    db.GetMacroRecords(a.macro_value, content.records);
  }
  return data;
}
