// ctest-label: db
// The SQLite wrapper: statements after a failed prepare, a closed connection, scoped
// transactions, the journal settings of a new connection and waiting for a busy lock.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/persistence/SQLiteAutoTransaction.h"
#include "app/persistence/SQLiteDB.h"
#include "app/persistence/SQLiteStatement.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"

namespace {

// Row callback for Execute. It stores the first column of each row it receives into the
// std::string behind argument, so the string ends up holding the last row's value. A SQL NULL
// becomes an empty string.
int KeepText(void* argument, int, char** values, char**) {
  *static_cast<std::string*>(argument) = values[0] ? values[0] : "";
  return 0;
}

std::string QueryText(SQLiteDB& db, const char* sql) {
  std::string text;
  db.Execute(sql, KeepText, &text);
  return text;
}

class SQLiteWrapperTest : public ::testing::Test {
 protected:
  // Each test gets a fresh database file in its own temporary folder, holding table t. Its
  // AUTOINCREMENT ids let Rows list the values in insertion order.
  void SetUp() override {
    m_path = m_dir.Sub("w.db");
    ASSERT_TRUE(m_db.Open(m_path.c_str(), SQLiteDB::kOpenReadWrite | SQLiteDB::kOpenCreate |
                                              SQLiteDB::kOpenFullMutex));
    ASSERT_EQ(m_db.Execute("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)"),
              SQLiteDB::kOk);
  }
  // Reads through a separate client instead of m_db, so it sees only committed rows. Each value is
  // followed by a newline, and an empty table gives an empty string.
  std::string Rows() { return RunSqliteClient(m_path, "SELECT v FROM t ORDER BY id"); }

  TempDir m_dir;
  std::string m_path;
  SQLiteDB m_db;
};

// A statement whose prepare failed stays unprepared. Binds and Step return kMisuse, and column
// reads give 0 and nullptr.
TEST_F(SQLiteWrapperTest, FailedPrepareMakesBindsAndStepFailWithMisuse) {
  SQLiteStatement statement;
  EXPECT_NE(m_db.Prepare(statement, "INSERT INTO missing(v) VALUES (?)"), SQLiteDB::kOk);
  EXPECT_FALSE(statement.IsPrepared());
  EXPECT_EQ(statement.BindInt(1, 5), SQLiteDB::kMisuse);
  EXPECT_EQ(statement.BindText(1, "x", 1), SQLiteDB::kMisuse);
  EXPECT_EQ(statement.Step(), SQLiteDB::kMisuse);
  EXPECT_EQ(statement.ColumnInt(0), 0);
  EXPECT_EQ(statement.ColumnText(0), nullptr);

  // The same object is reused by the next prepare.
  ASSERT_EQ(m_db.Prepare(statement, "INSERT INTO t(v) VALUES (?)"), SQLiteDB::kOk);
  EXPECT_EQ(statement.BindInt(1, 7), SQLiteDB::kOk);
  EXPECT_EQ(statement.Step(), SQLiteDB::kDone);
  // The first row of a fresh AUTOINCREMENT table gets id 1.
  EXPECT_EQ(m_db.LastInsertRowId(), 1);
  EXPECT_EQ(Rows(), "7\n");
}

TEST_F(SQLiteWrapperTest, ClosedConnectionReportsMisuse) {
  ASSERT_TRUE(m_db.Close());
  EXPECT_FALSE(m_db.IsOpen());
  // Closing a connection that is already closed still reports success.
  EXPECT_TRUE(m_db.Close());
  SQLiteStatement statement;
  EXPECT_EQ(m_db.Prepare(statement, "SELECT 1"), SQLiteDB::kMisuse);
  EXPECT_EQ(m_db.Execute("SELECT 1"), SQLiteDB::kMisuse);
  // -1 is what LastInsertRowId reports without an open connection.
  EXPECT_EQ(m_db.LastInsertRowId(), -1);
  EXPECT_FALSE(m_db.Open(nullptr, SQLiteDB::kOpenReadWrite));
  // Without kOpenCreate a missing file is not created, so Open fails.
  EXPECT_FALSE(m_db.Open(m_dir.Sub("absent.db").c_str(), SQLiteDB::kOpenReadWrite));
  EXPECT_FALSE(m_db.IsOpen());
}

// Covers the three ways a scoped transaction ends: Commit, the destructor and Rollback. Rows later
// shows the destructor commits, since value 2 survives.
TEST_F(SQLiteWrapperTest, AutoTransactionEndsOnCommitOrScopeExitAndRollsBack) {
  {
    SQLiteAutoTransaction transaction(&m_db);
    EXPECT_TRUE(transaction.IsActive());
    EXPECT_FALSE(transaction.Begin());  // already begun by the constructor
    m_db.Execute("INSERT INTO t(v) VALUES (1)");
    EXPECT_EQ(Rows(), "");  // not visible to another reader before the end
    EXPECT_TRUE(transaction.Commit());
    EXPECT_FALSE(transaction.IsActive());
  }
  {
    SQLiteAutoTransaction transaction(&m_db);
    m_db.Execute("INSERT INTO t(v) VALUES (2)");
  }  // the destructor ends it
  {
    SQLiteAutoTransaction transaction(&m_db);
    m_db.Execute("INSERT INTO t(v) VALUES (3)");
    EXPECT_TRUE(transaction.Rollback());
  }
  // Values 1 and 2 were committed; 3 was rolled back.
  EXPECT_EQ(Rows(), "1\n2\n");

  SQLiteAutoTransaction none(nullptr);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.Begin());
  EXPECT_FALSE(none.Commit());
}

// The constructor marks the transaction active even though the connection is closed. Commit fails
// but still clears the flag, and a failed Begin sets it again.
TEST_F(SQLiteWrapperTest, AutoTransactionOnClosedConnectionIsActiveButCommitFails) {
  ASSERT_TRUE(m_db.Close());
  SQLiteAutoTransaction transaction(&m_db);
  EXPECT_TRUE(transaction.IsActive());
  EXPECT_FALSE(transaction.Commit());
  EXPECT_FALSE(transaction.IsActive());
  EXPECT_FALSE(transaction.Begin());
  EXPECT_TRUE(transaction.IsActive());
}

TEST_F(SQLiteWrapperTest, FileUsesWriteAheadLogWithNormalSync) {
  // Journal mode is WAL, synchronous is 1 (NORMAL in SQLite's numbering), and the busy timeout is
  // the wrapper's constant.
  EXPECT_EQ(QueryText(m_db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(QueryText(m_db, "PRAGMA synchronous"), "1");
  EXPECT_EQ(QueryText(m_db, "PRAGMA busy_timeout"), std::to_string(SQLiteDB::kBusyTimeoutMs));
}

TEST_F(SQLiteWrapperTest, WithoutWriteAheadLogSyncIsFull) {
  // An in-memory database refuses write-ahead logging, like a file system without shared
  // memory does; the connection must then fall back to a full sync.
  SQLiteDB memory;
  ASSERT_TRUE(memory.Open(":memory:", SQLiteDB::kOpenReadWrite | SQLiteDB::kOpenCreate));
  EXPECT_NE(QueryText(memory, "PRAGMA journal_mode"), "wal");
  // In SQLite's numbering, 2 is FULL.
  EXPECT_EQ(QueryText(memory, "PRAGMA synchronous"), "2");
}

TEST_F(SQLiteWrapperTest, WriteWaitsForAnotherConnectionsLock) {
  SQLiteDB other;
  ASSERT_TRUE(other.Open(m_path.c_str(), SQLiteDB::kOpenReadWrite));
  // BEGIN IMMEDIATE takes the write lock on the other connection. The thread releases it after 300
  // ms by committing its own insert with END.
  ASSERT_EQ(other.Execute("BEGIN IMMEDIATE"), SQLiteDB::kOk);
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.Execute("INSERT INTO t(v) VALUES (1); END");
  });
  // This insert must wait for the lock within the busy timeout rather than fail, so row 1 lands
  // before row 2.
  EXPECT_EQ(m_db.Execute("INSERT INTO t(v) VALUES (2)"), SQLiteDB::kOk);
  // The thread is joined before reading so both commits are done.
  release.join();
  EXPECT_EQ(Rows(), "1\n2\n");
}

}  // namespace
