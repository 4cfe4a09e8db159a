// Command-line splitting with the system's quoting rules.
#include "app/platform/WindowsCommandLine.h"

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string arg;
    bool quoted = false;
    // In quoted mode, blanks stay inside the argument. A quote toggles the mode without ending the
    // argument, so a"b c"d gives ab cd.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        size_t n = 0;
        while (i < line.size() && line[i] == '\\') ++n, ++i;
        if (i < line.size() && line[i] == '"') {
          // For three backslashes and then a quote, n is 3: one backslash is kept and the odd
          // count makes the quote literal. For n of 2, one backslash is kept and the quote is left
          // to toggle the mode.
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (line[i] == '"') {
        // Inside quotes, a doubled quote is a literal one.
        if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(line[i++]);
      }
    }
    // An argument is pushed even when it is empty, so "" gives one empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}
