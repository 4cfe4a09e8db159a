// ctest-label: keys
// Recording under an X server of the test's own with the sdl backend. The test program runs
// itself as a child that shows a dialog, records through the macro page behind the
// dialog's keyboard grab and prints each recorded event; xdotool types while another X
// client (a window of the test) has the input focus. While recording, the keys become
// events and the other client sees none of them; after the stop it gets them again.
#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/keys/KeyAssignments.h"
#include "app/keys/KeyboardGrab.h"
#include "app/keys/MacroPage.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "tests/support/DemoSession.h"
#include "vexui/core/MDialog.h"
#include "vexui/port/Window.h"

namespace {

constexpr const char* kChildVariable = "KEYMORA_RECORDING_X_CHILD";
constexpr VexUI::UINT kStartMessage = VexUI::WM_USER + 101;
constexpr VexUI::UINT kStopMessage = VexUI::WM_USER + 102;
constexpr int kEventsToRecord = 8;

// The event list prints what it gets, and asks for the stop after eight events.
class PrintingPageUi : public FakeMacroPageUi {
 public:
  void AddEvent(const RecordEntry& entry) override {
    FakeMacroPageUi::AddEvent(entry);
    std::printf("event %d %d\n", entry.value, entry.type);
    std::fflush(stdout);
    if (static_cast<int>(events.size()) == kEventsToRecord) VexUI::Port::PostMessage(window, kStopMessage, 0, 0);
  }
  VexUI::HWND window = nullptr;
};

// The main window's part in recording: key messages go to the page before anything else
// (controls, Tab order, the default procedure), and a hide ends the recording.
class RecordingDialog : public VexUI::MDialog {
 public:
  explicit RecordingDialog(MacroPage*& page) : m_page(page) {}
  int PreTranslateMessage(VexUI::MSG* msg) override {
    const bool keyboard = msg->message >= VexUI::WM_KEYDOWN && msg->message <= VexUI::WM_KEYDOWN + 9;
    if (keyboard && m_page && m_page->OnKeyMessage(msg->message, msg->wParam, msg->lParam)) return 1;
    return MDialog::PreTranslateMessage(msg);
  }
  VexUI::LRESULT OnWindowMessage(VexUI::UINT msg, VexUI::WPARAM wParam, VexUI::LPARAM lParam) override {
    if (msg == VexUI::WM_SHOWWINDOW && wParam) SetTimer(1, 300);
    if (msg == VexUI::WM_TIMER && wParam == 1 && !m_started) {
      m_started = true;
      KillTimer(1);
      VexUI::Port::PostMessage(m_hWnd, kStartMessage, 0, 0);
    }
    if (msg == VexUI::WM_SHOWWINDOW && !wParam && m_page) m_page->OnWindowHidden();
    if (msg == kStartMessage && m_page) {
      m_page->StartRecording();
      std::printf("recording %d\n", VexUI::Port::GetKeyboardGrab() == m_hWnd ? 1 : 0);
      std::fflush(stdout);
      return 0;
    }
    if (msg == kStopMessage && m_page) {
      m_page->StopRecording();
      std::printf("stopped\n");
      std::fflush(stdout);
      return 0;
    }
    return MDialog::OnWindowMessage(msg, wParam, lParam);
  }

 private:
  MacroPage*& m_page;
  bool m_started = false;
};

int RunChild() {
  KeysDatabase data;
  data.db.CreateMacro(L"M");
  FakeKeyPageUi keyUi;
  KeyAssignments keys(data.db, keyUi, TestText, {});
  PrintingPageUi ui;
  MacroPage* page = nullptr;
  RecordingDialog dialog(page);
  if (!dialog.Create(nullptr, L"Recording", VexUI::WS_POPUP, 0, VexUI::CRect(50, 50, 250, 150))) return 1;
  ui.window = dialog.GetSafeHwnd();
  KeyboardGrab grab(dialog.GetSafeHwnd());
  MacroPage::Services s;
  s.db = &data.db;
  s.ui = &ui;
  s.keys = &keys;
  s.grab = &grab;
  s.texts = TestText;
  s.now = [] {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  };
  MacroPage macroPage(s);
  macroPage.LoadMacroList();
  page = &macroPage;
  dialog.ShowModal(VexUI::SW_SHOW);
  page = nullptr;
  return 0;
}

// KeyPress events the test's own window got, waiting at most `waitMs` for the first.
int KeyPresses(Display* display, Window window, int waitMs) {
  int presses = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  do {
    XSync(display, False);
    XEvent event;
    while (XCheckWindowEvent(display, window, KeyPressMask, &event)) ++presses;
    if (presses) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return presses;
}

TEST(KeyRecordingXTest, GrabbedKeysBecomeEventsAndReachNoOtherClient) {
  if (!HaveProgram("xdotool") || !HaveProgram("Xvfb")) GTEST_SKIP() << "xdotool and Xvfb are needed";
  TestXServer server(false);
  Display* display = server.GetDisplay();
  ASSERT_NE(display, nullptr);
  const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 400, 300, 100, 100, 0, 0, 0);
  XSelectInput(display, other, KeyPressMask | KeyReleaseMask);
  XMapWindow(display, other);
  XSync(display, False);

  DemoProcess child({"/proc/self/exe"},
                    {"DISPLAY=" + server.Name(), "VEXUI_BACKEND=sdl", std::string(kChildVariable) + "=1"}, true);
  ASSERT_EQ(child.WaitForLine("recording", 15000), "recording 1") << child.AllLines();
  XSetInputFocus(display, other, RevertToParent, CurrentTime);
  XSync(display, False);

  // Home and keypad 7 (Num Lock off), Enter and keypad Enter differ only by their keys'
  // places: the scan codes and extended flags tell them apart.
  XRun(server.Name(), "xdotool key a Home KP_Home KP_Enter");
  EXPECT_EQ(child.WaitForLine("stopped", 5000), "stopped") << child.AllLines();
  std::vector<std::string> events;
  for (const std::string& line : child.Lines())
    if (line.rfind("event ", 0) == 0) events.push_back(line);
  EXPECT_EQ(events, (std::vector<std::string>{"event 65 2", "event 65 3", "event 36 2", "event 36 3", "event 103 2",
                                              "event 103 3", "event 108 2", "event 108 3"}));
  EXPECT_EQ(KeyPresses(display, other, 300), 0);

  // After the stop the keyboard is the other client's again.
  XSetInputFocus(display, other, RevertToParent, CurrentTime);
  XSync(display, False);
  XRun(server.Name(), "xdotool key c");
  EXPECT_GE(KeyPresses(display, other, 3000), 1);
  EXPECT_EQ(child.WaitForLine("event", 300), "");
  child.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv(kChildVariable)) return RunChild();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
