// vexui-demo under an X server of a test's own.
#include "tests/support/DemoSession.h"

#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Builds null-terminated argv and envp arrays of pointers into the local string vectors, which
// stay alive until posix_spawnp has returned. The child gets this process's whole environment with
// extraEnv appended after it. Standard error always goes to /dev/null; if the spawn fails, m_pid
// becomes -1, so Running() is false.
DemoProcess::DemoProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv,
                         bool captureStdout) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  // The pipe is close-on-exec, but the dup2 copy on descriptor 1 is not, so the child keeps only
  // its stdout end. If pipe2 fails, capture quietly falls back to /dev/null and m_out stays -1.
  if (captureStdout && pipe2(fds, O_CLOEXEC) == 0) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    m_out = fds[0];
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) m_pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end so that, once the child exits, read returns 0 and WaitForLine
  // stops instead of waiting on a writer that is still open.
  if (fds[1] >= 0) close(fds[1]);
}

DemoProcess::~DemoProcess() {
  Stop();
  if (m_out >= 0) close(m_out);
}

// A pid of zero or less means the child never started or was already reaped, so a second call, or
// the destructor after Wait, does nothing.
void DemoProcess::Stop() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
}

// Polls every 20 ms without blocking, so a 5000 ms timeout means about 250 checks. Clearing m_pid
// after the reap keeps Stop from signalling a pid that is no longer this child's.
bool DemoProcess::Wait(int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
      m_pid = -1;
      return true;
    }
    Sleep(20);
  }
  return false;
}

// Every complete line, matching or not, is moved to m_lines so AllLines can show it. A partial
// tail, and any lines after the match, stay in m_buffer for the next call. For example, with
// "a\nready 10 20\nb" and the prefix "ready", this stores "a" and "ready 10 20", returns the
// second, and keeps "b". It returns empty on timeout, when output is not captured, at end of file,
// or on a read error.
std::string DemoProcess::WaitForLine(const std::string& prefix, int timeoutMs) {
  auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    size_t nl;
    while ((nl = m_buffer.find('\n')) != std::string::npos) {
      std::string line = m_buffer.substr(0, nl);
      m_buffer.erase(0, nl + 1);
      m_lines.push_back(line);
      // rfind at position 0 is a starts-with test.
      if (line.rfind(prefix, 0) == 0) return line;
    }
    // The time left is worked out again on each pass, so the whole call, not each poll, is bounded
    // by timeoutMs.
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (left <= 0 || m_out < 0) return "";
    pollfd p{m_out, POLLIN, 0};
    if (poll(&p, 1, left) <= 0) return "";
    char chunk[512];
    ssize_t n = read(m_out, chunk, sizeof chunk);
    if (n <= 0) return "";
    m_buffer.append(chunk, static_cast<size_t>(n));
  }
}

std::string DemoProcess::AllLines() const {
  std::string all;
  for (const auto& l : m_lines) all += l + "\n";
  return all;
}

// The search starts at display 80 plus pid % 100 (pid 12345 gives 125) and skips any number that
// already has a socket or a lock file. XOpenDisplay is then tried up to 100 times at 50 ms, about
// 5 s. If that fails, m_display stays null and callers check GetDisplay.
TestXServer::TestXServer(bool composited, const std::string& screen) {
  int number = 80 + static_cast<int>(getpid() % 100);
  while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
         access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
    ++number;
  m_name = ":" + std::to_string(number);
  m_xvfb = std::make_unique<DemoProcess>(
      std::vector<std::string>{"Xvfb", m_name, "-screen", "0", screen, "-nolisten", "tcp"},
      std::vector<std::string>{}, false);
  for (int i = 0; i < 100 && !m_display; ++i) {
    Sleep(50);
    m_display = XOpenDisplay(m_name.c_str());
  }
  if (!m_display || !composited) return;
  m_compositor = std::make_unique<DemoProcess>(std::vector<std::string>{"xcompmgr"},
                                               std::vector<std::string>{"DISPLAY=" + m_name}, false);
  char selection[32];
  // Screen 0 gives "_NET_WM_CM_S0". A compositing manager takes ownership of this selection, so a
  // set owner means xcompmgr is running.
  std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", DefaultScreen(m_display));
  Atom cm = XInternAtom(m_display, selection, False);
  for (int i = 0; i < 100 && XGetSelectionOwner(m_display, cm) == None; ++i) Sleep(50);
}

// Stops the compositor first, then closes the connection while Xvfb still runs, then stops Xvfb.
TestXServer::~TestXServer() {
  m_compositor.reset();
  if (m_display) XCloseDisplay(m_display);
  m_xvfb.reset();
}

std::string XRun(const std::string& display, const std::string& command) {
  // The command text goes to the shell as it is, and its stderr is thrown away. Trailing newlines
  // and spaces are cut, so "12345\n" becomes "12345". If popen fails, the result is empty.
  std::string full = "DISPLAY=" + display + " " + command + " 2>/dev/null";
  std::string out;
  if (FILE* f = popen(full.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, f)) out += buf;
    pclose(f);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool HaveProgram(const char* program) {
  // `command -v` exits with status zero only when the shell can find the program.
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

VexUI::Port::Surface GrabScreen(Display* display, int x, int y, int width, int height) {
  VexUI::Port::Surface shot(width, height);
  // XSync makes the server finish pending drawing and requests before the pixels are read.
  XSync(display, False);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, width, height, AllPlanes, ZPixmap);
  // If XGetImage fails, the result is a surface of the requested size that was never filled.
  if (!image) return shot;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      shot.Row(py)[px] = 0xFF000000u | (XGetPixel(image, px, py) & 0xFFFFFF);
  shot.MarkDirty();
  XDestroyImage(image);
  return shot;
}

// The server member is built before this body runs, so Xvfb starts even when the program check
// then fails. Each failing step sets error and returns with ok still false.
DemoSession::DemoSession(const std::string& section, bool composited, const std::vector<std::string>& arguments,
                         const std::string& screen)
    : server(composited, screen) {
  if (!HaveProgram("Xvfb") || !HaveProgram("xdotool") || (composited && !HaveProgram("xcompmgr"))) {
    error = "Xvfb, xdotool or xcompmgr missing: run scripts/setup";
    return;
  }
  if (!server.GetDisplay()) {
    error = "Xvfb did not start";
    return;
  }
  // SDL's D-Bus library keeps a connection buffer until the process ends; fontconfig keeps
  // the private fonts' caches.
  static TempDir temp;
  std::string suppressions = temp.Sub("lsan.supp");
  WriteFileBytes(suppressions, "leak:libdbus\nleak:libfontconfig\n");
  std::vector<std::string> argv{std::string(KEYMORA_PROGRAM_DIR) + "/vexui-demo", "--section", section};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  demo = std::make_unique<DemoProcess>(
      std::move(argv),
      std::vector<std::string>{"DISPLAY=" + server.Name(), "VEXUI_BACKEND=sdl",
                               "LSAN_OPTIONS=suppressions=" + suppressions},
      true);
  if (!demo->Running()) {
    error = "vexui-demo did not start";
    return;
  }
  std::string ready = demo->WaitForLine("ready", 10000);
  if (ready.empty()) {
    error = "vexui-demo is not ready:\n" + demo->AllLines();
    return;
  }
  // Skips "ready " and reads two integers, so "ready 80 400" gives left 80 and top 400.
  std::istringstream(ready.substr(6)) >> left >> top;
  // Only a mapped window takes input: wait until it is visible, not merely created.
  window = X("xdotool search --sync --onlyvisible --name 'VexUI Demo'");
  if (window.empty()) {
    error = "the demo's window did not appear";
    return;
  }
  X("xdotool windowfocus --sync " + window);
  // Under the compositor, a click sent while the demo presents its first frames sometimes
  // never reaches it; let the start settle.
  Sleep(300);
  ok = true;
}

void DemoSession::MoveTo(int x, int y) {
  // xdotool's --sync waits until the pointer has moved, which it never does when it is
  // already at the point: xdotool then gives up only after 15 s.
  Display* d = server.GetDisplay();
  ::Window root = DefaultRootWindow(d), child, pointerRoot;
  int targetX, targetY, rootX, rootY, winX, winY;
  unsigned mask;
  // The window string is parsed with base 0, so a decimal or 0x id both work. The client point is
  // turned into root coordinates, and xdotool is skipped only when the pointer is already exactly
  // there.
  if (XTranslateCoordinates(d, std::strtoul(window.c_str(), nullptr, 0), root, x, y, &targetX, &targetY, &child) &&
      XQueryPointer(d, root, &pointerRoot, &child, &rootX, &rootY, &winX, &winY, &mask) &&
      rootX == targetX && rootY == targetY)
    return;
  X("xdotool mousemove --sync --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

void DemoSession::ClickAt(int x, int y, int button) {
  MoveTo(x, y);
  // Clicks at wherever the pointer is, which is why MoveTo must come first.
  X("xdotool click " + std::to_string(button));
}

void DemoSession::SaveScreen(const std::string& name) {
  XWindowAttributes a;
  // The root window's size is the whole screen, 800x600 with the default screen string.
  XGetWindowAttributes(server.GetDisplay(), DefaultRootWindow(server.GetDisplay()), &a);
  GrabScreen(server.GetDisplay(), 0, 0, a.width, a.height)
      .SavePng(std::string(KEYMORA_PROGRAM_DIR) + "/tests/" + name + ".png");
}

bool DemoSession::Close() {
  if (!demo) return false;
  // A click elsewhere (the desktop) may have moved the keyboard focus away: without a
  // window manager nobody gives it back.
  X("xdotool windowfocus --sync " + window + " key Escape");
  // Only the exact line "result 2" counts. The line is awaited first, and then the exit, each with
  // up to 5 s; Wait runs even when the line did not match.
  bool result = demo->WaitForLine("result", 5000) == "result 2";
  return demo->Wait(5000) && result;
}
