// ctest-label: daemon
// One keyboard under the filter, with a fake node and clone: usages from MSC_SCAN and from
// the code table, what reaches the clone, the grab deferred while a key is down, recovery
// from dropped events, LEDs, and the clone's name.
#include "driver/inputd/KeyboardFilter.h"

#include <gtest/gtest.h>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/FilterCore.h"
#include "driver/inputd/KeyUsage.h"
#include "tests/support/InputdFakes.h"

using namespace Inputd;
using namespace InputdFakes;
using namespace FilterSocket;

namespace {

constexpr int kConnection = 7;
constexpr int kDevice = 1;

// Routes the core's pass-through to the filter and records the program's key events.
class Output : public IFilterOutput {
 public:
  KeyboardFilter* filter = nullptr;
  std::vector<std::string> program;  // "usage:down|up"
  int released = 0;
  void PassThrough(int, int code, int value) override { filter->PassThrough(code, value); }
  void Send(int, const uint8_t* frame, size_t size) override {
    Frame f;
    if (DecodeFrame(frame, size, f) && f.code == kWaitKey && f.length == kEventSize) {
      const KeyEvent e = DecodeEvent(f.payload);
      char text[16];
      std::snprintf(text, sizeof text, "%X:%s", e.keyCode, e.Pressed() ? "down" : "up");
      program.push_back(text);
    }
  }
  void Close(int) override {}
  void ReleaseVirtualKeys() override { ++released; }
};

class KeyboardFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_keyboard = m_nodes.Plug("/dev/input/event3", {BUS_USB, 0xC0DE, 0x0B01}, "Keymora KB1");
    ASSERT_TRUE(m_core.Connect(kConnection, 100, true));
    // Intercept A (usage 4) and Caps Lock (usage 0x39).
    const uint8_t table[] = {0x04, 0, 7, 0, 0x39, 0, 7, 0};
    SendFrame(kSetTable, table, sizeof table);
  }
  void SendFrame(uint32_t code, const uint8_t* payload = nullptr, size_t length = 0) {
    uint8_t frame[kMaxFrame];
    m_core.Frame(kConnection, frame, EncodeFrame(code, kOk, payload, length, frame));
  }
  // Opens the filter on the node, the way the daemon does.
  void Open() {
    m_filter = std::make_unique<KeyboardFilter>(kDevice, m_nodes.Open("/dev/input/event3"), m_nodes, m_core);
    m_out.filter = m_filter.get();
    ASSERT_TRUE(m_filter->Start());
  }
  // Everything the program has been sent, with a wait open before each read.
  std::vector<std::string> Program() {
    for (size_t before = SIZE_MAX; before != m_out.program.size();) {
      before = m_out.program.size();
      SendFrame(kWaitKey);
    }
    std::vector<std::string> out;
    out.swap(m_out.program);
    return out;
  }
  void Read() { ASSERT_TRUE(m_filter->OnReadable()); }

  FakeNodes m_nodes;
  Output m_out;
  FilterCore m_core{m_out};
  std::shared_ptr<KeyboardState> m_keyboard;
  std::unique_ptr<KeyboardFilter> m_filter;
};

using Strings = std::vector<std::string>;

TEST_F(KeyboardFilterTest, KeysGoToTheProgramOrTheCloneByTheirUsage) {
  Open();
  ASSERT_TRUE(m_filter->Grabbed());
  auto clone = m_nodes.CloneOf("/dev/input/event3");
  ASSERT_TRUE(clone);
  // A with its scan code: the program's. B: the clone's, with its MSC_SCAN in the same frame.
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_A, 4, 2);  // a repeat of an intercepted key: dropped
  m_keyboard->Key(KEY_A, 4, 0);
  m_keyboard->Key(KEY_B, 5, 1);
  m_keyboard->Key(KEY_B, 5, 2);  // the clone repeats held keys itself
  m_keyboard->Key(KEY_B, 5, 0);
  Read();
  EXPECT_EQ(Program(), (Strings{"4:down", "4:up"}));
  EXPECT_EQ(clone->Keys(), (Strings{"48:1", "48:0"}));
  {
    std::lock_guard<std::mutex> l(clone->lock);
    ASSERT_EQ(clone->frames.size(), 2u);
    const auto& f = clone->frames[0];
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].type, EV_MSC);
    EXPECT_EQ(f[0].value, 0x70005);
    EXPECT_EQ(f[2].type, EV_SYN);
  }
  // Without MSC_SCAN the code table gives the usage (Caps Lock -> 0x39); a scan of another
  // page is no keyboard-page key, whatever its code (volume up, usage 0xE9 of page 0x0C).
  m_keyboard->Key(KEY_CAPSLOCK, 0, 1);
  m_keyboard->Push({Ev(EV_MSC, MSC_SCAN, 0xC00E9), Ev(EV_KEY, KEY_VOLUMEUP, 1), Ev(EV_SYN, SYN_REPORT, 0)});
  // Other events pass unchanged.
  m_keyboard->Push({Ev(EV_REL, REL_X, 3), Ev(EV_SYN, SYN_REPORT, 0)});
  Read();
  EXPECT_EQ(Program(), (Strings{"39:down"}));
  EXPECT_EQ(clone->Keys(), (Strings{"48:1", "48:0", "115:1"}));
  std::lock_guard<std::mutex> l(clone->lock);
  EXPECT_EQ(clone->frames.back()[0].type, EV_REL);
}

TEST_F(KeyboardFilterTest, UsageTable) {
  const struct {
    int code;
    int usage;
  } cases[] = {{KEY_A, 0x04}, {KEY_0, 0x27}, {KEY_BACKSLASH, 0x31}, {KEY_F12, 0x45}, {KEY_F24, 0x73},
               {KEY_RIGHTMETA, 0xE7}, {KEY_VOLUMEUP, 0x80}, {BTN_LEFT, 0}, {KEY_MAX, 0}, {-1, 0}, {KEY_CNT, 0}};
  for (const auto& c : cases) EXPECT_EQ(UsageFromKeyCode(c.code), c.usage) << c.code;
  EXPECT_EQ(UsageFromScan(0x70004), 4);
  EXPECT_EQ(UsageFromScan(0xC00E9), 0);
  EXPECT_EQ(UsageFromScan(4), 0);
}

TEST_F(KeyboardFilterTest, GrabWaitsUntilNoKeyIsDown) {
  // B is held for the system when the daemon finds the keyboard.
  m_keyboard->Key(KEY_B, 5, 1);
  Open();
  EXPECT_FALSE(m_filter->Grabbed());
  EXPECT_FALSE(m_keyboard->grabbed);
  // A goes down while B is held: the system's, not the program's, and no grab yet.
  m_keyboard->Key(KEY_A, 4, 1);
  Read();
  EXPECT_FALSE(m_filter->Grabbed());
  m_keyboard->Key(KEY_A, 4, 0);
  m_keyboard->Key(KEY_B, 5, 0);
  Read();
  // All keys up: grabbed, and the events queued before the grab were the system's.
  EXPECT_TRUE(m_filter->Grabbed());
  EXPECT_TRUE(m_keyboard->grabbed);
  EXPECT_EQ(Program(), Strings{});
  auto clone = m_nodes.CloneOf("/dev/input/event3");
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->Keys(), Strings{});
  m_keyboard->Key(KEY_A, 4, 1);
  Read();
  EXPECT_EQ(Program(), (Strings{"4:down"}));
}

TEST_F(KeyboardFilterTest, DroppedEventsAreRecoveredFromTheKeyState) {
  Open();
  auto clone = m_nodes.CloneOf("/dev/input/event3");
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_B, 5, 1);
  Read();
  EXPECT_EQ(Program(), (Strings{"4:down"}));
  // The kernel dropped events: A and B went up and Caps Lock and C went down meanwhile. The
  // partial frame before SYN_DROPPED and everything up to the next report are void.
  {
    std::lock_guard<std::mutex> l(m_keyboard->lock);
    m_keyboard->down.reset(KEY_A);
    m_keyboard->down.reset(KEY_B);
    m_keyboard->down.set(KEY_CAPSLOCK);
    m_keyboard->down.set(KEY_C);
  }
  m_keyboard->Push({Ev(EV_KEY, KEY_D, 1), Ev(EV_SYN, SYN_DROPPED, 0), Ev(EV_KEY, KEY_E, 1),
                    Ev(EV_SYN, SYN_REPORT, 0)});
  Read();
  EXPECT_EQ(Program(), (Strings{"4:up", "39:down"}));
  EXPECT_EQ(clone->Keys(), (Strings{"48:1", "48:0", "46:1"}));
}

TEST_F(KeyboardFilterTest, LedChangesReachTheKeyboard) {
  Open();
  auto clone = m_nodes.CloneOf("/dev/input/event3");
  clone->SetLed(LED_CAPSL, 1);
  clone->SetLed(LED_NUML, 0);
  m_filter->OnCloneReadable();
  {
    std::lock_guard<std::mutex> l(m_keyboard->lock);
    EXPECT_EQ(m_keyboard->leds, (std::vector<std::pair<uint16_t, int32_t>>{{LED_CAPSL, 1}, {LED_NUML, 0}}));
  }
  // The keyboard echoes the LED state it was given; written to the clone, the echo would come
  // back as a new change and bounce between the two for ever.
  m_keyboard->Push({Ev(EV_LED, LED_CAPSL, 1), Ev(EV_SYN, SYN_REPORT, 0)});
  Read();
  std::lock_guard<std::mutex> l(clone->lock);
  EXPECT_TRUE(clone->frames.empty());
}

TEST_F(KeyboardFilterTest, RemovedKeyboardReleasesItsKeys) {
  Open();
  auto clone = m_nodes.CloneOf("/dev/input/event3");
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_B, 5, 1);
  Read();
  m_keyboard->Unplug();
  EXPECT_FALSE(m_filter->OnReadable());
  m_core.DeviceRemoved(kDevice);
  m_filter->Flush();
  EXPECT_EQ(Program(), (Strings{"4:down", "4:up"}));
  EXPECT_EQ(clone->Keys(), (Strings{"48:1", "48:0"}));
}

TEST_F(KeyboardFilterTest, CloneNameFitsTheKernelsLimit) {
  EXPECT_EQ(KeyboardFilter::CloneName("Keymora KB1"), "Keymora KB1 (pass-through)");
  const std::string longName(100, 'x');
  EXPECT_EQ(KeyboardFilter::CloneName(longName).size(), 79u);
  // A cut never splits a UTF-8 sequence ("é" is two bytes).
  std::string accented;
  for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
  const std::string name = KeyboardFilter::CloneName(accented);
  EXPECT_LE(name.size(), 79u);
  EXPECT_EQ(name.substr(0, name.size() - 15).size() % 2, 0u);
}

}  // namespace
