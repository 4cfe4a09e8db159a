// The scoped transaction.
#include "app/persistence/SQLiteAutoTransaction.h"

#include "app/persistence/SQLiteDB.h"

// The transaction counts as active even when the connection is closed and no BEGIN was sent. The
// destructor checks IsOpen again, so it sends END only to a connection that is open.
SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* db) : m_db(db) {
  if (!m_db) return;
  if (m_db->IsOpen()) m_db->Execute("BEGIN");
  m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction() {
  if (m_active && m_db->IsOpen()) m_db->Execute("END");
}

bool SQLiteAutoTransaction::Begin() {
  if (!m_db || m_active) return false;
  m_active = true;
  if (!m_db->IsOpen()) return false;
  return m_db->Execute("BEGIN") == SQLiteDB::kOk;
}

bool SQLiteAutoTransaction::Commit() {
  if (!m_db) return false;
  // Clearing the active flag before the open check and before END means the destructor never sends
  // a second END, even when this one fails.
  m_active = false;
  if (!m_db->IsOpen()) return false;
  return m_db->Execute("END") == SQLiteDB::kOk;
}

bool SQLiteAutoTransaction::Rollback() {
  if (!m_db) return false;
  m_active = false;
  if (!m_db->IsOpen()) return false;
  return m_db->Execute("ROLLBACK") == SQLiteDB::kOk;
}
