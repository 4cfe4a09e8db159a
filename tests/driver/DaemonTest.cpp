// ctest-label: daemon
// keymora-inputd's whole event loop with fake keyboards, clones and sessions, a socket pair
// standing for /dev/uhid, and a real Unix socket in a temporary folder, talked to by the
// program's own filter client and virtual-device writer.
#include "driver/inputd/Daemon.h"

#include <gtest/gtest.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cstring>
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

class DaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_rig.Ready());
    ASSERT_EQ(KernelReads().type, UHID_CREATE2);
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

  DaemonRig m_rig;
  const int m_kernel = m_rig.Kernel();
  FakeNodes& m_nodes = m_rig.nodes;
  FakeSessions& m_sessions = m_rig.sessions;
  std::shared_ptr<KeyboardState>& m_keyboard = m_rig.keyboard;
};

using Strings = std::vector<std::string>;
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
  for (uint8_t id = 1; id <= 4; ++id) {
    report = NextReport();
    ASSERT_EQ(report.size(), 1 + InputReportSize(id));
    EXPECT_EQ(report[0], id);
    EXPECT_EQ(std::count(report.begin() + 1, report.end(), 0), static_cast<long>(InputReportSize(id)));
  }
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
  const pid_t child = fork();
  if (child == 0) ExitRefused();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
    const pid_t other = fork();
    if (other == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
      ExitRefused();
    }
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_EQ(WEXITSTATUS(status), 0);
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
