// The simulated key filter: the daemon's filter logic behind socket pairs.
#include "app/comm/sim/SimulatedFilter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "app/platform/SimulationLog.h"
#include "driver/FilterSocketProtocol.h"

using namespace FilterSocket;

namespace {
// The simulated keyboard is the filter's one grabbed device.
constexpr int kKeyboardDevice = 0;
}  // namespace

// The wake eventfd exists before the server thread starts, because Run polls it from its first
// pass. It is nonblocking, so neither Wake nor the drain in Run can block.
SimulatedFilter::SimulatedFilter(SimulationLog* log) : m_log(log), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  m_thread = std::thread([this] { Run(); });
}

// Run checks m_stop only at the top of a pass. Setting it under m_lock and then waking the poll
// lets the current pass finish, so join returns.
SimulatedFilter::~SimulatedFilter() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
  }
  Wake();
  m_thread.join();
}

void SimulatedFilter::Wake() {
  const uint64_t one = 1;
  if (write(m_wake.Get(), &one, sizeof one) < 0) {
    // Already signalled.
  }
}

int SimulatedFilter::Connect() {
  int pair[2];
  // SOCK_SEQPACKET keeps each frame a separate message, so one recv in Run reads exactly one
  // frame.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Every connection is this process's, and this process's user may use its own filter.
    if (m_core.Connect(pair[1], getpid(), true)) m_connections[pair[1]].Reset(pair[1]);
    else close(pair[1]);
  }
  // Run rebuilds its poll set only on its next pass, so it must be woken to start watching the new
  // descriptor.
  Wake();
  return pair[0];
}

bool SimulatedFilter::FeedKeysFrom(const std::string& path) {
  struct stat st;
  // An existing path of any kind is kept as it is. Otherwise a FIFO readable and writable only by
  // the owner is created.
  if (stat(path.c_str(), &st) != 0 && mkfifo(path.c_str(), 0600) != 0) return false;
  // Read and write, so the FIFO never reports an end when a writer closes it.
  UniqueFd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Replacing the UniqueFd closes any FIFO fed earlier.
    m_fifo = std::move(fd);
  }
  Wake();
  return true;
}

bool SimulatedFilter::KeyEvent(int keyCode, bool pressed) {
  std::lock_guard<std::mutex> lock(m_lock);
  // The flag is cleared first, so it ends up true only if PassThrough runs during this Key call.
  m_passedLast = false;
  m_core.Key(kKeyboardDevice, keyCode, keyCode, pressed ? 1 : 0);
  const bool intercepted = !m_passedLast;
  char text[48];
  std::snprintf(text, sizeof text, "key %02X %s %s", keyCode & 0xFFFF, pressed ? "down" : "up",
                intercepted ? "intercepted" : "passed");
  if (m_log) m_log->WriteText("filter", text);
  return intercepted;
}

std::set<int> SimulatedFilter::Table() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_core.Table();
}

int SimulatedFilter::PassedThrough() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_passed;
}

bool SimulatedFilter::WaitOpen() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_core.WaitOpen();
}

void SimulatedFilter::PassThrough(int, int, int) {
  m_passedLast = true;
  ++m_passed;
}

void SimulatedFilter::Send(int connection, const uint8_t* frame, size_t size) {
  // MSG_NOSIGNAL avoids SIGPIPE when the peer has closed. MSG_DONTWAIT makes a full socket buffer
  // drop the frame instead of blocking the server thread while it holds m_lock.
  send(connection, frame, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Erasing the UniqueFd closes the filter's end. Run then skips that descriptor because it is no
// longer in the map.
void SimulatedFilter::Close(int connection) { m_connections.erase(connection); }

void SimulatedFilter::ReleaseVirtualKeys() {
  if (m_log) m_log->WriteText("filter", "session ended: virtual keys released");
}

void SimulatedFilter::HandleKeyLine(const std::string& line) {
  char word[8] = {};
  unsigned code = 0;
  // %7s bounds the word to the 8-byte buffer and the code is read as hexadecimal. For example,
  // "down 2c" gives word "down" and code 0x2C. Malformed lines, other words and codes above 0xFFFF
  // are dropped silently.
  if (std::sscanf(line.c_str(), "%7s %x", word, &code) != 2 || code > 0xFFFF) return;
  const std::string verb = word;
  if (verb == "down" || verb == "up") KeyEvent(static_cast<int>(code), verb == "down");
}

void SimulatedFilter::Run() {
  for (;;) {
    // The poll set is rebuilt each pass: index 0 is the wake, then the connections in map order,
    // then the FIFO last if there is one.
    std::vector<pollfd> fds{{m_wake.Get(), POLLIN, 0}};
    int fifo;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_stop) return;
      fifo = m_fifo.Get();
      // Only descriptor numbers are copied and the lock is released before poll, so a connection
      // can be closed meanwhile. The map lookup below skips such connections.
      for (const auto& [fd, owned] : m_connections) fds.push_back({fd, POLLIN, 0});
    }
    const size_t connectionCount = fds.size() - 1;
    if (fifo >= 0) fds.push_back({fifo, POLLIN, 0});
    // poll waits without a timeout. On EINTR all revents stay 0, so the pass does nothing and the
    // loop polls again. Any other error ends the thread.
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      if (read(m_wake.Get(), &count, sizeof count) < 0) {
        // Nothing to drain.
      }
    }
    if (fifo >= 0 && (fds.back().revents & POLLIN)) {
      char buf[512];
      const ssize_t n = read(fifo, buf, sizeof buf);
      if (n > 0) m_fifoBuffer.append(buf, static_cast<size_t>(n));
      // Only complete lines are handled. For example, "down 04\nup" handles "down 04" and keeps
      // "up" until the rest of that line arrives.
      for (size_t eol; (eol = m_fifoBuffer.find('\n')) != std::string::npos;) {
        HandleKeyLine(m_fifoBuffer.substr(0, eol));
        m_fifoBuffer.erase(0, eol + 1);
      }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 1; i <= connectionCount; ++i) {
      const int fd = fds[i].fd;
      const short revents = fds[i].revents;
      if (!revents || !m_connections.count(fd)) continue;
      if (revents & POLLIN) {
        // The extra byte lets a frame longer than kMaxFrame arrive longer than kMaxFrame, so the
        // core can tell it apart from a full-size frame.
        uint8_t buf[kMaxFrame + 1];
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
          Frame frame;
          if (m_log && DecodeFrame(buf, static_cast<size_t>(n), frame) && frame.code == kSetTable) {
            // The entries up to the last one in use.
            size_t used = frame.length - frame.length % kTableEntrySize;
            while (used >= kTableEntrySize && GetU32(frame.payload + used - kTableEntrySize) == 0)
              used -= kTableEntrySize;
            m_log->Write("filter", "set-table", frame.payload, used);
          }
          m_core.Frame(fd, buf, static_cast<size_t>(n));
          continue;
        }
      }
      // The other end went away (or failed): the session may end with it.
      m_core.Disconnect(fd);
      m_connections.erase(fd);
    }
  }
}
