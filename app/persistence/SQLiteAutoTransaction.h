// SQLiteAutoTransaction: a transaction bound to a scope. It begins on construction and is
// ended with "END" by Commit or, if still active, by the destructor; Rollback discards it.
#pragma once

class SQLiteDB;

class SQLiteAutoTransaction {
 public:
  // Issues "BEGIN" when `db` is open. The transaction counts as active for any non-null
  // `db`, also a closed one, so that Commit reports the failure.
  explicit SQLiteAutoTransaction(SQLiteDB* db);
  ~SQLiteAutoTransaction();
  SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
  SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

  // False without a database or when already active; on a closed connection it marks the
  // transaction active and returns false.
  bool Begin();
  // Issues "END". False without a database, on a closed connection, or when END fails.
  bool Commit();
  // Issues "ROLLBACK", so that a write that failed halfway leaves nothing behind.
  bool Rollback();
  bool IsActive() const { return m_active; }

 private:
  SQLiteDB* m_db;
  bool m_active = false;
};
