// ctest-label: vexui-sdl
// vexui-demo on the sdl backend under its own Xvfb: xdotool moves and clicks reach the
// right areas (their notifications are printed), a double click is recognised, and a
// screenshot shows each area in its colour at its rectangle. Run once plain (opaque,
// shaped windows) and once under xcompmgr (ARGB visual).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Window.h"

extern char** environ;

// SDL's D-Bus library keeps a connection buffer until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus\nleak:libfontconfig\n"; }

namespace {

using Clock = std::chrono::steady_clock;

// A child process started with posix_spawnp; stopped by its process id.
class Child {
 public:
  Child(std::vector<std::string> argv, std::vector<std::string> extraEnv, bool captureStdout) {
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
    if (captureStdout && pipe2(fds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      m_out = fds[0];
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) close(fds[1]);
  }
  ~Child() {
    Stop();
    if (m_out >= 0) close(m_out);
  }
  bool Running() const { return m_pid > 0; }
  void Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  // Waits for the process to end by itself; false on timeout.
  bool Wait(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Reads output lines until one starts with `prefix`; empty on timeout.
  std::string WaitForLine(const std::string& prefix, int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t nl;
      while ((nl = m_buffer.find('\n')) != std::string::npos) {
        std::string line = m_buffer.substr(0, nl);
        m_buffer.erase(0, nl + 1);
        m_lines.push_back(line);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
      if (left <= 0) return "";
      pollfd p{m_out, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) return "";
      char chunk[512];
      ssize_t n = read(m_out, chunk, sizeof chunk);
      if (n <= 0) return "";
      m_buffer.append(chunk, static_cast<size_t>(n));
    }
  }
  const std::vector<std::string>& Lines() const { return m_lines; }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_buffer;
  std::vector<std::string> m_lines;
};

std::string XRun(const std::string& display, const std::string& command) {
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

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

struct Area {
  unsigned id;
  int left, top, right, bottom;
  unsigned rgb;
};
// The demo's areas (client coordinates) and their colours.
const Area kAreas[] = {
    {101, 20, 20, 120, 100, 0xFF0000},
    {102, 140, 20, 240, 100, 0x00FF00},
    {103, 20, 120, 120, 200, 0x0000FF},
    {104, 140, 120, 240, 200, 0xFFFF00},
};

// An Xvfb of its own (and xcompmgr on it when asked), stopped by process id.
struct XServer {
  explicit XServer(bool composited) {
    int number = 80 + static_cast<int>(getpid() % 100);
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
      ++number;
    name = ":" + std::to_string(number);
    xvfb = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", name, "-screen", "0", "800x600x24", "-nolisten", "tcp"},
        std::vector<std::string>{}, false);
    for (int i = 0; i < 100 && !display; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      display = XOpenDisplay(name.c_str());
    }
    if (!display || !composited) return;
    compositor = std::make_unique<Child>(std::vector<std::string>{"xcompmgr"},
                                         std::vector<std::string>{"DISPLAY=" + name}, false);
    char selection[32];
    std::snprintf(selection, sizeof selection, "_NET_WM_CM_S%d", DefaultScreen(display));
    Atom cm = XInternAtom(display, selection, False);
    for (int i = 0; i < 100 && XGetSelectionOwner(display, cm) == None; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~XServer() {
    compositor.reset();
    if (display) XCloseDisplay(display);
    xvfb.reset();
  }
  std::string name;
  Display* display = nullptr;
  std::unique_ptr<Child> xvfb;
  std::unique_ptr<Child> compositor;
};

class SdlDemo : public ::testing::TestWithParam<bool> {};

TEST_P(SdlDemo, ClicksReachTheAreasAndTheScreenShowsThem) {
  const bool composited = GetParam();
  if (!Have("Xvfb") || !Have("xdotool") || (composited && !Have("xcompmgr")))
    FAIL() << "Xvfb, xdotool or xcompmgr missing: run scripts/setup";
  XServer server(composited);
  ASSERT_TRUE(server.display) << "Xvfb did not start";
  const std::string& display = server.name;
  Display* x = server.display;

  TempDir temp;
  std::string suppressions = temp.Sub("lsan.supp");
  // SDL's D-Bus library keeps a connection buffer until process end; fontconfig keeps
  // the private fonts' caches.
  WriteFileBytes(suppressions, "leak:libdbus\nleak:libfontconfig\n");
  Child demo({std::string(KEYMORA_PROGRAM_DIR) + "/vexui-demo"},
             {"DISPLAY=" + display, "VEXUI_BACKEND=sdl", "LSAN_OPTIONS=suppressions=" + suppressions},
             true);
  ASSERT_TRUE(demo.Running());
  std::string backend = demo.WaitForLine("backend", 10000);
  EXPECT_EQ(backend, composited ? "backend sdl argb" : "backend sdl shaped");
  ASSERT_FALSE(demo.WaitForLine("ready", 10000).empty());
  // Only a mapped window takes input: wait until it is visible, not merely created.
  std::string window = XRun(display, "xdotool search --sync --onlyvisible --name 'VexUI Demo'");
  ASSERT_FALSE(window.empty());
  XRun(display, "xdotool windowfocus --sync " + window);
  // Under the compositor, a click sent while the demo presents its first frames sometimes
  // never reaches it (no button event arrives at SDL at all); let the start settle.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // A click on each area reports its press and its click.
  for (const Area& a : kAreas) {
    int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
    // --sync waits until the pointer is there, so the press lands on the area under load.
    XRun(display, "xdotool mousemove --sync --window " + window + " " + std::to_string(cx) + " " +
                     std::to_string(cy) + " click 1");
    std::string prefix = "notify id=" + std::to_string(a.id) + " code=";
    EXPECT_EQ(demo.WaitForLine(prefix + "1", 5000), prefix + "1 wParam=0 lParam=0")
        << [&] { std::string all; for (auto& l : demo.Lines()) all += l + "\n"; return all; }();
    EXPECT_EQ(demo.WaitForLine(prefix + "2", 5000), prefix + "2 wParam=0 lParam=0");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // no double click between areas
  }
  // A double click on the last one is recognised.
  XRun(display, "xdotool click --repeat 2 --delay 80 1");
  EXPECT_FALSE(demo.WaitForLine("notify id=104 code=3", 5000).empty());

  // The screen shows each area in its colour at its rectangle (window at 100, 100).
  XSync(x, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  XImage* image = XGetImage(x, DefaultRootWindow(x), 100, 100, 260, 220, AllPlanes, ZPixmap);
  ASSERT_TRUE(image);
  for (const Area& a : kAreas) {
    for (auto [px, py] : {std::pair{a.left + 2, a.top + 2}, std::pair{a.right - 3, a.bottom - 3},
                          std::pair{(a.left + a.right) / 2, (a.top + a.bottom) / 2}}) {
      unsigned long pixel = XGetPixel(image, px, py) & 0xFFFFFF;
      EXPECT_EQ(pixel, a.rgb) << "area " << a.id << " at " << px << "," << py;
    }
    // Just outside the area is the dialog's background, not the area's colour.
    EXPECT_NE(XGetPixel(image, a.left - 2, a.top + 5) & 0xFFFFFF, a.rgb);
  }
  XDestroyImage(image);

  XRun(display, "xdotool key Escape");
  EXPECT_EQ(demo.WaitForLine("result", 5000), "result 2");
  EXPECT_TRUE(demo.Wait(5000));
}

// The painted demo on screen: the background image's rim and panel, the 9-slice button's
// face, the gradient's ends and the inked pixels of the Chinese and Latin text. The
// screenshot is kept in the build folder for a look by eye.
TEST_P(SdlDemo, ScreenshotShowsThePaintedDialog) {
  const bool composited = GetParam();
  if (!Have("Xvfb") || !Have("xdotool") || (composited && !Have("xcompmgr")))
    GTEST_SKIP() << "Xvfb, xdotool or xcompmgr missing";
  XServer server(composited);
  ASSERT_TRUE(server.display) << "Xvfb did not start";
  TempDir temp;
  std::string suppressions = temp.Sub("lsan.supp");
  WriteFileBytes(suppressions, "leak:libdbus\nleak:libfontconfig\n");
  Child demo({std::string(KEYMORA_PROGRAM_DIR) + "/vexui-demo"},
             {"DISPLAY=" + server.name, "VEXUI_BACKEND=sdl", "LSAN_OPTIONS=suppressions=" + suppressions},
             true);
  ASSERT_TRUE(demo.Running());
  ASSERT_FALSE(demo.WaitForLine("ready", 10000).empty());
  ASSERT_FALSE(XRun(server.name, "xdotool search --sync --onlyvisible --name 'VexUI Demo'").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Display* x = server.display;
  XSync(x, False);
  const int width = 260, height = 300;
  XImage* image = XGetImage(x, DefaultRootWindow(x), 100, 100, width, height, AllPlanes, ZPixmap);
  ASSERT_TRUE(image);
  VexUI::Port::Surface shot(width, height);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      shot.Row(py)[px] = 0xFF000000u | (XGetPixel(image, px, py) & 0xFFFFFF);
  shot.MarkDirty();
  XDestroyImage(image);
  shot.SavePng(std::string(KEYMORA_PROGRAM_DIR) + "/tests/demo-screenshot-" +
               (composited ? "composited" : "plain") + ".png");
  auto rgb = [&](int px, int py) { return shot.GetPixel(px, py) & 0xFFFFFF; };
  EXPECT_EQ(rgb(0, 150), 0x3A7BD5u);    // the background's rim, stretched along the edge
  EXPECT_EQ(rgb(259, 299), 0x3A7BD5u);  // its corner
  EXPECT_EQ(rgb(250, 150), 0x202830u);  // its panel
  EXPECT_EQ(rgb(30, 270), 0x2E7D32u);   // the button's face, frame 0
  unsigned left = rgb(151, 270), right = rgb(238, 270);
  EXPECT_GT(left >> 16, 0xE0u);         // the gradient runs from red ...
  EXPECT_LT(left & 0xFF, 0x20u);
  EXPECT_GT(right & 0xFF, 0xE0u);       // ... to blue
  EXPECT_LT(right >> 16, 0x20u);
  // Light text pixels over the dark panel: the Chinese half and the Latin half.
  auto inked = [&](int x0, int x1) {
    int n = 0;
    for (int py = 206; py < 236; ++py)
      for (int px = x0; px < x1; ++px) {
        unsigned p = rgb(px, py);
        if ((p >> 16) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) > 0xA0) ++n;
      }
    return n;
  };
  EXPECT_GT(inked(20, 130), 30);
  EXPECT_GT(inked(130, 240), 30);
  XRun(server.name, "xdotool key Escape");
  EXPECT_EQ(demo.WaitForLine("result", 5000), "result 2");
}

// The sdl backend in this process: a frame with a transparent hole shapes the window
// without a compositor, and reaches the screen through a 32-bit visual with one.
TEST_P(SdlDemo, PresentedAlphaShapesTheWindowOrReachesTheCompositor) {
  const bool composited = GetParam();
  if (!Have("Xvfb") || (composited && !Have("xcompmgr")))
    FAIL() << "Xvfb or xcompmgr missing: run scripts/setup";
  XServer server(composited);
  ASSERT_TRUE(server.display);
  setenv("DISPLAY", server.name.c_str(), 1);
  VexUI::Port::Backend::Select("sdl");
  ASSERT_STREQ(VexUI::Port::Backend::Get().GetName(), "sdl");
  using namespace VexUI;
  WNDCLASS cls;
  cls.lpfnWndProc = Port::DefWindowProc;
  cls.lpszClassName = L"SdlShapeProbe";
  Port::RegisterClass(cls);
  HWND hwnd = Port::CreateWindowEx(0, L"SdlShapeProbe", L"shape probe", WS_POPUP | WS_VISIBLE,
                                   50, 60, 100, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(hwnd);
  Port::Surface* s = Port::GetWindowSurface(hwnd);
  ASSERT_TRUE(s);
  s->FillRect(RECT{0, 0, 100, 80}, 0xFFFF0000);
  s->FillRect(RECT{20, 20, 50, 40}, 0x00000000);  // the hole
  for (int i = 0; i < 20; ++i) {
    Port::PumpPending();
    Port::ValidateRect(hwnd, nullptr);
    Port::PresentWindow(hwnd, RECT{0, 0, 100, 80});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string id = XRun(server.name, "xdotool search --sync --name 'shape probe'");
  ASSERT_FALSE(id.empty());
  ::Window xwin = std::stoul(id);
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(server.display, xwin, &attributes));
  if (composited) {
    EXPECT_EQ(attributes.depth, 32);
    // The hole shows what lies beneath (the root's background, as outside the window), the
    // rest the window's red.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XImage* image =
        XGetImage(server.display, DefaultRootWindow(server.display), 0, 0, 200, 200, AllPlanes, ZPixmap);
    ASSERT_TRUE(image);
    unsigned long beneath = XGetPixel(image, 10, 10) & 0xFFFFFF;
    EXPECT_NE(beneath, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 55, 65) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(XGetPixel(image, 80, 90) & 0xFFFFFF, beneath);
    XDestroyImage(image);
  } else {
    EXPECT_EQ(attributes.depth, 24);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(server.display, xwin, ShapeBounding, &count, &ordering);
    auto inside = [&](int px, int py) {
      for (int i = 0; i < count; ++i)
        if (px >= rects[i].x && px < rects[i].x + rects[i].width && py >= rects[i].y &&
            py < rects[i].y + rects[i].height)
          return true;
      return false;
    };
    EXPECT_TRUE(inside(5, 5));
    EXPECT_TRUE(inside(99, 79));
    EXPECT_FALSE(inside(30, 30));
    EXPECT_TRUE(inside(50, 30));
    if (rects) XFree(rects);
  }
  Port::DestroyWindow(hwnd);
  Port::Backend::Select("headless");
}

INSTANTIATE_TEST_SUITE_P(Plain, SdlDemo, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Composited, SdlDemo, ::testing::Values(true));

}  // namespace
