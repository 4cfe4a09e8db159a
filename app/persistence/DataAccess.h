// The one data-access pattern of the database: prepare a statement, bind its parameters,
// step it, read its rows by column name, finalise it. DeviceDatabase's operations are thin
// uses of these helpers; the caller holds the data lock around each use.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/persistence/DatabaseRecords.h"
#include "app/persistence/SQLiteDB.h"
#include "app/persistence/SQLiteStatement.h"

namespace DataAccess {

// One parameter value: an integer, or text converted once to UTF-8 and kept here until
// the statement has been stepped (the text is bound without a copy).
class Bind {
 public:
  Bind(int value) : m_int(value) {}
  Bind(const std::wstring& text);
  Bind(const char* text) : m_isText(true), m_text(text) {}

  int To(SQLiteStatement& statement, int index) const;

 private:
  bool m_isText = false;
  int m_int = 0;
  std::string m_text;
};

using Binds = std::initializer_list<Bind>;

// Binds the values to parameters 1, 2, ... and returns the first failing result, or 0.
int BindAll(SQLiteStatement& statement, std::span<const Bind> binds);

// A write succeeded when its step finished, returned a row, or had nothing to do.
inline bool IsWriteOk(int result) {
  return result == SQLiteDB::kOk || result == SQLiteDB::kRow || result == SQLiteDB::kDone;
}

// Prepares, binds and steps one statement; `onRow` sees each row and returns false to stop
// reading. Returns the last step result (21 when the prepare failed).
template <class OnRow>
int Run(SQLiteDB& db, const char* sql, std::span<const Bind> binds, OnRow&& onRow) {
  SQLiteStatement statement;
  db.Prepare(statement, sql);
  BindAll(statement, binds);
  int result;
  while ((result = statement.Step()) == SQLiteDB::kRow) {
    if (!onRow(statement)) break;
  }
  return result;
}

// Runs a write; true when it succeeded.
bool Write(SQLiteDB& db, const char* sql, Binds binds);
// Runs an insert; the new row's id, or 0 on failure.
int Insert(SQLiteDB& db, const char* sql, std::span<const Bind> binds);
inline int Insert(SQLiteDB& db, const char* sql, Binds binds) {
  return Insert(db, sql, std::span<const Bind>(binds));
}
// The first column of the first row as an integer; `missing` when there is no row.
int ReadInt(SQLiteDB& db, const char* sql, Binds binds, int missing = 0);

// Prepares one insert and runs it for every item with the binds `bindsOf(item)` returns.
// Returns the number of rows inserted; a failing row does not stop the others.
template <class Item, class BindsOf>
int InsertEach(SQLiteDB& db, const char* sql, std::span<const Item> items, BindsOf&& bindsOf) {
  SQLiteStatement statement;
  db.Prepare(statement, sql);
  int inserted = 0;
  for (const Item& item : items) {
    const auto binds = bindsOf(item);
    BindAll(statement, binds);
    if (IsWriteOk(statement.Step())) ++inserted;
    statement.Reset();
  }
  return inserted;
}

// A column's text as a wide string; a NULL value reads as empty.
std::wstring ColumnWide(const SQLiteStatement& statement, int column);

// How a row record's fields are filled: one entry per column the record holds, naming the
// column and the field, which is an integer or a text.
template <class R>
struct Field {
  Field(const char* column, int R::*number) : column(column), number(number) {}
  Field(const char* column, std::wstring R::*text) : column(column), text(text) {}
  const char* column;
  int R::*number = nullptr;
  std::wstring R::*text = nullptr;
};

template <class R>
std::span<const Field<R>> FieldsOf();

// Finds, once per statement, the field each result column fills, then fills records.
// Columns the record does not hold are skipped.
template <class R>
class RowReader {
 public:
  void Read(const SQLiteStatement& statement, R& record) {
    if (!m_mapped) Map(statement);
    for (size_t column = 0; column < m_fields.size(); ++column) {
      const Field<R>* field = m_fields[column];
      if (!field) continue;
      if (field->number) {
        record.*(field->number) = statement.ColumnInt(static_cast<int>(column));
      } else {
        record.*(field->text) = ColumnWide(statement, static_cast<int>(column));
      }
    }
  }

 private:
  void Map(const SQLiteStatement& statement);

  bool m_mapped = false;
  std::vector<const Field<R>*> m_fields;
};

// Reads the first row into `record`; true if there was one. `record` is untouched otherwise.
template <class R>
bool ReadRecord(SQLiteDB& db, const char* sql, Binds binds, R& record) {
  RowReader<R> reader;
  bool found = false;
  Run(db, sql, binds,
      [&](const SQLiteStatement& statement) {
        reader.Read(statement, record);
        found = true;
        return false;
      });
  return found;
}

// Empties `records`, then appends one record per row; returns the number of records.
template <class R>
int ReadRecords(SQLiteDB& db, const char* sql, Binds binds, std::vector<R>& records) {
  records.clear();
  RowReader<R> reader;
  Run(db, sql, binds,
      [&](const SQLiteStatement& statement) {
        reader.Read(statement, records.emplace_back());
        return true;
      });
  return static_cast<int>(records.size());
}

}  // namespace DataAccess
