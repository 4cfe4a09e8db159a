// Splitting a command line into arguments by the quoting rules of the system the
// program's command lines were written for: blanks separate arguments, double quotes group
// them, 2n backslashes before a quote give n backslashes and a quote that groups, 2n+1 give
// n backslashes and a literal quote, and backslashes elsewhere are literal. Used to run
// tools whose arguments are given as one command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);
