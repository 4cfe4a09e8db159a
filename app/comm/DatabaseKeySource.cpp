// Reading key assignments and macros for the key handler.
#include "app/comm/DatabaseKeySource.h"

#include "app/comm/KeyUploadSource.h"
#include "app/persistence/DeviceDatabase.h"

std::vector<KeyMacroData> DatabaseKeySource::CurrentAssignments() {
  std::vector<KeyMacroData> keys;
  m_db.GetKeyMacros(m_db.GetActiveProfile(), 0, keys);
  return keys;
}

bool DatabaseKeySource::ReadMacro(int macroId, MacroContent& macro) { return ReadMacroContent(m_db, macroId, macro); }
