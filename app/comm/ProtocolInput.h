// What the keyboard commands are given: key positions, key assignments with the macros they
// play, per-key and live colours. The callers read these from the layout and the database,
// so the commands themselves touch no database and tests need no database file.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/persistence/DatabaseRecords.h"

// Key code -> position in the keyboard's key tables (KeyboardDef::KeyPositions()).
using KeyPositionMap = std::map<int, int>;

// Function types of a key assignment (KeyMacroData::macro_type).
enum KeyFunctionType : int {
  kKeyFunctionNone = 0,
  kKeyFunctionDisabled = 1,
  kKeyFunctionRemap = 2,
  kKeyFunctionMacro = 3,
  kKeyFunctionMouse = 5,
  kKeyFunctionShortcut = 7,
};

// Types of a macro record (MacroRecord::type) that are key events.
enum MacroRecordType : int {
  kMacroKeyDown = 2,
  kMacroKeyUp = 3,
};

// One stored macro: its play count and its records in record_index order (the value of a
// key event is a Windows virtual-key code).
struct MacroContent {
  int playTimes = 1;
  std::vector<MacroRecord> records;
};

// The macros that the assignments play, by macro id; an id without an entry is a macro that
// does not exist.
using MacroTable = std::map<int, MacroContent>;

// The key assignments of the current profile and layer, in record order, and their macros.
struct KeyUploadData {
  std::vector<KeyMacroData> assignments;
  MacroTable macros;
};

// A key and the colour (COLORREF, 0x00BBGGRR) a keyboard view shows for it.
struct LiveKeyColor {
  int keyCode = 0;
  uint32_t color = 0;
};
