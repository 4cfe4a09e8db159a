// The key assignments of the active profile (layer 0, the only layer the program uses) and
// the macros they play, read from the database when the key handler asks.
#pragma once

#include "app/comm/PcKeyHandler.h"

class DeviceDatabase;

class DatabaseKeySource : public IKeyAssignmentSource {
 public:
  explicit DatabaseKeySource(DeviceDatabase& db) : m_db(db) {}
  std::vector<KeyMacroData> CurrentAssignments() override;
  bool ReadMacro(int macroId, MacroContent& macro) override;

 private:
  DeviceDatabase& m_db;
};
