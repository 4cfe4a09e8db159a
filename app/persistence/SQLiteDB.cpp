// The SQLite connection and its journal settings.
#include "app/persistence/SQLiteDB.h"

#include <sqlite3.h>

#include <cstring>
#include <string>

#include "app/persistence/SQLiteStatement.h"

static_assert(SQLiteDB::kOk == SQLITE_OK && SQLiteDB::kMisuse == SQLITE_MISUSE &&
              SQLiteDB::kRow == SQLITE_ROW && SQLiteDB::kDone == SQLITE_DONE);
static_assert(SQLiteDB::kOpenReadWrite == SQLITE_OPEN_READWRITE &&
              SQLiteDB::kOpenCreate == SQLITE_OPEN_CREATE &&
              SQLiteDB::kOpenFullMutex == SQLITE_OPEN_FULLMUTEX);

SQLiteDB::~SQLiteDB() { InterruptAndClose(); }

void SQLiteDB::InterruptAndClose() {
  if (!m_db) return;
  sqlite3_interrupt(m_db);
  if (sqlite3_close(m_db) == SQLITE_OK) m_db = nullptr;
}

bool SQLiteDB::Open(const char* path, int flags) {
  InterruptAndClose();
  if (!path) return false;
  if (sqlite3_open_v2(path, &m_db, flags, nullptr) != SQLITE_OK) {
    if (sqlite3_close(m_db) == SQLITE_OK) m_db = nullptr;
    return false;
  }
  // A reader such as the sqlite3 client may hold a lock for a moment; waiting for it keeps
  // the program's writes from failing silently.
  sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
  ConfigureJournal();
  return true;
}

namespace {

// Keeps the first column of the first row as text.
int KeepFirstValue(void* argument, int columns, char** values, char**) {
  auto* out = static_cast<std::string*>(argument);
  if (out->empty() && columns > 0 && values[0]) *out = values[0];
  return 0;
}

}  // namespace

void SQLiteDB::ConfigureJournal() {
  // Write-ahead logging with synchronous NORMAL survives a power cut (at worst the last
  // commits are lost, never the file) at the cost of one sync per checkpoint. Some network
  // file systems lack the shared memory it needs; SQLite then keeps the old mode, and the
  // rollback journal needs synchronous FULL to give the same guarantee.
  std::string mode;
  Execute("PRAGMA journal_mode = WAL", KeepFirstValue, &mode);
  if (mode == "wal") {
    Execute("PRAGMA synchronous = NORMAL");
  } else {
    Execute("PRAGMA journal_mode = DELETE");
    Execute("PRAGMA synchronous = FULL");
  }
}

bool SQLiteDB::Close() {
  if (!m_db) return true;
  if (sqlite3_close(m_db) != SQLITE_OK) return false;
  m_db = nullptr;
  return true;
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length) {
  statement.Finalize();
  if (!m_db || !sql) return SQLITE_MISUSE;
  if (length < 0) length = static_cast<int>(std::strlen(sql)) + 1;
  return sqlite3_prepare_v2(m_db, sql, length, &statement.m_stmt, nullptr);
}

int SQLiteDB::Execute(const char* sql, ExecCallback callback, void* argument) {
  if (!m_db || !sql) return SQLITE_MISUSE;
  return sqlite3_exec(m_db, sql, callback, argument, nullptr);
}

int64_t SQLiteDB::LastInsertRowId() const {
  if (!m_db) return -1;
  return sqlite3_last_insert_rowid(m_db);
}
