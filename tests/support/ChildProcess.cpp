/*
 * Starts a test program with posix_spawn, using the parent's environment edited by a map, optional
 * output files and a working folder, then waits for it. Start stores the child's pid in m_pid,
 * Wait polls waitpid through WaitUntil and clears m_pid once the child is reaped, and the
 * destructor kills and reaps any child still stored.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

ChildProcess::~ChildProcess() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env,
                         const std::string& outputFile, const std::string& errorFile,
                         const std::string& cwd) {
  std::map<std::string, std::string> merged;
  // Entries without '=' are skipped; the map lets `env` override a variable or, with an empty
  // value, remove it.
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) merged[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& [k, v] : env) {
    if (v.empty()) merged.erase(k);
    else merged[k] = v;
  }
  // envp and argv point into envStrings and argStrings, so those vectors must live until
  // posix_spawn returns.
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : merged) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  if (!outputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // With only an output file, standard error is duplicated from fd 1; file actions run in order,
    // so this comes after the open.
    if (errorFile.empty()) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // The child starts with no blocked signals, whatever the parent blocks.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  const int rc = posix_spawn(&m_pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // A failed spawn leaves m_pid at -1, so Wait, Signal and the destructor do nothing.
  if (rc != 0) m_pid = -1;
  return rc == 0;
}

bool ChildProcess::Wait(int timeoutMs, int* exitCode) {
  if (m_pid <= 0) return false;
  int status = 0;
  const bool ended = WaitUntil(timeoutMs, [&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
  if (!ended) return false;
  m_pid = -1;
  // A child killed by SIGKILL (9) reports 128 + 9 = 137.
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

void ChildProcess::Signal(int sig) {
  if (m_pid > 0) kill(m_pid, sig);
}
