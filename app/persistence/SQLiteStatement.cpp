// The prepared statement wrapper.
#include "app/persistence/SQLiteStatement.h"

#include <sqlite3.h>

SQLiteStatement::~SQLiteStatement() { Finalize(); }

// An empty wrapper reports success, so Prepare can start with a Finalize on a fresh statement.
// Calling Finalize again after it has succeeded is harmless.
int SQLiteStatement::Finalize() {
  if (!m_stmt) return SQLITE_OK;
  const int rc = sqlite3_finalize(m_stmt);
  if (rc == SQLITE_OK) m_stmt = nullptr;
  return rc;
}

int SQLiteStatement::BindInt(int index, int value) {
  if (!m_stmt) return SQLITE_MISUSE;
  return sqlite3_bind_int(m_stmt, index, value);
}

int SQLiteStatement::BindText(int index, const char* bytes, int length) {
  if (!m_stmt) return SQLITE_MISUSE;
  return sqlite3_bind_text(m_stmt, index, bytes, length, SQLITE_STATIC);
}

int SQLiteStatement::Step() {
  if (!m_stmt) return SQLITE_MISUSE;
  return sqlite3_step(m_stmt);
}

// The bindings are cleared even when sqlite3_reset reports the error of the last failed step. A
// parameter that is not bound again therefore reads as NULL on the next step instead of keeping
// its old value.
int SQLiteStatement::Reset() {
  if (!m_stmt) return SQLITE_MISUSE;
  const int rc = sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  return rc;
}

int SQLiteStatement::ColumnInt(int column) const {
  return m_stmt ? sqlite3_column_int(m_stmt, column) : 0;
}

const char* SQLiteStatement::ColumnText(int column) const {
  if (!m_stmt) return nullptr;
  return reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
}

// Call this after ColumnText to get the byte length of that same text, not counting the
// terminating zero.
int SQLiteStatement::ColumnBytes(int column) const {
  return m_stmt ? sqlite3_column_bytes(m_stmt, column) : 0;
}

int SQLiteStatement::ColumnCount() const { return m_stmt ? sqlite3_column_count(m_stmt) : 0; }

const char* SQLiteStatement::ColumnName(int column) const {
  return m_stmt ? sqlite3_column_name(m_stmt, column) : nullptr;
}
