// ctest-label: keys
// Recording through the macro page with synthetic key messages of the platform layer (the
// virtual key, the set-1 scan code and the extended flag as the grab delivers them) and a
// clock the test moves: repeats, ignored keys, modifier and keypad names, the three delay
// modes, long pauses, and the window's hide ending the recording.
#include <gtest/gtest.h>

#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroPage.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "vexui/port/Messages.h"

namespace {

class FakeGrab : public IKeyboardGrab {
 public:
  bool Grab() override {
    held = true;
    return true;
  }
  void Release() override { held = false; }
  bool held = false;
};

class MacroRecorderTest : public ::testing::Test {
 protected:
  MacroRecorderTest() {
    keys.SetCurrentProfile(data.profile);
    MacroPage::Services s;
    s.db = &data.db;
    s.ui = &ui;
    s.keys = &keys;
    s.grab = &grab;
    s.texts = TestText;
    s.now = [this] { return now; };
    page = std::make_unique<MacroPage>(s);
    data.db.CreateMacro(L"M");
    page->LoadMacroList();
  }

  // One key message as the platform layer posts it to the window holding the grab.
  bool Key(int vk, bool down, int scanCode = 0, bool extended = false, bool sys = false) {
    VexUI::LPARAM lParam = 1 | (scanCode << 16) | (extended ? 1L << 24 : 0) | (down ? 0 : 3L << 30);
    const VexUI::UINT message = sys ? (down ? VexUI::WM_SYSKEYDOWN : VexUI::WM_SYSKEYUP)
                                    : (down ? VexUI::WM_KEYDOWN : VexUI::WM_KEYUP);
    return page->OnKeyMessage(message, static_cast<VexUI::WPARAM>(vk), lParam);
  }
  // A press and release with `gapMs` before each.
  void Tap(int vk, int gapMs) {
    now += gapMs;
    Key(vk, true);
    now += gapMs;
    Key(vk, false);
  }
  std::vector<int> Values() {
    std::vector<int> v;
    for (const RecordEntry& e : ui.events) v.push_back(e.value * 10 + e.type);
    return v;
  }
  std::vector<int> Delays() {
    std::vector<int> v;
    for (const RecordEntry& e : ui.events) v.push_back(e.delay);
    return v;
  }

  KeysDatabase data;
  FakeKeyPageUi keyUi;
  KeyAssignments keys{data.db, keyUi, TestText, {}};
  FakeMacroPageUi ui;
  FakeGrab grab;
  uint64_t now = 5000;
  std::unique_ptr<MacroPage> page;
};

TEST_F(MacroRecorderTest, EveryKeyIsSwallowedButOnlyFirstPressesAndReleasesAreRecorded) {
  EXPECT_FALSE(Key(0x41, true));  // not recording: the key is the window's
  page->StartRecording();
  EXPECT_TRUE(grab.held);
  EXPECT_FALSE(ui.pageEnabled);
  EXPECT_FALSE(ui.minimizeEnabled);
  EXPECT_TRUE(ui.shown[MacroPage::kStopRecording]);
  EXPECT_FALSE(ui.shown[MacroPage::kStartRecording]);

  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Key(0x41, true));  // held: auto-repeat
  EXPECT_TRUE(Key(0x41, false));
  EXPECT_TRUE(page->OnKeyMessage(VexUI::WM_CHAR, 'a', 1));  // its text goes nowhere either
  EXPECT_FALSE(page->OnKeyMessage(VexUI::WM_MOUSEMOVE, 0, 0));  // the window's own business
  for (int vk : {0xAD, 0xAE, 0xAF, 0xA6, 0xB4, 0xB6, 0xB7}) {  // mute, volume, browser, mail, launch
    EXPECT_TRUE(Key(vk, true));
    EXPECT_TRUE(Key(vk, false));
  }
  EXPECT_TRUE(Key(0xB5, true));  // 181 is recorded
  EXPECT_TRUE(Key(0x10, true, 0x2A));  // Shift comes as 16 and is stored as left Shift
  EXPECT_TRUE(Key(0x12, true, 0x38, false, true));  // Alt as a system key
  EXPECT_TRUE(Key(0x12, false, 0x38, false, true));
  EXPECT_TRUE(Key(0, true));  // no virtual key: swallowed, not recorded

  EXPECT_EQ(Values(), (std::vector<int>{0x41 * 10 + 2, 0x41 * 10 + 3, 181 * 10 + 2, 160 * 10 + 2, 164 * 10 + 2,
                                        164 * 10 + 3}));
  EXPECT_EQ(ui.events.at(2).text, L"Multimedia");

  page->StopRecording();
  EXPECT_FALSE(grab.held);
  EXPECT_TRUE(ui.pageEnabled);
  EXPECT_TRUE(ui.minimizeEnabled);
  EXPECT_FALSE(Key(0x42, true));
}

TEST_F(MacroRecorderTest, KeypadKeysAreNamedAsWithNumLockOn) {
  page->StartRecording();
  struct Case {
    int vk;
    int scanCode;
    bool extended;
    int recorded;
  } cases[] = {
      {0x24, 71, false, 103},  // keypad 7 with Num Lock off reports Home
      {0x26, 72, false, 104}, {0x21, 73, false, 105}, {0x25, 75, false, 100}, {0x0C, 76, false, 101},
      {0x27, 77, false, 102}, {0x23, 79, false, 97},  {0x28, 80, false, 98},  {0x22, 81, false, 99},
      {0x2D, 82, false, 96},  {0x2E, 83, false, 110},
      {0x0D, 28, true, 108},   // keypad Enter
      {0x24, 71, true, 0x24},  // the Home key of the navigation block stays Home
      {0x0D, 28, false, 0x0D},
  };
  for (const Case& c : cases) {
    ui.events.clear();
    Key(c.vk, true, c.scanCode, c.extended);
    Key(c.vk, false, c.scanCode, c.extended);
    ASSERT_EQ(ui.events.size(), 2u) << c.vk;
    EXPECT_EQ(ui.events[0].value, c.recorded) << c.scanCode;
    EXPECT_EQ(ui.events[1].value, c.recorded) << c.scanCode;
  }
}

TEST_F(MacroRecorderTest, DelayModesFillTheDelayOfTheEventBefore) {
  struct Case {
    int radio;
    std::wstring fixed;
    std::vector<int> first;    // the delays after the first recording
    std::vector<int> resumed;  // ... and after a second one that appends
  } cases[] = {
      {MacroPage::kDelayRealTime, L"", {200, 31000, 31000, 1, 0}, {200, 31000, 31000, 1, 0, 70, 0}},
      {MacroPage::kDelayNone, L"", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}},
      {MacroPage::kDelayFixed, L"25", {25, 25, 25, 25, 0}, {25, 25, 25, 25, 25, 25, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    data.db.ReplaceMacroRecords(ui.MacroIdAt(0), {});
    page->LoadMacroList();
    ui.SetChecked(c.radio, CheckState::Checked);
    ui.SetControlText(MacroPage::kFixedDelay, c.fixed);
    page->StartRecording();
    now += 7;
    Key(0x41, true);
    now += 100;
    Key(0x41, true);  // auto-repeat: no event, no time taken
    now += 100;
    Key(0x41, false);
    now += 40000;  // a long pause is recorded as 31 s
    Key(0x42, true);
    now -= 50;  // so is a clock that went back
    Key(0x42, false);
    now += 1;
    Key(0x43, true);
    page->StopRecording();
    EXPECT_EQ(Delays(), c.first) << "first";
    // Recording again appends. The event that was last gets the fixed delay from the first
    // new event; in real time the first new event has no predecessor to measure from.
    page->StartRecording();
    now += 70;
    Key(0x43, false);
    now += 70;
    Key(0x44, true);
    page->StopRecording();
    EXPECT_EQ(Delays(), c.resumed) << "resumed";
  }
}

TEST_F(MacroRecorderTest, HidingTheWindowStopsAndSaves) {
  page->StartRecording();
  Tap(0x41, 20);
  page->OnWindowHidden();
  EXPECT_FALSE(page->IsRecording());
  EXPECT_FALSE(grab.held);
  EXPECT_TRUE(ui.shown[MacroPage::kStartRecording]);
  std::vector<MacroRecord> stored;
  data.db.GetMacroRecords(ui.MacroIdAt(0), stored);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(std::tie(stored[0].type, stored[0].value, stored[0].delay_time), std::make_tuple(2, 0x41, 20));
  EXPECT_EQ(std::tie(stored[1].type, stored[1].record_index), std::make_tuple(3, 1));
  EXPECT_FALSE(Key(0x41, true));
}

}  // namespace
