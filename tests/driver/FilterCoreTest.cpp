// ctest-label: daemon
// The key filter's logic with a recording output: frames, table semantics, routing across
// table changes, repeats, the queue, waits and the session rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/FilterCore.h"

using namespace FilterSocket;
using Inputd::FilterCore;

namespace {

// Records the core's output as text lines.
class Recorder : public Inputd::IFilterOutput {
 public:
  std::vector<std::string> lines;
  void PassThrough(int device, int usage, int value) override {
    lines.push_back("pass " + std::to_string(device) + " " + Hex(usage) + " " + std::to_string(value));
  }
  void Send(int connection, const uint8_t* frame, size_t size) override {
    Frame f;
    if (!DecodeFrame(frame, size, f)) {
      lines.push_back("bad frame");
      return;
    }
    std::string line = "reply " + std::to_string(connection) + " " + Hex(f.code) + " " + std::to_string(f.status);
    if (f.length == kEventSize) {
      const KeyEvent e = DecodeEvent(f.payload);
      line += std::string(" key ") + Hex(e.keyCode) + (e.Pressed() ? " down" : " up");
    }
    lines.push_back(line);
  }
  void Close(int connection) override { lines.push_back("close " + std::to_string(connection)); }
  void ReleaseVirtualKeys() override { lines.push_back("release all"); }
  void InterceptionSuspended(bool suspended) override { lines.push_back(suspended ? "suspended" : "resumed"); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
  static std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
  }
};

std::vector<uint8_t> FrameOf(uint32_t code, std::vector<uint8_t> payload = {}, uint32_t status = kOk) {
  std::vector<uint8_t> f(kMaxFrame);
  f.resize(EncodeFrame(code, status, payload.data(), payload.size(), f.data()));
  return f;
}

// Table entries: usage (LE), page, flags.
std::vector<uint8_t> TableOf(std::initializer_list<std::pair<int, int>> entries) {
  std::vector<uint8_t> t;
  for (const auto& [usage, page] : entries) {
    t.push_back(static_cast<uint8_t>(usage));
    t.push_back(static_cast<uint8_t>(usage >> 8));
    t.push_back(static_cast<uint8_t>(page));
    t.push_back(0x02);
  }
  return t;
}

class FilterCoreTest : public ::testing::Test {
 protected:
  void Send(int conn, const std::vector<uint8_t>& f) { m_core.Frame(conn, f.data(), f.size()); }
  void SetTable(std::initializer_list<std::pair<int, int>> entries) {
    Send(1, FrameOf(kSetTable, TableOf(entries)));
    m_out.Take();
  }
  Recorder m_out;
  FilterCore m_core{m_out};
};

// A session whose queue is full of A presses, with time standing at `now`.
class HungProgramTest : public FilterCoreTest {
 protected:
  void SetUp() override {
    m_core.SetClock([this] { return m_now; });
    ASSERT_TRUE(m_core.Connect(1, 100, true));
    SetTable({{4, 7}, {5, 7}});
    for (size_t i = 0; i < FilterCore::kQueueLimit; ++i) {
      m_core.Key(0, 4, 4, 1);
      m_core.Key(0, 4, 4, 0);
    }
    m_out.Take();
  }
  int64_t m_now = 1000;
};

}  // namespace

TEST_F(FilterCoreTest, FramesByCodeSizeAndShape) {
  struct Case {
    const char* name;
    std::vector<uint8_t> frame;
    const char* result;  // the recorded line
  } cases[] = {
      {"table", FrameOf(kSetTable, TableOf({{4, 7}})), "reply 1 22A000 0"},
      {"empty table", FrameOf(kSetTable), "reply 1 22A000 0"},
      {"256 zero bytes", FrameOf(kSetTable, std::vector<uint8_t>(256, 0)), "reply 1 22A000 0"},
      {"prepare", FrameOf(kPrepare), "reply 1 226008 0"},
      {"start", FrameOf(kStart), "reply 1 22600C 0"},
      {"table not a multiple of 4", FrameOf(kSetTable, {1, 2, 3}), "close 1"},
      {"prepare with data", FrameOf(kPrepare, {1}), "close 1"},
      {"wait with data", FrameOf(kWaitKey, {1}), "close 1"},
      {"unknown code", FrameOf(0x220000), "close 1"},
      {"status set on a request", FrameOf(kStart, {}, kCancelled), "close 1"},
      {"short", std::vector<uint8_t>(10, 0), "close 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder out;
    FilterCore core(out);
    ASSERT_TRUE(core.Connect(1, 100, true));
    core.Frame(1, c.frame.data(), c.frame.size());
    ASSERT_FALSE(out.lines.empty());
    EXPECT_EQ(out.lines.back(), c.result);  // a rejected session also releases its keys first
  }
}

TEST_F(FilterCoreTest, TableSemantics) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  // Entries of another usage page and zero entries are ignored; a later table replaces it.
  SetTable({{4, 7}, {5, 12}, {0, 7}, {0x104, 7}});
  EXPECT_EQ(m_core.Table(), (std::set<int>{4, 0x104}));
  Send(1, FrameOf(kSetTable, std::vector<uint8_t>(256, 0)));
  EXPECT_TRUE(m_core.Table().empty());
  SetTable({{6, 7}});
  EXPECT_EQ(m_core.Table(), (std::set<int>{6}));
}

TEST_F(FilterCoreTest, RoutingIsDecidedAtPressTime) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  SetTable({{4, 7}});
  Send(1, FrameOf(kWaitKey));
  // Intercepted at press; the table loses the key before the release: the release still
  // goes to the program, and the repeat in between is dropped.
  m_core.Key(0, 4, 4, 1);
  m_core.Key(0, 4, 4, 2);
  Send(1, FrameOf(kSetTable));
  Send(1, FrameOf(kWaitKey));
  m_core.Key(0, 4, 4, 0);
  // The other way round: passed through at press, the table gains it before the release.
  m_core.Key(0, 5, 5, 1);
  m_core.Key(0, 5, 5, 2);
  Send(1, FrameOf(kSetTable, TableOf({{5, 7}})));
  m_core.Key(0, 5, 5, 0);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"reply 1 226044 0 key 4 down", "reply 1 22A000 0",
                                                     "reply 1 226044 0 key 4 up", "pass 0 5 1", "pass 0 5 2",
                                                     "reply 1 22A000 0", "pass 0 5 0"}));
}

TEST_F(FilterCoreTest, ASecondPressOfAHeldKeyKeepsTheFirstRoute) {
  // A keyboard that re-synchronises can report a held key's press twice. Passed through the
  // first time, the key must not become the program's the second time (the system would never
  // see its release), nor the other way round.
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  m_core.Key(0, 30, 0, 1);  // no usage: passed through
  SetTable({{4, 7}, {5, 7}});
  Send(1, FrameOf(kWaitKey));
  m_core.Key(0, 30, 4, 1);
  m_core.Key(0, 30, 4, 0);
  m_core.Key(0, 48, 5, 1);  // intercepted
  m_core.Key(0, 48, 5, 1);
  Send(1, FrameOf(kWaitKey));
  m_core.Key(0, 48, 5, 0);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"pass 0 1E 2", "pass 0 1E 0",
                                                     "reply 1 226044 0 key 5 down", "reply 1 226044 0 key 5 up"}));
}

TEST_F(FilterCoreTest, WaitsQueueAndCancel) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  ASSERT_TRUE(m_core.Connect(2, 100, true));  // the same process: one session
  SetTable({{4, 7}});
  // Events wait for a wait; a wait takes a queued event at once.
  m_core.Key(0, 4, 4, 1);
  m_core.Key(0, 4, 4, 0);
  EXPECT_EQ(m_core.QueuedEvents(), 2u);
  Send(2, FrameOf(kWaitKey));
  Send(2, FrameOf(kWaitKey));
  // A new wait cancels the open one.
  Send(1, FrameOf(kWaitKey));
  Send(2, FrameOf(kWaitKey));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"reply 2 226044 0 key 4 down", "reply 2 226044 0 key 4 up",
                                                     "reply 1 226044 1"}));
  EXPECT_TRUE(m_core.WaitOpen());
}

TEST_F(FilterCoreTest, QueueOverflowKeepsReleasesOfQueuedPresses) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  SetTable({{4, 7}, {5, 7}});
  for (size_t i = 0; i < FilterCore::kQueueLimit; ++i) {
    m_core.Key(0, 4, 4, 1);
    m_core.Key(0, 4, 4, 0);
  }
  // The queue is full of presses: key 5's press is dropped and so is its release.
  m_core.Key(0, 5, 5, 1);
  m_core.Key(0, 5, 5, 0);
  EXPECT_EQ(m_core.QueuedEvents(), 2 * FilterCore::kQueueLimit);
  int downs = 0, ups = 0;
  for (size_t i = 0; i < 2 * FilterCore::kQueueLimit; ++i) {
    Send(1, FrameOf(kWaitKey));
    const std::string line = m_out.Take().at(0);
    EXPECT_EQ(line.find("key 5"), std::string::npos);
    (line.find("down") != std::string::npos ? downs : ups)++;
  }
  EXPECT_EQ(downs, ups);
}

TEST_F(FilterCoreTest, SessionRules) {
  // Another process, or a user who may not connect, is refused while a session exists.
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  EXPECT_FALSE(m_core.Connect(2, 200, true));
  EXPECT_FALSE(m_core.Connect(3, 100, false));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"close 2", "close 3"}));
  SetTable({{4, 7}});
  m_core.Key(0, 4, 4, 1);
  // The last connection closes: table gone, virtual keys released; the key's release is
  // no longer the program's (it was never delivered: dropped).
  m_core.Disconnect(1);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"release all"}));
  EXPECT_FALSE(m_core.HasSession());
  m_core.Key(0, 4, 4, 0);
  m_core.Key(0, 4, 4, 1);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"pass 0 4 1"}));
  // Now another process may have the filter.
  EXPECT_TRUE(m_core.Connect(4, 200, true));
}

TEST_F(FilterCoreTest, ConnectionsPerProcessAreCapped) {
  for (size_t i = 0; i < FilterCore::kMaxConnections; ++i) ASSERT_TRUE(m_core.Connect(static_cast<int>(i), 100, true));
  EXPECT_FALSE(m_core.Connect(99, 100, true));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"close 99"}));
  // A closed connection makes room again.
  m_core.Disconnect(0);
  EXPECT_TRUE(m_core.Connect(98, 100, true));
}

TEST_F(FilterCoreTest, EndingTheSessionFromOutside) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  ASSERT_TRUE(m_core.Connect(2, 100, true));
  SetTable({{4, 7}});
  m_core.EndSession();
  std::vector<std::string> lines = m_out.Take();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"close 1", "close 2", "release all"}));
  EXPECT_FALSE(m_core.HasSession());
  EXPECT_TRUE(m_core.Table().empty());
  // Its connections are forgotten: a late frame or close of one changes nothing.
  Send(1, FrameOf(kPrepare));
  m_core.Disconnect(2);
  EXPECT_TRUE(m_out.Take().empty());
  EXPECT_TRUE(m_core.Connect(3, 200, true));
}

TEST_F(HungProgramTest, AFullQueueWithoutWaitsSuspendsInterceptionUntilTheNextWait) {
  // Within the grace time, a press that finds the queue full is dropped as before.
  m_now += FilterCore::kHungMs - 1;
  m_core.Key(0, 5, 5, 1);
  m_core.Key(0, 5, 5, 0);
  EXPECT_TRUE(m_out.Take().empty());
  // Past it, the program counts as hung: the press that found the queue full and every
  // key after it pass through.
  m_now += 1;
  m_core.Key(0, 5, 5, 1);
  m_core.Key(0, 5, 5, 0);
  m_core.Key(0, 4, 4, 1);
  m_core.Key(0, 4, 4, 0);
  EXPECT_EQ(m_out.Take(),
            (std::vector<std::string>{"suspended", "pass 0 5 1", "pass 0 5 0", "pass 0 4 1", "pass 0 4 0"}));
  EXPECT_TRUE(m_core.Suspended());
  // The program waits again: it gets its queue, in order, and its keys once more.
  Send(1, FrameOf(kWaitKey));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"resumed", "reply 1 226044 0 key 4 down"}));
  for (size_t i = 1; i < 2 * FilterCore::kQueueLimit; ++i) Send(1, FrameOf(kWaitKey));
  m_out.Take();
  m_core.Key(0, 5, 5, 1);
  Send(1, FrameOf(kWaitKey));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"reply 1 226044 0 key 5 down"}));
}

TEST_F(HungProgramTest, AKeyHeldAcrossTheSuspensionKeepsItsRoute) {
  // Pressed while intercepted, released while suspended: the release still goes to the
  // program, so it never sees a press without its release.
  Send(1, FrameOf(kWaitKey));
  m_core.Key(0, 6, 5, 1);  // queued behind the As, the queue is still full of presses
  m_now += 10 * FilterCore::kHungMs;
  m_core.Key(0, 7, 4, 1);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"reply 1 226044 0 key 4 down", "suspended", "pass 0 7 1"}));
  m_core.Key(0, 6, 5, 0);
  for (size_t i = 0; i < 2 * FilterCore::kQueueLimit + 1; ++i) Send(1, FrameOf(kWaitKey));
  const std::vector<std::string> lines = m_out.Take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "reply 1 226044 0 key 5 down");
  EXPECT_EQ(lines.back(), "reply 1 226044 0 key 5 up");
}

TEST_F(FilterCoreTest, InactiveSessionIsSuspended) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  SetTable({{4, 7}});
  Send(1, FrameOf(kWaitKey));
  m_core.SetSessionActive(false);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"release all"}));
  // The other user's keys pass through and reach nobody's queue.
  m_core.Key(0, 4, 4, 1);
  m_core.Key(0, 4, 4, 0);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"pass 0 4 1", "pass 0 4 0"}));
  // Back: the session's table takes effect again.
  m_core.SetSessionActive(true);
  m_core.Key(0, 4, 4, 1);
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"reply 1 226044 0 key 4 down"}));
}

TEST_F(FilterCoreTest, RemovedDeviceReleasesItsKeys) {
  ASSERT_TRUE(m_core.Connect(1, 100, true));
  SetTable({{4, 7}});
  m_core.Key(3, 4, 4, 1);  // intercepted
  m_core.Key(3, 5, 5, 1);  // passed through
  m_out.Take();
  m_core.DeviceRemoved(3);
  Send(1, FrameOf(kWaitKey));
  Send(1, FrameOf(kWaitKey));
  EXPECT_EQ(m_out.Take(), (std::vector<std::string>{"pass 3 5 0", "reply 1 226044 0 key 4 down",
                                                     "reply 1 226044 0 key 4 up"}));
}
