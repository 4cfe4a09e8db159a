// Runs the sqlite3 command-line client on a database file, so that tests check what any
// other reader of the file would see rather than what the program's own connection says.
#pragma once

#include <string>

// Runs `sql` with "sqlite3 -batch <path>" and returns its standard output (rows as
// "a|b|c" lines). Standard error is dropped.
std::string RunSqliteClient(const std::string& dbPath, const std::string& sql);
