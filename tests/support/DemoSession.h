// vexui-demo under an X server of a test's own, for the end-to-end tests of the sdl
// backend: the server (Xvfb, with xcompmgr on it when asked), the demo process with its
// output read line by line, xdotool commands and screenshots.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "vexui/port/Surface.h"

// A child process started with posix_spawnp, standard output captured when asked; stopped
// by its process id.
class DemoProcess {
 public:
  DemoProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv, bool captureStdout);
  ~DemoProcess();
  DemoProcess(const DemoProcess&) = delete;
  DemoProcess& operator=(const DemoProcess&) = delete;

  bool Running() const { return m_pid > 0; }
  void Stop();
  // Waits for the process to end by itself; false on timeout.
  bool Wait(int timeoutMs);
  // Reads output lines until one starts with `prefix`; empty on timeout.
  std::string WaitForLine(const std::string& prefix, int timeoutMs);
  // Every line read so far, and them joined for a failure message.
  const std::vector<std::string>& Lines() const { return m_lines; }
  std::string AllLines() const;

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
  std::vector<std::string> m_lines;
};

// An Xvfb of its own on a free display number (and xcompmgr on it when asked), stopped by
// process id.
class TestXServer {
 public:
  explicit TestXServer(bool composited, const std::string& screen = "800x600x24");
  ~TestXServer();
  const std::string& Name() const { return m_name; }
  Display* GetDisplay() const { return m_display; }

 private:
  std::string m_name;
  Display* m_display = nullptr;
  std::unique_ptr<DemoProcess> m_xvfb;
  std::unique_ptr<DemoProcess> m_compositor;
};

// Runs a shell command with DISPLAY set; its output without the trailing newline.
std::string XRun(const std::string& display, const std::string& command);
bool HaveProgram(const char* program);
// The screen's pixels in a rectangle of the root window, opaque ARGB.
VexUI::Port::Surface GrabScreen(Display* display, int x, int y, int width, int height);

// vexui-demo showing one section on its own X server: started, ready, its window mapped
// and focused. `ok` is false (with `error` saying why) when any of that failed.
// `arguments` go to the demo after the section's, e.g. {"--at", "80", "400"} to place the
// window. `screen` is the X server's screen ("WIDTHxHEIGHTxDEPTH") for larger sections.
class DemoSession {
 public:
  DemoSession(const std::string& section, bool composited, const std::vector<std::string>& arguments = {},
              const std::string& screen = "800x600x24");
  bool ok = false;
  std::string error;
  TestXServer server;
  std::unique_ptr<DemoProcess> demo;
  std::string window;  // the demo's X window id, for xdotool
  int left = 0, top = 0;  // the window's screen position from the "ready" line

  // xdotool in this session's display.
  std::string X(const std::string& command) { return XRun(server.Name(), command); }
  // Moves the pointer to a client point of the demo's window (waiting until it is there).
  void MoveTo(int x, int y);
  void ClickAt(int x, int y, int button = 1);
  VexUI::Port::Surface Screen(int x, int y, int width, int height) {
    return GrabScreen(server.GetDisplay(), x, y, width, height);
  }
  // Saves a screenshot of the whole screen into the build folder's tests/ for a look.
  void SaveScreen(const std::string& name);
  // Escape closes the demo; true when it ended with result 2.
  bool Close();
};
