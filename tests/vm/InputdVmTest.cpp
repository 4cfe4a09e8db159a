// Runs inside the test machine against the real keymora-inputd: a uhid keyboard that the
// daemon grabs and clones, the program's own FilterMonitor as the socket client in a child
// process, and the program's own VHidev writing to the virtual device through hidapi. It
// prints one line per check, the end-to-end latency and a closing "N passed, N failed" line.
//
// The same executable is also the child processes it starts: "--client" is the program's
// side of the filter (intercepts A, injects every key it gets back through VHidev and tells
// the parent on descriptor 3), "--foreign-client" tries to use the filter after the parent
// has dropped it to another user, and "--session-client" holds a session of its user (a
// table intercepting A on one raw connection) and tells the parent when the daemon ends it.
//
// There is no logind in the machine: the test writes the files logind keeps under
// /run/systemd (a seat's active session and user, each session's REMOTE flag), which the
// daemon's real sd-login reads and watches, to switch the seat between two users. Children are exec'd rather than merely forked, so that
// none of them inherits the parent's threads, locks or sanitizer state.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/comm/FilterMonitor.h"
#include "app/comm/HidapiBackend.h"
#include "app/comm/VHidev.h"
#include "app/platform/UnixFile.h"
#include "driver/FilterSocketProtocol.h"

namespace {

constexpr uint16_t kKeyboardVendor = 0xC0DE;
constexpr uint16_t kKeyboardProduct = 0x0B01;
constexpr const char* kKeyboardName = "Keymora Test Keyboard";
constexpr const char* kCloneSuffix = " (pass-through)";
constexpr const char* kDevicesFile = "/tmp/inputd-devices";
constexpr const char* kReadyLine = "keymora-inputd: ready";
constexpr uint8_t kUsageA = 0x04;
constexpr uint8_t kUsageB = 0x05;
constexpr uid_t kOtherUser = 1000;
constexpr int kClientFd = 3;
// Long enough for a slow emulated machine; nothing waits this long when the system works.
constexpr int kWaitMs = 10000;
// How long one pass-through attempt waits while the daemon may not have grabbed yet.
constexpr int kAttemptMs = 300;
constexpr int kLatencySamples = 50;

// The fake keyboard: a boot-style keyboard report (modifiers, a reserved byte, six usages)
// with the lock LEDs as output, so the kernel reports page-7 usages with MSC_SCAN, and a
// vendor collection of its own, like the configured keyboards' command interface.
constexpr uint8_t kKeyboardReport = 1;
constexpr uint8_t kKeyboardDescriptor[] = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x85, kKeyboardReport,                           //   Report ID (1)
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              //   modifiers E0-E7
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  //   8 bits
    0x81, 0x02,                                      //   Input (Data, Variable)
    0x75, 0x08, 0x95, 0x01, 0x81, 0x01,              //   reserved byte
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05,              //   LEDs 1-5
    0x75, 0x01, 0x95, 0x05, 0x91, 0x02,              //   Output (Data, Variable)
    0x75, 0x03, 0x95, 0x01, 0x91, 0x01,              //   padding
    0x05, 0x07, 0x19, 0x00, 0x2A, 0xFF, 0x00,        //   usages 0-255
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x06,
    0x81, 0x00,                                      //   Input (Data, Array): six keys
    0xC0,                                            // End Collection
    0x06, 0x01, 0xFF, 0x09, 0x01, 0xA1, 0x01,        // Usage Page 0xFF01, Usage 1, Application
    0x85, 0x02, 0x15, 0x00, 0x26, 0xFF, 0x00,        //   Report ID (2), 0-255
    0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x91, 0x02,  //   63 bytes Output
    0xC0,                                            // End Collection
};
constexpr uint8_t kCapsLockLed = 0x02;  // LED usage 2 is bit 1 of the output report

// What the client child tells the parent, 4 bytes a record: a key event it received, or a
// mark for "monitoring" or "could not set up".
struct ClientRecord {
  uint16_t keyCode = 0;
  uint8_t usagePage = 0;
  uint8_t flags = 0;
};
constexpr uint8_t kRecordPressed = 0x01;
constexpr uint8_t kRecordReady = 0x80;
constexpr uint8_t kRecordFailed = 0x40;
constexpr uint8_t kRecordClosed = 0x20;  // the daemon closed the session client's connection

constexpr uid_t kSecondUser = 1001;
constexpr const char* kLoginState = "/run/systemd";

// ---------------------------------------------------------------------------------------
// Reporting and time

int g_passed = 0;
int g_failed = 0;

bool Check(bool ok, const std::string& what, const std::string& detail = {}) {
  (ok ? g_passed : g_failed)++;
  std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  return ok;
}

int64_t NowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Retries `done` every 20 ms until it holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kWaitMs) {
  const int64_t deadline = NowUs() + int64_t{timeoutMs} * 1000;
  for (;;) {
    if (done()) return true;
    if (NowUs() > deadline) return false;
    SleepMs(20);
  }
}

// Polls `fd` for input; false when nothing came within `timeoutMs`.
bool WaitReadable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    return r == 1;
  }
}

// ---------------------------------------------------------------------------------------
// Evdev nodes

struct EvdevNode {
  UniqueFd fd;
  std::string name;
  input_id id{};
};

bool HasKey(int fd, int code) {
  uint8_t keys[KEY_MAX / 8 + 1] = {};
  return ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 && (keys[code / 8] & (1 << (code % 8)));
}

// Every evdev node that `wanted` accepts, opened for reading and writing without blocking.
// Nodes are told apart by name and ids, never by number: the machine has its own keyboard.
std::vector<EvdevNode> OpenNodes(const std::function<bool(const EvdevNode&)>& wanted) {
  std::vector<EvdevNode> nodes;
  DIR* dir = opendir("/dev/input");
  if (!dir) return nodes;
  while (const dirent* entry = readdir(dir)) {
    if (std::strncmp(entry->d_name, "event", 5) != 0) continue;
    const std::string path = std::string("/dev/input/") + entry->d_name;
    EvdevNode node;
    node.fd.Reset(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    char name[256] = {};
    if (!node.fd.Valid() || ioctl(node.fd.Get(), EVIOCGNAME(sizeof name - 1), name) < 0 ||
        ioctl(node.fd.Get(), EVIOCGID, &node.id) != 0)
      continue;
    node.name = name;
    if (wanted(node)) nodes.push_back(std::move(node));
  }
  closedir(dir);
  return nodes;
}

// The first node `wanted` accepts, waiting for it to appear.
EvdevNode WaitNode(const std::function<bool(const EvdevNode&)>& wanted) {
  EvdevNode found;
  WaitUntil([&] {
    std::vector<EvdevNode> nodes = OpenNodes(wanted);
    if (nodes.empty()) return false;
    found = std::move(nodes.front());
    return true;
  });
  return found;
}

bool IsFakeKeyboard(const EvdevNode& n) {
  return n.id.bustype == BUS_USB && n.id.vendor == kKeyboardVendor && n.id.product == kKeyboardProduct &&
         HasKey(n.fd.Get(), KEY_A);
}

bool IsVirtualDevice(const EvdevNode& n) {
  return n.id.vendor == VHidev::kVendorId && n.id.product == VHidev::kProductId;
}

enum class ReadEnd { kFound, kTimeout, kGone };

// Reads events one at a time (so none after the match is consumed) from any of `fds` until
// EV_KEY `code` with `value` arrives; other events are skipped. kGone when a node went away.
ReadEnd WaitKey(const std::vector<int>& fds, int code, int value, int timeoutMs = kWaitMs, timeval* when = nullptr) {
  const int64_t deadline = NowUs() + int64_t{timeoutMs} * 1000;
  std::vector<pollfd> polls;
  for (int fd : fds) polls.push_back({fd, POLLIN, 0});
  for (;;) {
    for (int fd : fds) {
      input_event ev{};
      ssize_t n;
      while ((n = read(fd, &ev, sizeof ev)) == static_cast<ssize_t>(sizeof ev)) {
        if (ev.type == EV_KEY && ev.code == code && ev.value == value) {
          if (when) *when = ev.time;
          return ReadEnd::kFound;
        }
      }
      if (n < 0 && errno != EAGAIN && errno != EINTR) return ReadEnd::kGone;
    }
    const int64_t left = (deadline - NowUs()) / 1000;
    if (left <= 0) return ReadEnd::kTimeout;
    poll(polls.data(), polls.size(), static_cast<int>(left));
  }
}

bool GotKey(int fd, int code, int value, int timeoutMs = kWaitMs) {
  return WaitKey({fd}, code, value, timeoutMs) == ReadEnd::kFound;
}

// The code of the next key press on `fd`, -1 when none came in time.
int NextPress(int fd, int timeoutMs = kWaitMs) {
  const int64_t deadline = NowUs() + int64_t{timeoutMs} * 1000;
  for (;;) {
    input_event ev{};
    while (read(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev))
      if (ev.type == EV_KEY && ev.value == 1) return ev.code;
    const int64_t left = (deadline - NowUs()) / 1000;
    if (left <= 0 || !WaitReadable(fd, static_cast<int>(left))) return -1;
  }
}

// Discards what is queued on `fd`; returns how many events that was.
int Drain(int fd) {
  input_event ev{};
  int count = 0;
  while (read(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev)) ++count;
  return count;
}

bool WriteEvent(int fd, uint16_t type, uint16_t code, int32_t value) {
  input_event ev{};
  ev.type = type;
  ev.code = code;
  ev.value = value;
  return write(fd, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

// ---------------------------------------------------------------------------------------
// The fake keyboard on uhid

class FakeKeyboard {
 public:
  bool Create() {
    m_uhid.Reset(open("/dev/uhid", O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!m_uhid.Valid()) return false;
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    std::snprintf(reinterpret_cast<char*>(ev.u.create2.name), sizeof ev.u.create2.name, "%s", kKeyboardName);
    ev.u.create2.rd_size = sizeof kKeyboardDescriptor;
    ev.u.create2.bus = BUS_USB;
    ev.u.create2.vendor = kKeyboardVendor;
    ev.u.create2.product = kKeyboardProduct;
    std::memcpy(ev.u.create2.rd_data, kKeyboardDescriptor, sizeof kKeyboardDescriptor);
    return Write(ev) && NextEvent(UHID_START, ev);
  }

  bool Press(uint8_t usage) {
    for (uint8_t& slot : m_keys) {
      if (slot == 0) {
        slot = usage;
        return SendReport();
      }
    }
    return false;
  }

  bool Release(uint8_t usage) {
    std::replace(std::begin(m_keys), std::end(m_keys), usage, uint8_t{0});
    return SendReport();
  }

  // Reads the LED output reports the kernel sends to the keyboard until none has come for
  // `quietMs`; `leds` gets the last one's LED byte, `count` their number. False when the
  // reports never stop within kWaitMs, or none came at all.
  bool SettledLeds(int quietMs, uint8_t& leds, int& count) {
    const int64_t deadline = NowUs() + int64_t{kWaitMs} * 1000;
    count = 0;
    while (NowUs() < deadline) {
      uhid_event ev{};
      if (read(m_uhid.Get(), &ev, sizeof ev) <= 0) {
        if (!WaitReadable(m_uhid.Get(), quietMs)) return count > 0;
        continue;
      }
      if (ev.type == UHID_OUTPUT && ev.u.output.size >= 2 && ev.u.output.data[0] == kKeyboardReport) {
        leds = ev.u.output.data[1];
        ++count;
      }
    }
    return false;
  }

  // Forgets the events (OPEN, CLOSE, earlier outputs) the kernel has sent so far.
  void Drain() {
    uhid_event ev{};
    while (read(m_uhid.Get(), &ev, sizeof ev) > 0) {
    }
  }

 private:
  bool Write(const uhid_event& ev) { return write(m_uhid.Get(), &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev); }

  bool NextEvent(uint32_t type, uhid_event& ev) {
    for (;;) {
      while (read(m_uhid.Get(), &ev, sizeof ev) > 0)
        if (ev.type == type) return true;
      if (!WaitReadable(m_uhid.Get(), kWaitMs)) return false;
    }
  }

  bool SendReport() {
    uhid_event ev{};
    ev.type = UHID_INPUT2;
    ev.u.input2.size = 3 + sizeof m_keys;
    ev.u.input2.data[0] = kKeyboardReport;
    std::memcpy(ev.u.input2.data + 3, m_keys, sizeof m_keys);
    return Write(ev);
  }

  UniqueFd m_uhid;  // closing it removes the keyboard
  uint8_t m_keys[6] = {};
};

// ---------------------------------------------------------------------------------------
// Child processes

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits for `pid` to end within `timeoutMs`; its wait status, or -1 when it did not end.
int WaitExit(pid_t pid, int timeoutMs = kWaitMs) {
  int status = -1;
  const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
  return ended ? status : -1;
}

std::string DescribeStatus(int status) {
  if (status == -1) return "still running";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// keymora-inputd with its standard error (and output) in a log file.
class DaemonProcess {
 public:
  ~DaemonProcess() { Kill(SIGKILL); }

  // Starts the daemon and waits for its ready line.
  bool Start(const std::string& log) {
    m_log = log;
    m_pid = fork();
    if (m_pid == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = open("/dev/null", O_RDONLY);
      if (out < 0 || null < 0 || dup2(null, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
      execlp("keymora-inputd", "keymora-inputd", "--devices", kDevicesFile, static_cast<char*>(nullptr));
      _exit(127);
    }
    return m_pid > 0 &&
           WaitUntil([this] { return ReadFile(m_log).find(kReadyLine) != std::string::npos || !Running(); }) &&
           Running();
  }

  bool Running() {
    if (m_pid <= 0) return false;
    if (waitpid(m_pid, &m_status, WNOHANG) != m_pid) return true;
    m_pid = -1;
    return false;
  }

  // Signals the daemon and reaps it; its wait status, -1 when it did not end.
  int Kill(int signal) {
    if (!Running()) return m_status;
    kill(m_pid, signal);
    m_status = WaitExit(m_pid);
    if (m_status != -1) m_pid = -1;
    return m_status;
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  std::string m_log;
};

// A copy of this program in one of its child roles; a pipe carries the client's records.
class ChildProcess {
 public:
  ~ChildProcess() { Kill(); }

  // `uid` 0 keeps root; any other user is set (with its group) before the program runs.
  bool Start(const std::string& self, const char* role, uid_t uid = 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    m_records.Reset(fds[0]);
    UniqueFd writeEnd(fds[1]);
    m_pid = fork();
    if (m_pid == 0) {
      // Only async-signal-safe calls until exec: the parent may have threads.
      const int w = writeEnd.Get();
      if ((w == kClientFd ? fcntl(w, F_SETFD, 0) : dup2(w, kClientFd)) < 0) _exit(127);
      if (uid != 0 && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) _exit(126);
      execl(self.c_str(), self.c_str(), role, static_cast<char*>(nullptr));
      _exit(127);
    }
    return m_pid > 0;
  }

  // The next record within `timeoutMs`; false when none came (or the child is gone).
  bool Next(ClientRecord& record, int timeoutMs = kWaitMs) {
    uint8_t raw[4];
    if (!WaitReadable(m_records.Get(), timeoutMs) || read(m_records.Get(), raw, sizeof raw) != sizeof raw) return false;
    record = {FilterSocket::GetU16(raw), raw[2], raw[3]};
    return true;
  }

  // The wait status after SIGKILL (or the earlier end), -1 when it did not end.
  int Kill() {
    if (m_pid <= 0) return m_status;
    kill(m_pid, SIGKILL);
    return Reap();
  }

  int Reap(int timeoutMs = kWaitMs) {
    if (m_pid <= 0) return m_status;
    m_status = WaitExit(m_pid, timeoutMs);
    if (m_status != -1) m_pid = -1;
    return m_status;
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  UniqueFd m_records;
};

// Whether the next records are the press and the release of `usage` on page 7.
bool GotPressAndRelease(ChildProcess& client, uint16_t usage) {
  ClientRecord down, up;
  return client.Next(down) && client.Next(up) && down.keyCode == usage && up.keyCode == usage &&
         down.usagePage == FilterSocket::kKeyboardUsagePage && up.usagePage == FilterSocket::kKeyboardUsagePage &&
         down.flags == kRecordPressed && up.flags == 0;
}

// ---------------------------------------------------------------------------------------
// The child roles

void SendRecord(const ClientRecord& record) {
  uint8_t raw[4];
  FilterSocket::PutU16(raw, record.keyCode);
  raw[2] = record.usagePage;
  raw[3] = record.flags;
  if (write(kClientFd, raw, sizeof raw) != sizeof raw) _exit(3);  // the parent is gone
}

// The program's side of the filter, as the key handler drives it: the table intercepting A,
// the two start codes, then the monitor; every key it gets goes out again through VHidev.
int RunClient() {
  signal(SIGPIPE, SIG_IGN);
  FilterMonitor monitor(FilterMonitor::SocketConnector(FilterSocket::kSocketPath));
  const std::vector<uint8_t> table = {kUsageA, 0x00, FilterSocket::kKeyboardUsagePage, 0x00};
  // Opening the virtual device first keeps hidapi's enumeration out of the first latency.
  const bool ok = monitor.Open() && monitor.SetTable(table) && monitor.Control(FilterSocket::kPrepare) &&
                  monitor.Control(FilterSocket::kStart) && VHidev::Instance().EnsureVirtualDevice();
  if (!ok) {
    SendRecord({0, 0, kRecordFailed});
    return 1;
  }
  HidUsbFilter::MonitorProxy proxy([](int keyCode, int usagePage, bool pressed) {
    VHidev::Instance().InjectKey(keyCode, pressed);
    SendRecord({static_cast<uint16_t>(keyCode), static_cast<uint8_t>(usagePage), pressed ? kRecordPressed : uint8_t{0}});
    return true;
  });
  monitor.AddCallback(&proxy);
  monitor.Start();
  SendRecord({0, 0, kRecordReady});
  for (;;) pause();  // the parent ends it with SIGKILL
}

// A client of a user who may not use the filter. Exit 0: connected but refused; 1: the
// filter accepted its table; 2: it could not even connect.
// A session of this process's user on one connection: accepted (a record), then ended by the
// daemon (another record).
int RunSessionClient() {
  UniqueFd fd(FilterMonitor::SocketConnector(FilterSocket::kSocketPath)());
  uint8_t frame[FilterSocket::kMaxFrame];
  const uint8_t table[] = {kUsageA, 0x00, FilterSocket::kKeyboardUsagePage, 0x00};
  const size_t size = FilterSocket::EncodeFrame(FilterSocket::kSetTable, FilterSocket::kOk, table, sizeof table, frame);
  FilterSocket::Frame reply;
  ssize_t n = -1;
  if (fd.Valid() && send(fd.Get(), frame, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size) &&
      WaitReadable(fd.Get(), kWaitMs))
    n = recv(fd.Get(), frame, sizeof frame, 0);
  if (n <= 0 || !FilterSocket::DecodeFrame(frame, static_cast<size_t>(n), reply) || reply.status != FilterSocket::kOk) {
    SendRecord({0, 0, kRecordFailed});
    return 1;
  }
  SendRecord({0, 0, kRecordReady});
  while (recv(fd.Get(), frame, sizeof frame, 0) > 0) {
  }
  SendRecord({0, 0, kRecordClosed});
  for (;;) pause();  // the parent ends it with SIGKILL
}

// logind's record of which session seat0 shows, as logind writes it: a new file renamed
// into place, which is what sd-login's watch reports.
void ShowSessionOnSeat(const std::string& session, uid_t uid) {
  const std::string seat = std::string(kLoginState) + "/seats/seat0";
  std::ofstream(seat + ".new") << "ACTIVE=" << session << "\nACTIVE_UID=" << uid << "\n";
  rename((seat + ".new").c_str(), seat.c_str());
}

int RunForeignClient() {
  FilterMonitor monitor(FilterMonitor::SocketConnector(FilterSocket::kSocketPath));
  if (!monitor.Open()) return 2;
  const std::vector<uint8_t> table = {kUsageA, 0x00, FilterSocket::kKeyboardUsagePage, 0x00};
  return monitor.SetTable(table) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------
// The checks

class InputdChecks {
 public:
  explicit InputdChecks(std::string self) : m_self(std::move(self)) {}

  // Runs every check in order; later ones need what earlier ones set up, so a failed step
  // that everything depends on ends the run.
  void Run() {
    if (!StartDaemon() || !FindVirtualDevice() || !AttachKeyboard()) return;
    CheckLeds();
    CheckEnumeration();
    CheckForeignClient();
    CheckPacketsWithoutSession();
    if (StartClient()) {
      CheckInjection();
      CheckInterception();
      MeasureLatency();
      CheckClientKilled();
    }
    CheckTakeover();
    CheckDaemonKilled();
    CheckRestart();
  }

  void PrintDaemonLogs() const {
    for (size_t i = 0; i < m_logs.size(); ++i) {
      std::istringstream lines(ReadFile(m_logs[i]));
      for (std::string line; std::getline(lines, line);) std::printf("inputd[%zu]| %s\n", i + 1, line.c_str());
    }
  }

 private:
  bool StartDaemon() {
    // An empty logind state: no seat shows a session, so only root may use the filter until
    // the takeover check puts users on the seat. sd-login watches these folders.
    mkdir("/run", 0755);
    for (const char* folder : {"", "/seats", "/sessions", "/users", "/machines"})
      mkdir((std::string(kLoginState) + folder).c_str(), 0755);
    for (const auto& [session, uid] : {std::pair<const char*, uid_t>{"c1", kOtherUser}, {"c2", kSecondUser}})
      std::ofstream(std::string(kLoginState) + "/sessions/" + session) << "UID=" << uid << "\nREMOTE=0\n";
    std::ofstream(kDevicesFile) << "# The keyboards keymora-inputd grabs in this test.\n\nC0DE:0b01\n";
    const int64_t start = NowUs();
    m_logs.push_back("/tmp/inputd-1.log");
    const bool ready = m_daemon.Start(m_logs.back());
    return Check(ready, "the daemon starts and prints its ready line",
                 ready ? std::to_string((NowUs() - start) / 1000) + " ms" : DescribeStatus(m_daemon.Kill(SIGKILL)));
  }

  // The virtual device's keyboard, mouse and consumer nodes, opened with monotonic event
  // times so that the latency compares with this process's clock.
  bool FindVirtualDevice() {
    const bool found = WaitUntil([this] {
      m_virtual = OpenNodes(IsVirtualDevice);
      return FindVirtual(KEY_A) >= 0 && FindVirtual(BTN_LEFT) >= 0 && FindVirtual(KEY_VOLUMEUP) >= 0;
    });
    std::string names;
    for (const EvdevNode& n : m_virtual) {
      const int clock = CLOCK_MONOTONIC;
      ioctl(n.fd.Get(), EVIOCSCLOCKID, &clock);
      m_virtualFds.push_back(n.fd.Get());
      names += (names.empty() ? "\"" : ", \"") + n.name + "\"";
    }
    const bool usb = !m_virtual.empty() && m_virtual.front().id.bustype == BUS_USB;
    return Check(found && usb, "the virtual device DEED/FEED appears on USB with keyboard, mouse and consumer keys",
                 names);
  }

  int FindVirtual(int code) const {
    for (const EvdevNode& n : m_virtual)
      if (HasKey(n.fd.Get(), code)) return n.fd.Get();
    return -1;
  }

  bool AttachKeyboard() {
    if (!Check(m_keyboard.Create(), "a uhid keyboard C0DE/0B01 is created")) return false;
    m_real = WaitNode(IsFakeKeyboard);
    if (!Check(m_real.fd.Valid(), "its evdev node appears", "\"" + m_real.name + "\"")) return false;
    if (!FindClone()) return false;
    Check(WaitPassThrough(), "a key pressed on the keyboard (B) reaches the clone, and nothing of it the keyboard's node");
    return true;
  }

  bool FindClone() {
    const std::string cloneName = (m_real.name + kCloneSuffix).substr(0, 79);
    m_clone = WaitNode([&](const EvdevNode& n) { return n.name == cloneName; });
    const bool same = m_clone.fd.Valid() && m_clone.id.bustype == BUS_VIRTUAL &&
                      m_clone.id.vendor == kKeyboardVendor && m_clone.id.product == kKeyboardProduct;
    return Check(same, "the daemon clones it as \"" + cloneName + "\" on BUS_VIRTUAL with the same ids",
                 m_clone.fd.Valid() ? "bus " + std::to_string(m_clone.id.bustype) : "no such node");
  }

  // Presses B until the clone reports it: the daemon grabs a keyboard only once no key is
  // down on it, and before that its keys go to the system directly. Then one more press
  // shows the grab: it reaches the clone, and nothing of it the keyboard's own node.
  bool WaitPassThrough() {
    const bool through = WaitUntil([this] {
      Drain(m_real.fd.Get());
      const bool down = m_keyboard.Press(kUsageB) && GotKey(m_clone.fd.Get(), KEY_B, 1, kAttemptMs);
      const bool up = m_keyboard.Release(kUsageB) && down && GotKey(m_clone.fd.Get(), KEY_B, 0);
      return down && up;
    });
    if (!through) return false;
    Drain(m_real.fd.Get());
    return Tap(kUsageB, m_clone.fd.Get(), KEY_B) && Drain(m_real.fd.Get()) == 0;
  }

  // Presses and releases `usage` on the keyboard; true when both reach `fd` as `code`. The
  // key is released whatever happens, so that no later step finds it held.
  bool Tap(uint8_t usage, int fd, int code) {
    const bool down = m_keyboard.Press(usage) && GotKey(fd, code, 1);
    const bool up = m_keyboard.Release(usage) && GotKey(fd, code, 0);
    return down && up;
  }

  // Caps Lock on, off and on again in one write, as a desktop may set the LEDs: the
  // keyboard ends with it on, and the LEDs settle instead of bouncing between the clone and
  // the keyboard (which would flood every reader of the clone and lose its keys).
  void CheckLeds() {
    m_keyboard.Drain();
    input_event changes[6] = {};
    for (int i = 0; i < 3; ++i) {
      changes[2 * i].type = EV_LED;
      changes[2 * i].code = LED_CAPSL;
      changes[2 * i].value = i % 2 == 0;
      changes[2 * i + 1].type = EV_SYN;
    }
    const bool written = write(m_clone.fd.Get(), changes, sizeof changes) == sizeof changes;
    uint8_t leds = 0;
    int reports = 0;
    const bool settled = written && m_keyboard.SettledLeds(kAttemptMs, leds, reports);
    Check(settled && (leds & kCapsLockLed), "Caps Lock set on the clone lights it on the keyboard, and the LEDs settle",
          std::to_string(reports) + " LED reports, the last " + std::to_string(leds));
    WriteEvent(m_clone.fd.Get(), EV_LED, LED_CAPSL, 0);
    WriteEvent(m_clone.fd.Get(), EV_SYN, SYN_REPORT, 0);
  }

  void CheckEnumeration() {
    bool virtualFound = false;
    bool keyboardFound = false;
    for (const HidDeviceInfo& info : m_hid->Enumerate()) {
      virtualFound |= info.vendorId == VHidev::kVendorId && info.productId == VHidev::kProductId &&
                      info.usagePage == VHidev::kUsagePage && info.usage == VHidev::kUsage;
      keyboardFound |= info.vendorId == kKeyboardVendor && info.productId == kKeyboardProduct &&
                       info.usagePage == 0xFF01 && info.usage == 1;
    }
    Check(virtualFound, "hidapi lists the virtual device DEED/FEED with usage FF00/1");
    Check(keyboardFound, "hidapi lists the keyboard's vendor interface C0DE/0B01 FF01/1");
  }

  // The program's writer with the hidapi backend, one report of each kind.
  void CheckInjection() {
    struct Case {
      const char* what;
      void (*inject)(VHidev&, bool);
      int code;
    };
    static const Case cases[] = {
        {"InjectKey(4) becomes KEY_A", [](VHidev& v, bool down) { v.InjectKey(kUsageA, down); }, KEY_A},
        {"InjectConsumer(0xE9) becomes KEY_VOLUMEUP", [](VHidev& v, bool down) { v.InjectConsumer(0xE9, down); },
         KEY_VOLUMEUP},
        {"InjectMouseButton(0) becomes BTN_LEFT", [](VHidev& v, bool down) { v.InjectMouseButton(0, down); }, BTN_LEFT},
    };
    for (const Case& c : cases) {
      c.inject(m_writer, true);
      const bool down = WaitKey(m_virtualFds, c.code, 1) == ReadEnd::kFound;
      c.inject(m_writer, false);
      const bool up = WaitKey(m_virtualFds, c.code, 0) == ReadEnd::kFound;
      Check(down && up, std::string("VHidev ") + c.what + " on the virtual device, down and up");
    }
  }

  // Without a session the virtual device types nothing, whoever writes to it.
  void CheckPacketsWithoutSession() {
    const int node = FindVirtual(KEY_A);
    Drain(node);
    m_writer.InjectKey(kUsageA, true);
    const int press = NextPress(node, kAttemptMs);
    m_writer.InjectKey(kUsageA, false);
    Check(press == -1, "without a session, VHidev's packet for A is dropped",
          press == -1 ? "" : "key " + std::to_string(press) + " pressed");
  }

  // User 1000 is at the seat and holds the filter; the seat switches to user 1001, whose
  // program connects: 1000's session ends (its connection closed, a log line) and 1001's is
  // accepted. Without the takeover 1001 would be refused until 1000's program exits.
  void CheckTakeover() {
    ShowSessionOnSeat("c1", kOtherUser);
    ChildProcess away, atSeat;
    ClientRecord first, second, closed;
    const bool held = away.Start(m_self, "--session-client", kOtherUser) && away.Next(first) &&
                      first.flags == kRecordReady;
    if (Check(held, "a client of uid 1000, the user at the seat, holds the filter")) {
      ShowSessionOnSeat("c2", kSecondUser);
      const bool accepted = atSeat.Start(m_self, "--session-client", kSecondUser) && atSeat.Next(second) &&
                            second.flags == kRecordReady;
      const bool ended = away.Next(closed) && closed.flags == kRecordClosed;
      const bool logged = ReadFile(m_logs.back()).find("ended the inactive session of uid 1000") != std::string::npos;
      Check(accepted && ended && logged,
            "the seat switches to uid 1001, whose client takes the filter over from uid 1000's",
            std::string(accepted ? "accepted" : "refused") + ", 1000's connection " + (ended ? "closed" : "open") +
                ", log line " + (logged ? "written" : "missing"));
    }
    atSeat.Kill();
    away.Kill();
    unlink((std::string(kLoginState) + "/seats/seat0").c_str());
  }

  // Run while no session exists, so the only reason to refuse is the user.
  void CheckForeignClient() {
    ChildProcess foreign;
    const bool started = foreign.Start(m_self, "--foreign-client", kOtherUser);
    const int status = started ? foreign.Reap() : -1;
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0,
          "a client of uid " + std::to_string(kOtherUser) + " connects but gets no OK reply",
          DescribeStatus(status) + " (0 refused, 1 accepted, 2 no connection)");
  }

  bool StartClient() {
    ClientRecord ready;
    const bool ok = m_client.Start(m_self, "--client") && m_client.Next(ready) && ready.flags == kRecordReady;
    return Check(ok, "the program's FilterMonitor sets a table intercepting A, sends 0x226008 and 0x22600C, monitors");
  }

  // A goes to the client alone; B, pressed after it, is the first key the clone sees. The
  // client injects A, so the virtual device reports it.
  void CheckInterception() {
    Drain(m_clone.fd.Get());
    for (int fd : m_virtualFds) Drain(fd);
    m_keyboard.Press(kUsageA);
    m_keyboard.Release(kUsageA);
    m_keyboard.Press(kUsageB);
    m_keyboard.Release(kUsageB);
    Check(GotPressAndRelease(m_client, kUsageA), "A pressed on the keyboard reaches the client's callback");
    const int first = NextPress(m_clone.fd.Get());
    Check(first == KEY_B, "A does not reach the clone (B, pressed after it, is the clone's next key)",
          first == KEY_B ? "" : "first key code " + std::to_string(first));
    const bool injected = WaitKey(m_virtualFds, KEY_A, 1) == ReadEnd::kFound &&
                          WaitKey(m_virtualFds, KEY_A, 0) == ReadEnd::kFound;
    Check(injected, "the client's injection of A reaches the virtual device, down and up");
  }

  // From the write of an intercepted key on the keyboard to its KEY event on the virtual
  // device, through the daemon, the client's callback and VHidev.
  void MeasureLatency() {
    const int node = FindVirtual(KEY_A);
    std::vector<int64_t> samples;
    ClientRecord record;
    for (int i = 0; i < kLatencySamples; ++i) {
      timeval at{};
      const int64_t start = NowUs();
      if (!m_keyboard.Press(kUsageA) || WaitKey({node}, KEY_A, 1, kWaitMs, &at) != ReadEnd::kFound) break;
      samples.push_back(int64_t{at.tv_sec} * 1000000 + at.tv_usec - start);
      if (!m_keyboard.Release(kUsageA) || !GotKey(node, KEY_A, 0)) break;
      while (m_client.Next(record, 0)) {
      }
    }
    const bool complete = samples.size() == kLatencySamples;
    Check(complete, "end-to-end latency measured " + std::to_string(kLatencySamples) + " times");
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    const size_t p99 = std::min(samples.size() - 1, (samples.size() * 99 + 99) / 100 - 1);
    std::printf("keymora-vm: end-to-end median %lld us p99 %lld us\n", static_cast<long long>(samples[samples.size() / 2]),
                static_cast<long long>(samples[p99]));
  }

  // The client, the virtual device's writer, dies holding A on it: the daemon ends its
  // session, which releases A and ends the interception.
  void CheckClientKilled() {
    const int node = FindVirtual(KEY_A);
    Drain(node);
    const bool held = m_keyboard.Press(kUsageA) && GotKey(node, KEY_A, 1);
    const int status = m_client.Kill();
    Check(held && GotKey(node, KEY_A, 0), "kill -9 of the client while it holds A releases A on the virtual device",
          DescribeStatus(status));
    m_keyboard.Release(kUsageA);
    Drain(m_clone.fd.Get());
    Check(Tap(kUsageA, m_clone.fd.Get(), KEY_A), "after the client's end, A pressed on the keyboard reaches the clone");
  }

  // The daemon dies while B is down on the clone and A on the virtual device. Their nodes go
  // away with it, and the kernel releases what they held; a reader sees the releases or,
  // when it wakes after the node is gone, ENODEV (evdev answers that before queued events).
  void CheckDaemonKilled() {
    const int node = FindVirtual(KEY_A);
    Drain(m_clone.fd.Get());
    Drain(node);
    // A session, so that the writer's packet counts.
    ChildProcess session;
    ClientRecord ready;
    const bool sessionOpen = session.Start(m_self, "--session-client") && session.Next(ready) &&
                             ready.flags == kRecordReady;
    const bool cloneHeld = m_keyboard.Press(kUsageB) && GotKey(m_clone.fd.Get(), KEY_B, 1);
    m_writer.InjectKey(kUsageA, true);
    const bool virtualHeld = sessionOpen && GotKey(node, KEY_A, 1);
    const int status = m_daemon.Kill(SIGKILL);
    const ReadEnd clone = WaitKey({m_clone.fd.Get()}, KEY_B, 0);
    const ReadEnd virt = WaitKey({node}, KEY_A, 0);
    auto describe = [](ReadEnd e) {
      return e == ReadEnd::kFound ? "released" : e == ReadEnd::kGone ? "node gone" : "still held";
    };
    Check(cloneHeld && virtualHeld && clone != ReadEnd::kTimeout && virt != ReadEnd::kTimeout,
          "kill -9 of the daemon releases B on the clone and A on the virtual device",
          DescribeStatus(status) + "; clone " + describe(clone) + ", virtual device " + describe(virt));
    // The grab went with the daemon: the keyboard's own node reports again.
    m_keyboard.Release(kUsageB);
    Check(GotKey(m_real.fd.Get(), KEY_B, 0), "the keyboard is no longer grabbed once the daemon is gone");
  }

  void CheckRestart() {
    m_logs.push_back("/tmp/inputd-2.log");
    const bool ready = m_daemon.Start(m_logs.back());
    if (!Check(ready, "the daemon starts again")) return;
    if (!FindClone()) return;
    Check(WaitPassThrough(), "after the restart, B pressed on the keyboard reaches the new clone");
    const int status = m_daemon.Kill(SIGTERM);
    Check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "SIGTERM ends the daemon cleanly", DescribeStatus(status));
  }

  std::string m_self;
  std::vector<std::string> m_logs;  // each start's log file, printed after a failure
  DaemonProcess m_daemon;
  ChildProcess m_client;
  FakeKeyboard m_keyboard;
  EvdevNode m_real;   // the keyboard's own node
  EvdevNode m_clone;  // the daemon's pass-through clone of it
  std::vector<EvdevNode> m_virtual;
  std::vector<int> m_virtualFds;
  std::shared_ptr<HidapiBackend> m_hid = std::make_shared<HidapiBackend>();
  VHidev m_writer{m_hid};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--client") == 0) return RunClient();
  if (argc == 2 && std::strcmp(argv[1], "--foreign-client") == 0) return RunForeignClient();
  if (argc == 2 && std::strcmp(argv[1], "--session-client") == 0) return RunSessionClient();

  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    std::perror("readlink /proc/self/exe");
    return 1;
  }
  const int64_t start = NowUs();
  {
    InputdChecks checks(self);
    checks.Run();
    if (g_failed > 0) checks.PrintDaemonLogs();
  }
  std::printf("keymora-vm: inputd checks took %.1f s\n", (NowUs() - start) / 1e6);
  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  return g_failed == 0 && g_passed > 0 ? 0 : 1;
}
