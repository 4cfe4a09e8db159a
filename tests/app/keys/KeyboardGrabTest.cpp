// ctest-label: keys
// The main window's keyboard grab on the headless backend: while a window holds it, key
// events and their text go to that window whatever has the focus, with the set-1 scan code
// and extended flag the recorder reads; hiding or minimising the window ends the grab.
#include <gtest/gtest.h>

#include "app/keys/KeyAssignments.h"
#include "app/keys/KeyboardGrab.h"
#include "app/keys/MacroPage.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "tests/support/PortRecorder.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;

namespace {

// Sent with scan code 0x47, and both values must come back unchanged in the recorder's WM_KEYDOWN.
constexpr UINT kNumpad7 = 0x67;

class KeyboardGrabTest : public ::testing::Test {
 protected:
  // Two top-level windows side by side with focus on `other`; the pump and Clear leave no setup
  // messages, so each test starts with the grabbing window unfocused and nothing recorded.
  void SetUp() override {
    PortRecorder::UseHeadless();
    recorder = PortRecorder::CreateTop(0, 0, 200, 100);
    other = PortRecorder::CreateTop(300, 0, 200, 100);
    Port::SetFocus(other);
    Port::PumpPending();
    PortRecorder::Clear();
  }
  void TearDown() override {
    // Cleared first because the second test's handler captures that test's locals by reference,
    // and the destroy and pump below would otherwise still call it.
    PortRecorder::s_handler = nullptr;
    Port::DestroyWindow(recorder);
    Port::DestroyWindow(other);
    Port::PumpPending();
  }
  // The key and character messages each window got since the last call.
  std::vector<RecordedMessage> Keys() {
    // Posted input reaches the windows only when pumped, so pumping must come before filtering.
    Port::PumpPending();
    return PortRecorder::Filter({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR});
  }

  HWND recorder = nullptr;
  HWND other = nullptr;
};

TEST_F(KeyboardGrabTest, TheGrabbingWindowGetsEveryKeyUntilItIsHidden) {
  KeyboardGrab grab(recorder);
  ASSERT_TRUE(grab.Grab());
  EXPECT_EQ(Port::GetKeyboardGrab(), recorder);
  // Every key goes to the focused `other` window with an explicit scan code; the loop below
  // expects each resulting message on `recorder`.
  Port::Input::Key(other, kNumpad7, true, false, 0x47);
  Port::Input::Key(other, VK_RETURN, true, false, 0x11C);  // keypad Enter
  Port::Input::Text(other, "7");
  std::vector<RecordedMessage> got = Keys();
  std::vector<RecordedMessage> downs;
  int characters = 0;
  for (const RecordedMessage& m : got) {
    EXPECT_EQ(m.hwnd, recorder);
    if (m.message == WM_KEYDOWN) downs.push_back(m);
    characters += m.message == WM_CHAR;
  }
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].wParam, WPARAM{kNumpad7});
  // Bits 16–23 of lParam carry the scan code and bit 24 the extended flag, so the 0x1FF mask gives
  // 0x47 here and 0x11C (0x1C plus the extended bit) for keypad Enter.
  EXPECT_EQ((downs[0].lParam >> 16) & 0x1FF, 0x47);  // scan code, not extended
  EXPECT_EQ((downs[1].lParam >> 16) & 0x1FF, 0x11C);
  // At least one: only the character of the Text call is required, and the exact count is not
  // pinned down.
  EXPECT_GE(characters, 1);

  // Each way of leaving the screen starts from a fresh grab, so SW_MINIMIZE cannot pass just
  // because SW_HIDE had already released it.
  for (int how : {SW_HIDE, SW_MINIMIZE}) {
    Port::ShowWindow(recorder, SW_SHOW);
    ASSERT_TRUE(grab.Grab());
    Port::ShowWindow(recorder, how);
    EXPECT_EQ(Port::GetKeyboardGrab(), nullptr) << how;
  }
  Port::ShowWindow(recorder, SW_SHOW);
  Port::SetFocus(other);
  // Drains the messages from the show and focus change, so only the 'A' key's messages are
  // checked.
  Keys();
  Port::Input::Key(other, 'A', true);
  got = Keys();
  // Without this the loop below would pass with no messages at all.
  ASSERT_FALSE(got.empty());
  for (const RecordedMessage& m : got) EXPECT_EQ(m.hwnd, other);
}

TEST_F(KeyboardGrabTest, KeysReachTheRecorderThroughTheWindow) {
  KeysDatabase data;
  FakeKeyPageUi keyUi;
  KeyAssignments keys(data.db, keyUi, TestText, {});
  FakeMacroPageUi ui;
  KeyboardGrab grab(recorder);
  MacroPage::Services s;
  s.db = &data.db;
  s.ui = &ui;
  s.keys = &keys;
  s.grab = &grab;
  s.texts = TestText;
  s.now = [] { return uint64_t{1}; };
  MacroPage page(s);
  data.db.CreateMacro(L"M");
  page.LoadMacroList();
  // Only messages for `recorder` that the page takes are marked handled with result 0; anything
  // else returns false and gets default handling.
  PortRecorder::s_handler = [&](const RecordedMessage& m, LRESULT& result) {
    if (m.hwnd != recorder || !page.OnKeyMessage(m.message, m.wParam, m.lParam)) return false;
    result = 0;
    return true;
  };
  page.StartRecording();
  // All four keys go to the unfocused window, so the page sees them only through the grab.
  Port::Input::Key(other, VK_LSHIFT, true, false, 0x2A);
  Port::Input::Key(other, kNumpad7, true, false, 0x47);
  Port::Input::Key(other, kNumpad7, false, false, 0x47);
  Port::Input::Key(other, VK_LSHIFT, false, false, 0x2A);
  Port::PumpPending();
  // Hiding the window ends the recording, drops the grab and stores the events, all checked below.
  page.OnWindowHidden();
  EXPECT_EQ(Port::GetKeyboardGrab(), nullptr);
  std::vector<int> values;
  for (const RecordEntry& e : ui.events) values.push_back(e.value);
  // VK_LSHIFT arrives as 160 and kNumpad7 as 103 (0x67), each once for the press and once for the
  // release.
  EXPECT_EQ(values, (std::vector<int>{160, 103, 103, 160}));
  std::vector<MacroRecord> stored;
  data.db.GetMacroRecords(ui.MacroIdAt(0), stored);
  EXPECT_EQ(stored.size(), 4u);
}

}  // namespace
