/*
 * Forks Xvfb with -displayfd so the server picks a free display and writes its number into a pipe.
 * The parent reads that number to learn ":N". Shell commands are then run with DISPLAY pointing at
 * it. The destructor terminates and reaps the child.
 */
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

XvfbServer::XvfbServer(const std::string& screen) {
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of programs started later. dup2 onto fd 3 makes a copy
  // without that flag, so Xvfb inherits fd 3.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  m_pid = fork();
  if (m_pid == 0) {
    // -displayfd makes the server choose a free display and write its number when ready.
    dup2(fds[1], 3);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // If exec fails, the child exits and the pipe closes with no digits, so the display stays
    // empty and Running() is false.
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // Reads one byte at a time until a newline, end of file or 10 s without data. For example "42\n"
  // gives ":42". A failed fork (m_pid -1) skips the loop.
  while (m_pid > 0 && poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  close(fds[0]);
  if (!number.empty()) m_display = ":" + number;
}

XvfbServer::~XvfbServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    // Waiting reaps the child so it does not linger as a zombie after the test.
    waitpid(m_pid, nullptr, 0);
  }
}

int XvfbServer::Run(const std::string& command) const {
  const std::string full = "DISPLAY=" + m_display + " " + command;
  // std::system returns the raw wait status, so on POSIX an exit code of 1 reads as 256.
  return std::system(full.c_str());
}
