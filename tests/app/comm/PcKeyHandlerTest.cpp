// ctest-label: filter
// Key functions on the PC: the filter's table, the monitor, and the packets that reach the
// virtual device for remaps, media keys, mouse buttons, shortcuts and macros.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/comm/FilterMonitor.h"
#include "app/comm/PcKeyHandler.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedFilter.h"
#include "app/comm/sim/SimulatedVirtualDevice.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/support/ChildProcess.h"

namespace {

using Packet = std::vector<uint8_t>;

// A packet as the virtual device gets it: the given leading bytes, zero to 64.
Packet P(std::initializer_list<uint8_t> head) {
  Packet p(head);
  p.resize(64, 0);
  return p;
}

// The keyboard report with the given usages held: 05 01 00 <bitmap>.
Packet KeyboardReport(std::initializer_list<int> usages) {
  Packet p = P({0x05, 0x01, 0x00});
  for (int u : usages) p[3 + u / 8] |= static_cast<uint8_t>(1 << (u % 8));
  return p;
}

const std::vector<Packet> kReleaseAll = {P({0x05, 0x01}), P({0x05, 0x02}), P({0x05, 0x03}), P({0x05, 0x04})};

KeyMacroData Assign(int keyCode, int type, int value) {
  KeyMacroData k;
  k.key_code = keyCode;
  k.macro_type = type;
  k.macro_value = value;
  return k;
}

class FakeSource : public IKeyAssignmentSource {
 public:
  std::vector<KeyMacroData> assignments;
  MacroTable macros;
  std::vector<KeyMacroData> CurrentAssignments() override { return assignments; }
  bool ReadMacro(int id, MacroContent& m) override {
    const auto it = macros.find(id);
    if (it == macros.end()) return false;
    m = it->second;
    return true;
  }
};

class PcKeyHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_vhid.EnsureVirtualDevice());
    ASSERT_TRUE(m_handler.OpenFilter());
    m_device->ClearPackets();
  }

  // Applies `assignments` and clears what the apply sent.
  void Apply(std::vector<KeyMacroData> assignments) {
    m_source.assignments = std::move(assignments);
    m_handler.ApplyKeyAssignments();
    m_device->ClearPackets();
    ASSERT_TRUE(WaitUntil(2000, [&] { return m_filter.WaitOpen(); }));
  }

  // Presses or releases a key on the keyboard and waits until the virtual device has
  // `packets` packets in all.
  void Key(int code, bool pressed, size_t packets) {
    EXPECT_TRUE(m_filter.KeyEvent(code, pressed));
    EXPECT_TRUE(WaitUntil(2000, [&] { return m_device->Packets().size() >= packets; })) << m_device->Packets().size();
  }

  std::shared_ptr<SimulatedVirtualDevice> m_device = SimulatedVirtualDevice::Create();
  VHidev m_vhid{m_device};
  SimulatedFilter m_filter;
  FilterMonitor m_monitor{[this] { return m_filter.Connect(); }};
  RecordingSleeper m_sleeper;
  FakeSource m_source;
  std::mutex m_queueLock;
  std::vector<int> m_queued;
  PcKeyHandler m_handler{m_vhid, m_monitor, m_sleeper, m_source, [this](int id) {
                           std::lock_guard<std::mutex> lock(m_queueLock);
                           m_queued.push_back(id);
                         }};
};

}  // namespace

TEST(PcKeyHandlerTable, EntriesAndLimit) {
  // Each entry: key code (little-endian), usage page 7, flags 02; the rest zero.
  const auto table = PcKeyHandler::BuildKeyTable({Assign(0x3A, 2, 4), Assign(0x104, 1, 0)});
  ASSERT_EQ(table.size(), 1024u);
  EXPECT_EQ(Packet(table.begin(), table.begin() + 12),
            (Packet{0x3A, 0x00, 0x07, 0x02, 0x04, 0x01, 0x07, 0x02, 0x00, 0x00, 0x00, 0x00}));
  std::vector<KeyMacroData> many;
  for (int i = 0; i < 300; ++i) many.push_back(Assign(i + 1, 1, 0));
  const auto full = PcKeyHandler::BuildKeyTable(many);
  EXPECT_EQ(full.size(), 1024u);
  EXPECT_EQ(full[1020], 0);  // entry 255 holds key 256 (low byte 0), entry 256 does not exist
  EXPECT_EQ(full[1021], 1);
}

TEST_F(PcKeyHandlerTest, RemapToLetterAndMediaKey) {
  Apply({Assign(0x3A, 2, 4), Assign(0x3B, 2, 234), Assign(0x3C, 2, 250)});
  EXPECT_EQ(m_filter.Table(), (std::set<int>{0x3A, 0x3B, 0x3C}));
  Key(0x3A, true, 1);
  Key(0x3A, false, 2);
  Key(0x3B, true, 3);
  Key(0x3B, false, 4);
  EXPECT_EQ(m_device->Packets(), (std::vector<Packet>{
                                     P({0x05, 0x01, 0x00, 0x10}),  // A held: bit 4 of byte 1
                                     P({0x05, 0x01, 0x00, 0x00}),  // released
                                     P({0x05, 0x03, 0xE9, 0x00}),  // volume up
                                     P({0x05, 0x03, 0x00, 0x00}),
                                 }));
  // 250 and above do nothing, but the key stays held back.
  EXPECT_TRUE(m_filter.KeyEvent(0x3C, true));
  // A key without an assignment passes through.
  EXPECT_FALSE(m_filter.KeyEvent(0x04, true));
  EXPECT_EQ(m_filter.PassedThrough(), 1);
}

TEST_F(PcKeyHandlerTest, MouseButtons) {
  // Value 1 left (bit 0), 2 middle (bit 2), 3 right (bit 1), 7 bit 4, 8 bit 3; 9 nothing.
  const std::pair<int, uint8_t> cases[] = {{1, 0x01}, {2, 0x04}, {3, 0x02}, {7, 0x10}, {8, 0x08}};
  std::vector<KeyMacroData> a;
  for (const auto& [value, bits] : cases) a.push_back(Assign(0x1E + value, 5, value));
  a.push_back(Assign(0x30, 5, 9));
  Apply(a);
  size_t packets = 0;
  for (const auto& [value, bits] : cases) {
    Key(0x1E + value, true, ++packets);
    EXPECT_EQ(m_device->Packets().back(), P({0x05, 0x02, bits})) << value;
    Key(0x1E + value, false, ++packets);
    EXPECT_EQ(m_device->Packets().back(), P({0x05, 0x02, 0x00}));
  }
  EXPECT_TRUE(m_filter.KeyEvent(0x30, true));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(m_device->Packets().size(), packets);
}

TEST_F(PcKeyHandlerTest, ReleaseAllKeysIsFourPackets) {
  m_vhid.ReleaseAllKeys();
  EXPECT_EQ(m_device->Packets(), kReleaseAll);
}

TEST_F(PcKeyHandlerTest, ShortcutPlaysWithTenMillisecondSteps) {
  Apply({Assign(0x3A, 7, 1), Assign(0x3B, 7, 13)});
  m_sleeper.Clear();
  Key(0x3A, true, 8);
  std::vector<Packet> expected = {KeyboardReport({0xE0}), KeyboardReport({0xE0, 0x04}), KeyboardReport({0xE0}),
                                  KeyboardReport({})};
  expected.insert(expected.end(), kReleaseAll.begin(), kReleaseAll.end());
  EXPECT_EQ(m_device->Packets(), expected);  // Ctrl+A: Ctrl, A down, then up in reverse
  EXPECT_EQ(m_sleeper.TakePauses(), (std::vector<int>{10, 10, 10}));
  // The release plays nothing.
  EXPECT_TRUE(m_filter.KeyEvent(0x3A, false));
  m_device->ClearPackets();
  Key(0x3B, true, 10);  // shortcut 13: Alt+Space, then X
  EXPECT_EQ(m_device->Packets()[2], KeyboardReport({0xE2, 0x2C, 0x1B}));
  EXPECT_EQ(m_sleeper.TakePauses(), (std::vector<int>(5, 10)));
}

TEST_F(PcKeyHandlerTest, MacroKeyQueuesAndPlaysInOrder) {
  Apply({Assign(0x3A, 3, 7)});
  // Two quick presses queue the macro twice, in order.
  for (int i = 0; i < 2; ++i) {
    m_filter.KeyEvent(0x3A, true);
    m_filter.KeyEvent(0x3A, false);
  }
  EXPECT_TRUE(WaitUntil(2000, [&] {
    std::lock_guard<std::mutex> lock(m_queueLock);
    return m_queued.size() == 2;
  }));
  EXPECT_EQ(m_queued, (std::vector<int>{7, 7}));
  EXPECT_TRUE(m_device->Packets().empty());

  // B down 20 ms, B up 0 ms (at least 5), volume up as a consumer usage; played twice.
  MacroContent macro;
  macro.playTimes = 2;
  macro.records = {{0, 7, 2, 0, 'B', 20, L""}, {0, 7, 3, 1, 'B', 0, L""}, {0, 7, 2, 2, 175, 1, L""},
                   {0, 7, 3, 3, 175, 1, L""}};
  m_source.macros[7] = macro;
  m_sleeper.Clear();
  m_handler.PlayMacro(7);
  std::vector<Packet> once = {KeyboardReport({5}), KeyboardReport({}), P({0x05, 0x03, 0xE9}), P({0x05, 0x03})};
  std::vector<Packet> expected = kReleaseAll;
  for (int i = 0; i < 2; ++i) {
    expected.insert(expected.end(), once.begin(), once.end());
    expected.insert(expected.end(), kReleaseAll.begin(), kReleaseAll.end());
  }
  EXPECT_EQ(m_device->Packets(), expected);
  EXPECT_EQ(m_sleeper.TakePauses(), (std::vector<int>{20, 5, 5, 5, 20, 5, 5, 5}));
}

TEST_F(PcKeyHandlerTest, MacroPlaybackLimits) {
  MacroContent macro;
  macro.playTimes = 500;
  macro.records = {{0, 1, 2, 0, 'A', 100000, L""}, {0, 1, 2, 1, 100000, 7, L""}, {0, 1, 3, 2, 'A', -5, L""}};
  m_source.macros[1] = macro;
  m_handler.PlayMacro(1);
  const auto pauses = m_sleeper.TakePauses();
  ASSERT_EQ(pauses.size(), 99u * 3);  // the play count is capped at 99
  EXPECT_EQ(pauses[0], 31000);        // delays are capped at 31 s
  EXPECT_EQ(pauses[2], 5);            // and raised to at least 5 ms
  // The record whose value has no key code injects nothing: two key packets per round.
  EXPECT_EQ(m_device->Packets().size(), 4u + 99u * (2 + 4));
  m_device->ClearPackets();
  m_handler.PlayMacro(2);  // no such macro: only the release
  EXPECT_EQ(m_device->Packets(), kReleaseAll);
}

TEST_F(PcKeyHandlerTest, ProfileWithoutAssignmentsAndTheLimitOf256) {
  Apply({Assign(0x3A, 1, 0)});
  // A disabled key is held back and injects nothing.
  EXPECT_TRUE(m_filter.KeyEvent(0x3A, true));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(m_device->Packets().empty());
  m_filter.KeyEvent(0x3A, false);
  Apply({});
  EXPECT_TRUE(m_filter.Table().empty());
  EXPECT_FALSE(m_filter.KeyEvent(0x3A, true));
  std::vector<KeyMacroData> many;
  for (int i = 0; i < 300; ++i) many.push_back(Assign(i + 1, 1, 0));
  Apply(many);
  EXPECT_EQ(m_filter.Table().size(), 256u);
  EXPECT_EQ(*m_filter.Table().rbegin(), 256);
}

TEST_F(PcKeyHandlerTest, BurstOfThousandPairsIsDeliveredWhole) {
  Apply({Assign(0x3A, 2, 4), Assign(0x3B, 2, 5)});
  for (int i = 0; i < 1000; ++i) {
    const int key = i % 2 ? 0x3B : 0x3A;
    m_filter.KeyEvent(key, true);
    m_filter.KeyEvent(key, false);
    // The filter's queue is bounded; a real keyboard does not outrun the program by more.
    if (i % 100 == 99) WaitUntil(5000, [&] { return m_device->Packets().size() >= static_cast<size_t>(2 * (i + 1)); });
  }
  EXPECT_TRUE(WaitUntil(5000, [&] { return m_device->Packets().size() == 2000; })) << m_device->Packets().size();
  EXPECT_EQ(m_device->HeldKeyCount(), 0);
  EXPECT_FALSE(m_vhid.AnythingHeld());
}

TEST_F(PcKeyHandlerTest, AWriteToAStaleDeviceGoesToTheNewOne) {
  Apply({Assign(0x3A, 2, 4)});
  m_device->SetPresent(false);
  m_device->SetPresent(true);  // a daemon restart: the old handle is dead
  Key(0x3A, true, 1);          // the device is reopened at once and the press is not lost
  EXPECT_TRUE(m_device->KeyHeld(4));
  // Without a device the write fails and nothing stays open.
  m_device->SetPresent(false);
  m_filter.KeyEvent(0x3A, false);
  EXPECT_TRUE(WaitUntil(2000, [&] { return !m_vhid.IsOpen(); }));
  m_device->SetPresent(true);
  Key(0x3A, true, 2);
}

TEST_F(PcKeyHandlerTest, ConcurrentApplyStopAndPlayback) {
  Apply({Assign(0x3A, 2, 4)});
  MacroContent macro;
  macro.playTimes = 3;
  macro.records = {{0, 1, 2, 0, 'C', 1, L""}, {0, 1, 3, 1, 'C', 1, L""}};
  m_source.macros[1] = macro;
  std::atomic<bool> done{false};
  std::thread presser([&] {
    while (!done) {
      m_filter.KeyEvent(0x3A, true);
      m_filter.KeyEvent(0x3A, false);
      std::this_thread::yield();
    }
  });
  std::thread worker([&] {
    for (int i = 0; i < 30; ++i) m_handler.PlayMacro(1);
  });
  for (int i = 0; i < 20; ++i) {
    std::thread a([&] { m_handler.ApplyKeyAssignments(); });
    std::thread b([&] { m_handler.StopMonitor(); });
    a.join();
    b.join();
  }
  worker.join();
  done = true;
  presser.join();
  m_handler.Shutdown();
  // Every packet was whole (the device refuses anything else) and nothing stays held.
  for (const Packet& p : m_device->Packets()) ASSERT_EQ(p.size(), 64u);
  EXPECT_EQ(m_device->HeldKeyCount(), 0);
  EXPECT_TRUE(m_filter.Table().empty());
}
