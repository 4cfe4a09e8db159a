// SQLiteDB: one connection to an SQLite database file, the thin layer through which the
// program talks to SQLite. Failures travel as SQLite result codes or false; nothing here
// shows a message or writes a log.
#pragma once

#include <cstdint>

struct sqlite3;
class SQLiteStatement;

class SQLiteDB {
 public:
  // The shape of sqlite3_exec's row callback: argument, column count, values, names.
  using ExecCallback = int (*)(void*, int, char**, char**);

  // SQLite's own values, repeated here so that callers need not include sqlite3.h.
  static constexpr int kOk = 0;
  static constexpr int kMisuse = 21;
  static constexpr int kRow = 100;
  static constexpr int kDone = 101;
  static constexpr int kOpenReadWrite = 0x00002;
  static constexpr int kOpenCreate = 0x00004;
  static constexpr int kOpenFullMutex = 0x10000;
  // How long a statement waits for another connection's lock before it reports busy.
  static constexpr int kBusyTimeoutMs = 2000;

  SQLiteDB() = default;
  ~SQLiteDB();
  SQLiteDB(const SQLiteDB&) = delete;
  SQLiteDB& operator=(const SQLiteDB&) = delete;

  // Opens `path` (UTF-8) with the sqlite3_open_v2 `flags`, closing any connection held
  // before. The connection then waits for busy locks and uses write-ahead logging with
  // synchronous NORMAL; where the file system refuses write-ahead logging it keeps the
  // rollback journal with synchronous FULL, so a power cut never corrupts the file.
  bool Open(const char* path, int flags);
  // True when no connection is held or it closed; false (handle kept) when SQLite refuses.
  bool Close();
  bool IsOpen() const { return m_db != nullptr; }

  // Finalises what `statement` holds, then prepares `sql` into it. A negative length
  // stands for the SQL's byte length plus its terminating zero. 21 when closed or sql null.
  int Prepare(SQLiteStatement& statement, const char* sql, int length = -1);
  // sqlite3_exec without an error-message output; 21 when closed or sql null.
  int Execute(const char* sql, ExecCallback callback = nullptr, void* argument = nullptr);
  // The row id of the last insert on this connection, -1 when closed.
  int64_t LastInsertRowId() const;

 private:
  // Interrupts whatever runs on the handle, closes it and clears it if the close worked.
  void InterruptAndClose();
  void ConfigureJournal();

  sqlite3* m_db = nullptr;
};
