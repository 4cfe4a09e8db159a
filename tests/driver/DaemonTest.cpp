// ctest-label: daemon
// keymora-inputd's whole event loop with fake keyboards, clones and sessions, a socket pair
// standing for /dev/uhid, and a real Unix socket in a temporary folder, talked to by the
// program's own filter client and virtual-device writer.
#include "driver/inputd/Daemon.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uhid.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/comm/FilterMonitor.h"
#include "app/comm/VHidev.h"
#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/KeyboardList.h"
#include "driver/inputd/UhidReports.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DaemonRig.h"

using namespace Inputd;
using namespace InputdFakes;
using namespace FilterSocket;

namespace {

using Strings = std::vector<std::string>;

// hidapi's view of the virtual device: writes become the kernel's UHID_OUTPUT events.
class UhidBackend : public IHidBackend {
 public:
  explicit UhidBackend(int kernelFd) : m_fd(kernelFd) {}
  std::vector<HidDeviceInfo> Enumerate() override {
    HidDeviceInfo info;
    info.path = "uhid";
    info.vendorId = kVirtualVendorId;
    info.productId = kVirtualProductId;
    info.usagePage = 0xFF00;
    info.usage = 1;
    return {info};
  }
  std::unique_ptr<IHidDevice> Open(const std::string&) override { return std::make_unique<Device>(m_fd); }

 private:
  struct Device : IHidDevice {
    explicit Device(int fd) : fd(fd) {}
    int Write(const uint8_t* data, size_t length) override {
      uhid_event ev{};
      ev.type = UHID_OUTPUT;
      std::memcpy(ev.u.output.data, data, length);
      ev.u.output.size = static_cast<uint16_t>(length);
      ev.u.output.rtype = UHID_OUTPUT_REPORT;
      return write(fd, &ev, sizeof ev) == sizeof ev ? static_cast<int>(length) : -1;
    }
    int SendFeatureReport(const uint8_t*, size_t) override { return -1; }
    int GetFeatureReport(uint8_t*, size_t) override { return -1; }
    std::wstring LastError() override { return L""; }
    int fd;
  };
  int m_fd;
};

// The daemon's log lines, kept for the test to look at from its own thread.
class LogLines {
 public:
  void Attach(Daemon& daemon) {
    daemon.SetLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> l(m_lock);
      m_lines.push_back(line);
    });
  }
  Strings With(const std::string& part) {
    std::lock_guard<std::mutex> l(m_lock);
    Strings found;
    for (const std::string& line : m_lines)
      if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
  }

 private:
  std::mutex m_lock;
  Strings m_lines;  // guarded by m_lock
};

// A packet of the program's virtual-device writer as the kernel hands it to uhid: keyboard
// report 1 with usage 4 (A) held, or nothing held.
uhid_event PacketA(bool down) {
  uhid_event ev{};
  ev.type = UHID_OUTPUT;
  ev.u.output.size = kPacketSize;
  ev.u.output.rtype = UHID_OUTPUT_REPORT;
  ev.u.output.data[0] = kPacketReportId;
  ev.u.output.data[1] = 1;
  ev.u.output.data[3] = down ? 0x10 : 0x00;
  return ev;
}

// This process's CPU time so far, user and system, in milliseconds, from its /proc/self/stat
// opened beforehand (the caller may have no descriptor to spare).
int64_t ProcessCpuMs(int statFd) {
  char buf[1024] = {};
  if (pread(statFd, buf, sizeof buf - 1, 0) <= 0) return -1;
  const char* p = std::strrchr(buf, ')');
  if (!p) return -1;
  // After the name: state is field 3, utime 14, stime 15.
  int64_t ticks = 0;
  for (int field = 3; field <= 15; ++field) {
    p = std::strchr(p, ' ');
    if (!p) return -1;
    ++p;
    if (field >= 14) ticks += std::strtoll(p, nullptr, 10);
  }
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

class DaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Ready());
    ASSERT_EQ(KernelReads().type, UHID_CREATE2);
    m_log.Attach(m_rig.Daemon());
    m_rig.Daemon().SetClock([this] { return m_now.load(); });
  }
  static int64_t RealMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
  }
  // Returns once the loop on its thread has finished what it was handling: a refused peer
  // sees its connection closed before the daemon has counted the refusal.
  void Fence() {
    uhid_event request{};
    request.type = UHID_GET_REPORT;
    ASSERT_EQ(write(m_kernel, &request, sizeof request), static_cast<ssize_t>(sizeof request));
    while (KernelReads().type == UHID_INPUT2) {
    }
  }
  void ExpectReleases() {
    for (uint8_t id = 1; id <= 4; ++id) {
      const std::vector<uint8_t> report = NextReport();
      ASSERT_EQ(report.size(), 1 + InputReportSize(id));
      EXPECT_EQ(report[0], id);
      EXPECT_EQ(std::count(report.begin() + 1, report.end(), 0), static_cast<long>(InputReportSize(id)));
    }
  }
  void RunOnThread() { m_rig.RunOnThread(); }
  // Runs the loop on this thread until it has nothing more to do.
  void Pump() {
    for (int i = 0; i < 20; ++i) m_rig.Daemon().RunOnce(5);
  }

  // The kernel's side of the uhid descriptor. An empty event (type 0) when nothing came.
  uhid_event KernelReads(int timeoutMs = 2000) {
    uhid_event ev{};
    pollfd p{m_kernel, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) == 1 && read(m_kernel, &ev, sizeof ev) != sizeof ev) ev.type = 0;
    return ev;
  }
  // The next input report, as bytes.
  std::vector<uint8_t> NextReport(int timeoutMs = 2000) {
    for (;;) {
      const uhid_event ev = KernelReads(timeoutMs);
      if (ev.type == 0) return {};
      if (ev.type == UHID_INPUT2) return std::vector<uint8_t>(ev.u.input2.data, ev.u.input2.data + ev.u.input2.size);
    }
  }

  int Connect() { return m_rig.Connect(); }
  // In a forked child: connects and asks; exits 0 when the daemon closed the connection.
  static constexpr uid_t kNobody = 65534;
  // Runs `body`, which ends with _exit, in a forked child that takes user `uid` first (when
  // that is another user); the child's exit code, -1 when it did not exit.
  template <typename F>
  static int InChild(uid_t uid, F body) {
    const pid_t child = fork();
    if (child == 0) {
      if (uid != getuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
      body();
      _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A forked process of user `uid` that holds a session (one connection, asked kPrepare) and
  // then writes `packet` to the virtual device when there is one; its pid once it has, -1 when
  // it failed. The caller kills it.
  pid_t HoldSession(uid_t uid, const uhid_event* packet = nullptr) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
      // Copies of the daemon's ends of this process's connections would keep them open.
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != ready[1] && fd != m_kernel) close(fd);
      if (uid != getuid() && (setgid(uid) != 0 || setuid(uid) != 0)) _exit(2);
      const int fd = Connect();
      if (fd < 0 || !SendFrame(fd, kPrepare) || ReplyStatus(fd) != kOk) _exit(3);
      if (packet && write(m_kernel, packet, sizeof *packet) != sizeof *packet) _exit(4);
      if (write(ready[1], "r", 1) != 1) _exit(5);
      for (;;) pause();
    }
    close(ready[1]);
    char mark = 0;
    const bool held = read(ready[0], &mark, 1) == 1;
    close(ready[0]);
    if (held) return child;
    waitpid(child, nullptr, 0);
    return -1;
  }
  static void End(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  [[noreturn]] void ExitRefused() {
    const int fd = Connect();
    if (fd < 0) _exit(3);
    SendFrame(fd, kPrepare);
    _exit(ReplyStatus(fd) == -1 ? 0 : 1);
  }
  static bool SendFrame(int fd, uint32_t code, const std::vector<uint8_t>& payload = {}) {
    uint8_t frame[kMaxFrame];
    const size_t size = EncodeFrame(code, kOk, payload.data(), payload.size(), frame);
    return send(fd, frame, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }
  // The status of the reply, -1 when the daemon closed the connection, -2 when nothing came.
  int ReplyStatus(int fd, int timeoutMs = 2000) {
    pollfd p{fd, POLLIN, 0};
    for (int waited = 0; waited < timeoutMs; waited += 5) {
      if (!m_rig.OnThread()) m_rig.Daemon().RunOnce(5);
      if (poll(&p, 1, m_rig.OnThread() ? timeoutMs : 0) == 1) {
        uint8_t buf[kMaxFrame];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        Frame f;
        if (n <= 0) return -1;
        return DecodeFrame(buf, static_cast<size_t>(n), f) ? static_cast<int>(f.status) : -3;
      }
    }
    return -2;
  }

  // Before the rig: its loop thread uses both until the rig is gone.
  LogLines m_log;
  std::atomic<int64_t> m_now{RealMs()};
  DaemonRig m_rig;
  const int m_kernel = m_rig.Kernel();
  FakeNodes& m_nodes = m_rig.nodes;
  FakeSessions& m_sessions = m_rig.sessions;
  std::shared_ptr<KeyboardState>& m_keyboard = m_rig.keyboard;
};

const std::vector<uint8_t> kTableA = {0x04, 0x00, 0x07, 0x00};  // A, keyboard page

TEST_F(DaemonTest, TheProgramsClientAndWriterWorkAgainstTheDaemon) {
  RunOnThread();
  auto clone = m_nodes.CloneOf(DaemonRig::kKeyboardPath);
  ASSERT_TRUE(clone);
  FilterMonitor monitor(FilterMonitor::SocketConnector(m_rig.SocketPath()));
  ASSERT_TRUE(monitor.Open());
  ASSERT_TRUE(monitor.SetTable(kTableA));
  ASSERT_TRUE(monitor.Control(kPrepare));
  ASSERT_TRUE(monitor.Control(kStart));
  std::mutex lock;
  Strings heard;
  HidUsbFilter::MonitorProxy proxy([&](int code, int page, bool pressed) {
    std::lock_guard<std::mutex> l(lock);
    heard.push_back(std::to_string(code) + "/" + std::to_string(page) + (pressed ? " down" : " up"));
    return true;
  });
  monitor.AddCallback(&proxy);
  monitor.Start();

  // A is the program's; B passes to the clone.
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_B, 5, 1);
  m_keyboard->Key(KEY_B, 5, 0);
  m_keyboard->Key(KEY_A, 4, 0);
  EXPECT_TRUE(WaitUntil(2000, [&] {
    std::lock_guard<std::mutex> l(lock);
    return heard.size() == 2;
  }));
  EXPECT_EQ(heard, (Strings{"4/7 down", "4/7 up"}));
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 2; }));
  EXPECT_EQ(clone->Keys(), (Strings{"48:1", "48:0"}));

  // The writer's packets become the reports they name:
  // 05 01 00 10 .. -> INPUT2 01 00 10 ..: keyboard report, usage 4 (bit 4 of byte 1) held.
  VHidev writer(std::make_shared<UhidBackend>(m_kernel));
  writer.InjectKey(4, true);
  std::vector<uint8_t> report = NextReport();
  ASSERT_EQ(report.size(), 1 + InputReportSize(1));
  EXPECT_EQ(report[0], 1);
  EXPECT_EQ(report[1], 0x00);
  EXPECT_EQ(report[2], 0x10);

  // The program goes away with A held: its table goes and the virtual keys are released
  // (reports 1 to 4, all zero); A passes through from now on.
  monitor.Stop();
  monitor.Close();
  ExpectReleases();
  m_keyboard->Key(KEY_A, 4, 1);
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 3; }));
  EXPECT_EQ(clone->Keys().back(), "30:1");
}

TEST_F(DaemonTest, OneProcessOfTheActiveUserAtATime) {
  RunOnThread();
  const int first = Connect();
  ASSERT_TRUE(SendFrame(first, kSetTable, kTableA));
  ASSERT_EQ(ReplyStatus(first), kOk);
  // A second process is refused while the first holds the filter.
  EXPECT_EQ(InChild(getuid(), [&] { ExitRefused(); }), 0);
  // This process may open more connections.
  const int second = Connect();
  ASSERT_TRUE(SendFrame(second, kPrepare));
  EXPECT_EQ(ReplyStatus(second), kOk);
  close(first);
  close(second);
  // The session is over once the virtual keys are released.
  for (uint8_t id = 1; id <= 4; ++id) EXPECT_EQ(NextReport()[0], id);

  // A user who is not the seat's is refused (root always may: then a child drops to nobody).
  if (getuid() == 0) {
    EXPECT_EQ(InChild(kNobody, [&] { ExitRefused(); }), 0);
  } else {
    m_sessions.SetActiveUser(getuid() + 1);
    const int fd = Connect();
    SendFrame(fd, kPrepare);
    EXPECT_EQ(ReplyStatus(fd), -1);
    close(fd);
  }
}

TEST_F(DaemonTest, AnInactiveSessionIsSuspended) {
  // Root's session is always active: here this process stands for an ordinary user.
  m_sessions.SetRootAlwaysActive(false);
  RunOnThread();
  auto clone = m_nodes.CloneOf(DaemonRig::kKeyboardPath);
  const int fd = Connect();
  ASSERT_TRUE(SendFrame(fd, kSetTable, kTableA));
  ASSERT_EQ(ReplyStatus(fd), kOk);
  VHidev writer(std::make_shared<UhidBackend>(m_kernel));

  // Another user's session comes to the front: held virtual keys are released, the program's
  // keys pass through and its packets are dropped.
  m_sessions.SetActiveUser(getuid() + 1);
  for (uint8_t id = 1; id <= 4; ++id) EXPECT_EQ(NextReport()[0], id);
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_A, 4, 0);
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 2; }));
  writer.InjectKey(4, true);
  EXPECT_TRUE(NextReport(200).empty());

  // Back to the front: intercepted again.
  m_sessions.SetActiveUser(getuid());
  writer.InjectKey(5, true);
  EXPECT_EQ(NextReport()[0], 1);
  ASSERT_TRUE(SendFrame(fd, kWaitKey));
  m_keyboard->Key(KEY_A, 4, 1);
  EXPECT_EQ(ReplyStatus(fd), kOk);
  EXPECT_EQ(clone->Keys().size(), 2u);
  close(fd);
}

TEST_F(DaemonTest, WhichNodesAreTakenAndWhenTheyGo) {
  // Only configured keyboards of a real bus: never another keyboard, a clone (virtual bus)
  // or the virtual device itself.
  auto second = m_nodes.Plug("/dev/input/event9", DaemonRig::kKeyboard, "Keymora KB1 second interface");
  m_nodes.Plug("/dev/input/event10", {BUS_USB, 0x1234, 0x5678}, "Other keyboard");
  m_nodes.Plug("/dev/input/event11", {BUS_VIRTUAL, 0xC0DE, 0x0B01}, "Keymora KB1 (pass-through)");
  m_nodes.Plug("/dev/input/event12", {BUS_USB, kVirtualVendorId, kVirtualProductId}, "Keymora Virtual Device");
  Pump();
  EXPECT_EQ(m_rig.Daemon().GrabbedKeyboards(), (Strings{"Keymora KB1", "Keymora KB1 second interface"}));
  EXPECT_TRUE(second->grabbed);

  // Unplugged with an intercepted key down: the program hears its release.
  const int fd = Connect();
  ASSERT_TRUE(SendFrame(fd, kSetTable, kTableA));
  ASSERT_EQ(ReplyStatus(fd), kOk);
  m_keyboard->Key(KEY_A, 4, 1);
  Pump();
  m_keyboard->Unplug();
  Pump();
  ASSERT_TRUE(SendFrame(fd, kWaitKey));
  ASSERT_EQ(ReplyStatus(fd), kOk);
  ASSERT_TRUE(SendFrame(fd, kWaitKey));
  ASSERT_EQ(ReplyStatus(fd), kOk);
  ASSERT_TRUE(SendFrame(fd, kWaitKey));
  EXPECT_EQ(ReplyStatus(fd, 100), -2);  // nothing more
  EXPECT_EQ(m_rig.Daemon().GrabbedKeyboards(), (Strings{"Keymora KB1 second interface"}));

  // A new list lets go of keyboards no longer on it.
  m_rig.Daemon().SetKeyboards({{0x1234, 0x5678}});
  EXPECT_EQ(m_rig.Daemon().GrabbedKeyboards(), (Strings{"Other keyboard"}));
  EXPECT_TRUE(m_nodes.CloneOf("/dev/input/event9") && !m_nodes.CloneOf("/dev/input/event9")->alive);
  close(fd);
}

TEST_F(DaemonTest, FramesOverTheSocket) {
  // The socket's own cases: a frame larger than any valid one (its size seen whole, not cut to
  // the buffer) and the largest valid one; report requests from the kernel get their error.
  const std::vector<uint8_t> maxTable(kMaxPayload, 0);
  struct {
    size_t payload;
    int status;
  } cases[] = {{kMaxPayload, kOk}, {kMaxPayload + 4, -1}, {4000, -1}};
  for (const auto& c : cases) {
    const int fd = Connect();
    std::vector<uint8_t> frame(kHeaderSize + c.payload, 0);
    PutU16(frame.data(), kVersion);
    PutU32(frame.data() + 4, kSetTable);
    PutU32(frame.data() + 12, static_cast<uint32_t>(c.payload));
    ASSERT_EQ(send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    EXPECT_EQ(ReplyStatus(fd), c.status) << c.payload;
    close(fd);
    Pump();
  }
  uhid_event request{};
  request.type = UHID_GET_REPORT;
  request.u.get_report.id = 42;
  ASSERT_EQ(write(m_kernel, &request, sizeof request), static_cast<ssize_t>(sizeof request));
  Pump();
  uhid_event reply = KernelReads();
  while (reply.type == UHID_INPUT2) reply = KernelReads();  // the ended sessions' releases
  EXPECT_EQ(reply.type, UHID_GET_REPORT_REPLY);
  EXPECT_EQ(reply.u.get_report_reply.id, 42u);
  EXPECT_NE(reply.u.get_report_reply.err, 0);
}

TEST_F(DaemonTest, TheUserAtTheSeatTakesOverFromOneWhoSwitchedAway) {
  if (getuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  // This process is user A's program (root stands for an ordinary user here); a child that
  // drops to nobody is user B's.
  m_sessions.SetRootAlwaysActive(false);
  RunOnThread();
  const int first = Connect();
  ASSERT_TRUE(SendFrame(first, kSetTable, kTableA));
  ASSERT_EQ(ReplyStatus(first), kOk);
  const uhid_event down = PacketA(true);
  ASSERT_EQ(write(m_kernel, &down, sizeof down), static_cast<ssize_t>(sizeof down));
  ASSERT_EQ(NextReport().at(2), 0x10);

  // A switches away, B is at the seat; B's program connects before the daemon has even heard
  // of the switch, and takes the filter over.
  m_sessions.SetActiveUser(kNobody);
  EXPECT_EQ(InChild(kNobody,
                    [&] {
                      const int fd = Connect();
                      _exit(SendFrame(fd, kSetTable, {}) && ReplyStatus(fd) == kOk ? 0 : 1);
                    }),
            0);
  // A's session ended: its keys released, its connection closed, a log line.
  ExpectReleases();
  EXPECT_EQ(ReplyStatus(first), -1);
  EXPECT_EQ(m_log.With("ended the inactive session").size(), 1u);
  close(first);

  // An active session is never taken over: B's (ended with the child) is replaced by A's
  // program again, and B, while A is at the seat, is refused.
  m_sessions.SetActiveUser(getuid());
  const int again = Connect();
  ASSERT_TRUE(SendFrame(again, kPrepare));
  EXPECT_EQ(ReplyStatus(again), kOk);
  EXPECT_EQ(InChild(kNobody, [&] { ExitRefused(); }), 0);
  EXPECT_EQ(m_log.With("ended the inactive session").size(), 1u);
  close(again);
}

TEST_F(DaemonTest, AProgramThatLostTheFilterToAnotherUserGetsItBackOnReturn) {
  if (getuid() != 0) GTEST_SKIP() << "needs a second user: run as root";
  m_sessions.SetRootAlwaysActive(false);
  RunOnThread();
  auto clone = m_nodes.CloneOf(DaemonRig::kKeyboardPath);
  FilterMonitor monitor(FilterMonitor::SocketConnector(m_rig.SocketPath()));
  ASSERT_TRUE(monitor.Open());
  ASSERT_TRUE(monitor.SetTable(kTableA));
  ASSERT_TRUE(monitor.Control(kPrepare));
  std::atomic<int> heard{0};
  HidUsbFilter::MonitorProxy proxy([&](int, int, bool) {
    ++heard;
    return true;
  });
  monitor.AddCallback(&proxy);
  monitor.Start();

  // Another user takes the filter over while this one is away, and keeps it a while.
  m_sessions.SetActiveUser(kNobody);
  const pid_t other = HoldSession(kNobody);
  ASSERT_GT(other, 0);
  // While the other user is at the seat the program's attempts to come back are refused.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * FilterMonitor::kReconnectMs));
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_A, 4, 0);
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 2; }));

  // This user returns: the program reconnects, takes the filter over from the other (now
  // inactive) session and gives it its table again, so A is the program's once more.
  m_sessions.SetActiveUser(getuid());
  EXPECT_TRUE(WaitUntil(5000, [&] { return m_log.With("ended the inactive session of uid 65534").size() == 1; }));
  EXPECT_TRUE(WaitUntil(5000, [&] {
    m_keyboard->Key(KEY_A, 4, 1);
    m_keyboard->Key(KEY_A, 4, 0);
    return WaitUntil(200, [&] { return heard.load() > 0; });
  }));
  End(other);
  monitor.Stop();
  monitor.RemoveCallback(&proxy);
  monitor.Close();
}

TEST_F(DaemonTest, PacketsNeedASessionAndDieWithIt) {
  RunOnThread();
  // No session: whoever writes to the device types nothing.
  const uhid_event down = PacketA(true);
  ASSERT_EQ(write(m_kernel, &down, sizeof down), static_cast<ssize_t>(sizeof down));
  EXPECT_TRUE(NextReport(200).empty());

  // A writer that holds the session dies holding A: A is released.
  const pid_t writer = HoldSession(getuid(), &down);
  ASSERT_GT(writer, 0);
  const std::vector<uint8_t> held = NextReport();
  ASSERT_EQ(held.size(), 1 + InputReportSize(1));
  EXPECT_EQ(held[2], 0x10);
  End(writer);
  ExpectReleases();
  ASSERT_EQ(write(m_kernel, &down, sizeof down), static_cast<ssize_t>(sizeof down));
  EXPECT_TRUE(NextReport(200).empty());
}

TEST_F(DaemonTest, AFloodOfRefusalsLeavesAFewCountedLogLines) {
  // This process is not the seat's user, so each of its connections is refused.
  m_sessions.SetRootAlwaysActive(false);
  m_sessions.SetActiveUser(getuid() + 1);
  RunOnThread();
  constexpr int kFlood = 3000;
  auto refuseOnce = [&] {
    const int fd = Connect();
    ASSERT_GE(fd, 0);
    char byte;
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0);  // closed by the daemon
    close(fd);
  };
  for (int i = 0; i < kFlood; ++i) refuseOnce();
  Fence();
  Strings lines = m_log.With("refused");
  EXPECT_EQ(lines.size(), static_cast<size_t>(Daemon::kRefusalLines));
  // The next interval's first line counts what was left out.
  m_now += Daemon::kRefusalIntervalMs;
  refuseOnce();
  Fence();
  lines = m_log.With("refused");
  ASSERT_EQ(lines.size(), static_cast<size_t>(Daemon::kRefusalLines) + 1) << ::testing::PrintToString(lines);
  EXPECT_NE(lines.back().find("and " + std::to_string(kFlood - Daemon::kRefusalLines) + " more"), std::string::npos)
      << lines.back();
}

TEST_F(DaemonTest, DescriptorsRunningOutPauseAcceptingInsteadOfSpinning) {
  RunOnThread();
  // One process's connections are capped, the rest closed at once.
  std::vector<int> own;
  for (size_t i = 0; i <= FilterCore::kMaxConnections; ++i) {
    own.push_back(Connect());
    SendFrame(own.back(), kPrepare);
  }
  EXPECT_EQ(ReplyStatus(own.back()), -1);
  for (int fd : own) close(fd);
  // The session's end: the daemon has closed its ends, which the probe below must not miss.
  ExpectReleases();

  // No descriptor left for the daemon to accept with: a client's socket is made first, then
  // the limit is put at the lowest free descriptor.
  UniqueFd client(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
  UniqueFd stat(open("/proc/self/stat", O_RDONLY | O_CLOEXEC));
  UniqueFd probe(open("/dev/null", O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(probe.Valid());
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(probe.Get());
  probe.Reset();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, m_rig.SocketPath().c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int connected = connect(client.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int64_t cpuBefore = ProcessCpuMs(stat.Get());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const int64_t cpuMs = ProcessCpuMs(stat.Get()) - cpuBefore;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_EQ(connected, 0);
  // A spinning loop would have used the whole second.
  EXPECT_GE(cpuBefore, 0);
  EXPECT_LT(cpuMs, 100);
  EXPECT_EQ(m_log.With("not accepting").size(), 1u);
  // With descriptors back, the waiting client is served.
  ASSERT_TRUE(SendFrame(client.Get(), kPrepare));
  EXPECT_EQ(ReplyStatus(client.Get()), kOk);
}

TEST_F(DaemonTest, AProgramThatStopsWaitingLetsKeysPassUntilItWaitsAgain) {
  RunOnThread();
  auto clone = m_nodes.CloneOf(DaemonRig::kKeyboardPath);
  const int fd = Connect();
  ASSERT_TRUE(SendFrame(fd, kSetTable, kTableA));
  ASSERT_EQ(ReplyStatus(fd), kOk);
  // The program takes no events: its queue fills with A. B passing shows all were handled.
  for (size_t i = 0; i < FilterCore::kQueueLimit; ++i) {
    m_keyboard->Key(KEY_A, 4, 1);
    m_keyboard->Key(KEY_A, 4, 0);
  }
  m_keyboard->Key(KEY_B, 5, 1);
  m_keyboard->Key(KEY_B, 5, 0);
  ASSERT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 2; }));
  // Two seconds without a wait: A reaches the system again.
  m_now += FilterCore::kHungMs;
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_A, 4, 0);
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 4; }));
  EXPECT_EQ(clone->Keys()[2], "30:1");
  EXPECT_EQ(m_log.With("pass through until it waits again").size(), 1u);
  // It waits: it gets its oldest event and intercepts again.
  ASSERT_TRUE(SendFrame(fd, kWaitKey));
  EXPECT_EQ(ReplyStatus(fd), kOk);
  EXPECT_EQ(m_log.With("interception resumed").size(), 1u);
  m_keyboard->Key(KEY_A, 4, 1);
  m_keyboard->Key(KEY_B, 5, 1);
  EXPECT_TRUE(WaitUntil(2000, [&] { return clone->Keys().size() == 5; }));
  EXPECT_EQ(clone->Keys().back(), "48:1");
  close(fd);
}

TEST(KeyboardList, Lines) {
  std::vector<int> bad;
  const KeyboardIds ids = ParseKeyboardList(
      "# keyboards of the installed product\n"
      "c0de:0a01\n"
      "  C0DE:0B81  # the receiver\n"
      "\n"
      "c0de:0a1\n"       // too short
      "c0de-0b01\n"      // no colon
      "xyz0:0b01\n"      // not hexadecimal
      "c0de:0b01:00\n",  // too long
      &bad);
  EXPECT_EQ(ids, (KeyboardIds{{0xC0DE, 0x0A01}, {0xC0DE, 0x0B81}}));
  EXPECT_EQ(bad, (std::vector<int>{5, 6, 7, 8}));
}

}  // namespace
