// Starting other programs.
//
// Linux realization: posix_spawn with the signal mask and dispositions reset (the program
// blocks SIGTERM and SIGINT for its signalfd), waiting with waitpid.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs `program` with `args` and waits for it to end. Its exit code, 128 + the signal that
// ended it, or -1 when it could not be started.
int RunAndWait(const std::string& program, const std::vector<std::string>& args);

// The function type of RunAndWait, for callers that tests give a recorder.
using ProcessRunnerFn = std::function<int(const std::string&, const std::vector<std::string>&)>;
