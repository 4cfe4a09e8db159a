// An Xvfb server of a test's own, on a display number it picks itself, stopped by process
// id when the object goes away.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
 public:
  // Starts Xvfb with one screen of the given size and waits until it accepts clients.
  explicit XvfbServer(const std::string& screen = "1024x768x24");
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool Running() const { return !m_display.empty(); }
  // ":N"
  const std::string& Display() const { return m_display; }
  // Runs a shell command with DISPLAY set to this server; returns its exit status.
  int Run(const std::string& command) const;

 private:
  pid_t m_pid = -1;
  std::string m_display;
};
