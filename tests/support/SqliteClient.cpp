// The sqlite3 client, run through the shell with its arguments quoted.
#include "tests/support/SqliteClient.h"

#include <stdio.h>

namespace {

// Inside single quotes the shell expands nothing. Each embedded quote becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

// A failed popen returns an empty string, the same as a query that gives no rows. The client's
// exit status is discarded.
std::string RunSqliteClient(const std::string& dbPath, const std::string& sql) {
  const std::string command =
      "sqlite3 -batch " + ShellQuote(dbPath) + " " + ShellQuote(sql) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::string();
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}
