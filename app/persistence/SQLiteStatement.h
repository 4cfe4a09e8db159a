// SQLiteStatement: one prepared statement, reused across prepares. Every call that needs a
// prepared statement returns 21 (SQLITE_MISUSE) without one, so a failed prepare makes the
// binds and steps after it fail instead of crashing.
#pragma once

struct sqlite3_stmt;

class SQLiteStatement {
 public:
  SQLiteStatement() = default;
  ~SQLiteStatement();
  SQLiteStatement(const SQLiteStatement&) = delete;
  SQLiteStatement& operator=(const SQLiteStatement&) = delete;

  // Parameter indexes are 1-based.
  int BindInt(int index, int value);
  // Binds `length` bytes of UTF-8 without copying them: the buffer must stay valid until
  // the statement has been stepped.
  int BindText(int index, const char* bytes, int length);
  // 100 when a row is available, 101 when the statement has finished.
  int Step();
  // Rewinds the statement for another step with new binds (the old binds are cleared).
  int Reset();

  // Column indexes are 0-based. Without a statement: 0, null, 0, null.
  int ColumnInt(int column) const;
  // Valid until the next step; null for a NULL value.
  const char* ColumnText(int column) const;
  int ColumnBytes(int column) const;
  int ColumnCount() const;
  const char* ColumnName(int column) const;

  bool IsPrepared() const { return m_stmt != nullptr; }

 private:
  friend class SQLiteDB;
  // Finalises the held statement; the handle is cleared when finalising succeeds.
  int Finalize();

  sqlite3_stmt* m_stmt = nullptr;
};
