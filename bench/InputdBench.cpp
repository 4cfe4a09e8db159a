// keymora-inputd's two hot paths, timed one event at a time: an intercepted key from its
// keyboard to the program's socket (also while another process floods the socket with
// connections that are refused), and a packet of the program from uhid to the input report
// it names. The daemon runs its real loop on a thread of its own over its real sockets; only
// the keyboard, its clone and the session policy are fakes. The packet is also timed through
// the virtual device alone, and through a bare thread that echoes it, which is the floor any
// loop on its own thread meets on the machine. Manual time is the latency of each event; p50
// and p99 (microseconds) are counters.
#include <linux/input.h>
#include <linux/uhid.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/Daemon.h"
#include "driver/inputd/UhidReports.h"
#include "driver/inputd/VirtualDevice.h"
#include "tests/support/DaemonRig.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace FilterSocket;

using InputdFakes::DaemonRig;

constexpr int kIterations = 20000;

// Collects each event's latency and reports it as the iteration's manual time.
class Latencies {
 public:
  explicit Latencies(benchmark::State& state) : m_state(state) { m_us.reserve(kIterations); }
  void Add(Clock::time_point start) {
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m_state.SetIterationTime(seconds);
    m_us.push_back(seconds * 1e6);
  }
  ~Latencies() {
    if (m_us.empty()) return;
    std::sort(m_us.begin(), m_us.end());
    m_state.counters["p50_us"] = m_us[m_us.size() / 2];
    m_state.counters["p99_us"] = m_us[std::min(m_us.size() - 1, m_us.size() * 99 / 100)];
  }

 private:
  benchmark::State& m_state;
  std::vector<double> m_us;
};

// The kernel's end of a uhid socket pair: a packet written as UHID_OUTPUT, an INPUT2 read back.
uhid_event PacketEvent() {
  uhid_event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = UHID_OUTPUT;
  const uint8_t head[] = {0x05, 0x01, 0x00, 0x00, 0x10};
  std::memcpy(ev.u.output.data, head, sizeof head);
  ev.u.output.size = Inputd::kPacketSize;
  ev.u.output.rtype = UHID_OUTPUT_REPORT;
  return ev;
}

bool WritePacket(int kernel, const uhid_event& ev) {
  return write(kernel, &ev, sizeof ev) == static_cast<ssize_t>(sizeof ev);
}

bool IsInput2(const uhid_event& ev, ssize_t n) {
  return n == static_cast<ssize_t>(sizeof ev) && ev.type == UHID_INPUT2 &&
         ev.u.input2.size == 1 + Inputd::InputReportSize(ev.u.input2.data[0]);
}

bool ReadInput2(int kernel) {
  uhid_event ev;
  return IsInput2(ev, read(kernel, &ev, sizeof ev));
}

// The kernel takes an INPUT2 within the daemon's write and never sleeps waiting for one, so
// the daemon's side of the pair is polled rather than slept on: a wake-up of this thread
// would be added to every figure though the real path has none.
bool PollInput2(int kernel, Clock::time_point deadline) {
  uhid_event ev;
  for (;;) {
    const ssize_t n = recv(kernel, &ev, sizeof ev, MSG_DONTWAIT);
    if (n >= 0) return IsInput2(ev, n);
    if (errno != EAGAIN || Clock::now() > deadline) return false;
  }
}

// A raw client of the rig's daemon, whose replies that never come fail the benchmark
// instead of hanging it; -1 on failure.
int ConnectWithTimeout(const DaemonRig& rig) {
  const int fd = rig.Connect();
  const timeval timeout{2, 0};
  if (fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends one frame and reads its reply; false unless the reply is `status` with `length` bytes.
bool Exchange(int fd, uint32_t code, const uint8_t* payload, size_t length, uint32_t status, size_t replyLength,
              uint8_t* reply) {
  uint8_t frame[kMaxFrame];
  const size_t size = EncodeFrame(code, kOk, payload, length, frame);
  if (send(fd, frame, size, 0) != static_cast<ssize_t>(size)) return false;
  const ssize_t n = recv(fd, reply, kMaxFrame, 0);
  Frame f;
  return n > 0 && DecodeFrame(reply, static_cast<size_t>(n), f) && f.code == code && f.status == status &&
         f.length == replyLength;
}

// A process that connects to the daemon's socket and hangs up, as fast as the daemon lets it,
// until it is killed. As another process than the session's, each of its connections is
// refused. It counts its connections in shared memory.
class RefusalFlood {
 public:
  explicit RefusalFlood(const std::string& socketPath) {
    void* shared = mmap(nullptr, sizeof(std::atomic<uint64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return;
    m_count = new (shared) std::atomic<uint64_t>(0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    m_pid = fork();
    if (m_pid == 0) {
      // Only system calls from here: the parent has threads.
      for (;;) {
        const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
          m_count->fetch_add(1, std::memory_order_relaxed);
        if (fd >= 0) close(fd);
      }
    }
  }
  ~RefusalFlood() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_count) munmap(m_count, sizeof *m_count);
  }
  RefusalFlood(const RefusalFlood&) = delete;
  RefusalFlood& operator=(const RefusalFlood&) = delete;
  bool Running() const { return m_pid > 0; }
  uint64_t Connections() const { return m_count ? m_count->load() : 0; }

 private:
  std::atomic<uint64_t>* m_count = nullptr;
  pid_t m_pid = -1;
};

// state.range(0): 1 while a flood of refused connections runs beside the keys.
void BM_InterceptedKeyToReply(benchmark::State& state) {
  DaemonRig rig;
  rig.DrainKernel();  // the virtual device's CREATE2
  std::atomic<uint64_t> logLines{0};
  rig.Daemon().SetLogSink([&](const std::string&) { ++logLines; });
  rig.RunOnThread();
  const int client = rig.Ready() ? ConnectWithTimeout(rig) : -1;
  // The program's table: A (usage 4) on the keyboard page, the other 255 entries zero.
  uint8_t table[kMaxPayload] = {0x04, 0x00, kKeyboardUsagePage, 0x02};
  uint8_t reply[kMaxFrame];
  if (client < 0 || !Exchange(client, kSetTable, table, sizeof table, kOk, 0, reply) ||
      !Exchange(client, kPrepare, nullptr, 0, kOk, 0, reply) || !Exchange(client, kStart, nullptr, 0, kOk, 0, reply)) {
    state.SkipWithError("the daemon did not take the client's table");
    if (client >= 0) close(client);
    return;
  }
  uint8_t wait[kMaxFrame];
  const size_t waitSize = EncodeFrame(kWaitKey, kOk, nullptr, 0, wait);
  int value = 1;
  std::unique_ptr<RefusalFlood> flood;
  if (state.range(0)) {
    flood = std::make_unique<RefusalFlood>(rig.SocketPath());
    // Under way before the first key.
    while (flood->Running() && flood->Connections() < 1000) std::this_thread::yield();
  }
  const uint64_t floodStart = flood ? flood->Connections() : 0;
  const Clock::time_point runStart = Clock::now();
  {
    Latencies latencies(state);
    for (auto _ : state) {
      if (send(client, wait, waitSize, 0) != static_cast<ssize_t>(waitSize)) {
        state.SkipWithError("the wait was not sent");
        break;
      }
      const Clock::time_point start = Clock::now();
      rig.keyboard->Key(KEY_A, 4, value);
      const ssize_t n = recv(client, reply, sizeof reply, 0);
      latencies.Add(start);
      Frame f;
      if (n <= 0 || !DecodeFrame(reply, static_cast<size_t>(n), f) || f.status != kOk ||
          DecodeEvent(f.payload).Pressed() != (value == 1)) {
        state.SkipWithError("the key did not come back as the event it was");
        break;
      }
      value ^= 1;  // press and release alternate, so the queue never fills
    }
  }
  if (flood) {
    const double seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
    state.counters["refused_per_s"] = static_cast<double>(flood->Connections() - floodStart) / seconds;
    flood.reset();
  }
  state.counters["log_lines"] = static_cast<double>(logLines.load());
  close(client);
}
BENCHMARK(BM_InterceptedKeyToReply)
    ->Name("InputdBench/InterceptedKeyToReply")
    ->ArgName("refusal_flood")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

void BM_PacketToInput2OnDevice(benchmark::State& state) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  Inputd::VirtualDevice device(fds[0]);
  const uhid_event packet = PacketEvent();
  {
    Latencies latencies(state);
    for (auto _ : state) {
      const Clock::time_point start = Clock::now();
      const bool ok = WritePacket(fds[1], packet) && device.HandleEvent(true) && ReadInput2(fds[1]);
      latencies.Add(start);
      if (!ok) {
        state.SkipWithError("the packet did not become an INPUT2");
        break;
      }
    }
  }
  close(fds[0]);
  close(fds[1]);
}
BENCHMARK(BM_PacketToInput2OnDevice)
    ->Name("InputdBench/PacketToInput2/Device")
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

void BM_PacketToInput2ThroughDaemon(benchmark::State& state) {
  DaemonRig rig;
  if (!rig.Ready()) {
    state.SkipWithError("the daemon did not start");
    return;
  }
  rig.DrainKernel();  // the virtual device's CREATE2
  rig.RunOnThread();
  // Packets count only within a session: the program's connection holds one open.
  const int client = ConnectWithTimeout(rig);
  uint8_t reply[kMaxFrame];
  if (client < 0 || !Exchange(client, kPrepare, nullptr, 0, kOk, 0, reply)) {
    state.SkipWithError("no session");
    if (client >= 0) close(client);
    return;
  }
  const uhid_event packet = PacketEvent();
  Latencies latencies(state);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool ok = WritePacket(rig.Kernel(), packet) && PollInput2(rig.Kernel(), start + std::chrono::seconds(2));
    latencies.Add(start);
    if (!ok) {
      state.SkipWithError("the packet did not become an INPUT2");
      break;
    }
  }
  close(client);
}
BENCHMARK(BM_PacketToInput2ThroughDaemon)
    ->Name("InputdBench/PacketToInput2/Daemon")
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

// The floor under the daemon's figure on this machine: a thread that sleeps in epoll_wait on
// the device's end, as the daemon's loop does, and writes every event it reads straight back.
void BM_PacketEchoFloor(benchmark::State& state) {
  int fds[2];
  const int epoll = epoll_create1(EPOLL_CLOEXEC);
  if (epoll < 0 || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0) {
    state.SkipWithError("no socket pair");
    if (epoll >= 0) close(epoll);
    return;
  }
  epoll_event watch{};
  watch.events = EPOLLIN;
  epoll_ctl(epoll, EPOLL_CTL_ADD, fds[0], &watch);
  std::thread echo([&] {
    uhid_event ev;
    for (;;) {
      epoll_event ready;
      if (epoll_wait(epoll, &ready, 1, -1) != 1) continue;
      const ssize_t n = read(fds[0], &ev, sizeof ev);
      if (n <= 0) return;  // the other end closed
      ev.type = UHID_INPUT2;
      ev.u.input2.size = 1 + Inputd::InputReportSize(1);
      ev.u.input2.data[0] = 1;
      if (write(fds[0], &ev, sizeof ev) != n) return;
    }
  });
  const uhid_event packet = PacketEvent();
  {
    Latencies latencies(state);
    for (auto _ : state) {
      const Clock::time_point start = Clock::now();
      const bool ok = WritePacket(fds[1], packet) && PollInput2(fds[1], start + std::chrono::seconds(2));
      latencies.Add(start);
      if (!ok) {
        state.SkipWithError("the echo did not come back");
        break;
      }
    }
  }
  shutdown(fds[1], SHUT_RDWR);
  echo.join();
  close(fds[0]);
  close(fds[1]);
  close(epoll);
}
BENCHMARK(BM_PacketEchoFloor)
    ->Name("InputdBench/PacketToInput2/EchoFloor")
    ->UseManualTime()
    ->Iterations(kIterations)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
