// Starts a program for end-to-end tests with a chosen environment and waits for it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills the process if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts `program` with `args` in the current environment changed by `env` (an empty
  // value removes the variable). Standard output and error go to `outputFile` when given
  // (appended), standard error to `errorFile` instead when that is given; it runs in `cwd`
  // when given.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const std::string& outputFile = "",
             const std::string& errorFile = "", const std::string& cwd = "");
  // Waits at most timeoutMs; true with the exit code (128 + signal for a signal) when it ended.
  bool Wait(int timeoutMs, int* exitCode);
  void Signal(int sig);
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
};

// Polls `condition` every 10 ms for at most timeoutMs.
template <class F>
bool WaitUntil(int timeoutMs, F condition);

#include <chrono>
#include <thread>

template <class F>
bool WaitUntil(int timeoutMs, F condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}
