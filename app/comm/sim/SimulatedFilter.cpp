// The simulated key filter.
#include "app/comm/sim/SimulatedFilter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/platform/SimulationLog.h"
#include "driver/FilterSocketProtocol.h"

using namespace FilterSocket;

SimulatedFilter::SimulatedFilter(SimulationLog* log) : m_log(log), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  m_thread = std::thread([this] { Run(); });
}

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
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
  auto c = std::make_unique<Connection>();
  c->fd.Reset(pair[1]);
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_connections.push_back(std::move(c));
  }
  Wake();
  return pair[0];
}

bool SimulatedFilter::FeedKeysFrom(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 && mkfifo(path.c_str(), 0600) != 0) return false;
  // Read and write, so the FIFO never reports an end when a writer closes it.
  UniqueFd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid()) return false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fifo = std::move(fd);
  }
  Wake();
  return true;
}

bool SimulatedFilter::KeyEvent(int keyCode, bool pressed) {
  std::lock_guard<std::mutex> lock(m_lock);
  // Routed at press time: a release follows its press, whatever the table says now.
  const bool intercepted = pressed ? m_table.count(keyCode) > 0 : m_interceptedDown.count(keyCode) > 0;
  char text[48];
  std::snprintf(text, sizeof text, "key %02X %s %s", keyCode & 0xFFFF, pressed ? "down" : "up",
                intercepted ? "intercepted" : "passed");
  if (m_log) m_log->WriteText("filter", text);
  if (!intercepted) {
    ++m_passed;
    return false;
  }
  if (pressed) {
    // A full queue drops presses, never the release of a press that was delivered.
    if (m_events.size() >= kQueueLimit) return true;
    m_interceptedDown.insert(keyCode);
  } else {
    m_interceptedDown.erase(keyCode);
  }
  m_events.emplace_back(keyCode, pressed);
  DeliverLocked();
  return true;
}

std::set<int> SimulatedFilter::Table() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_table;
}

int SimulatedFilter::PassedThrough() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_passed;
}

bool SimulatedFilter::WaitOpen() const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const auto& c : m_connections)
    if (c->waiting) return true;
  return false;
}

void SimulatedFilter::Reply(int fd, uint32_t code, uint32_t status, const uint8_t* payload, size_t length) {
  uint8_t frame[kMaxFrame];
  const size_t size = EncodeFrame(code, status, payload, length, frame);
  send(fd, frame, size, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void SimulatedFilter::DeliverLocked() {
  for (auto& c : m_connections) {
    if (!c->waiting || m_events.empty()) continue;
    const auto [code, pressed] = m_events.front();
    m_events.pop_front();
    uint8_t event[kEventSize];
    EncodeEvent(FilterSocket::KeyEvent{static_cast<uint16_t>(code), kKeyboardUsagePage, static_cast<uint8_t>(pressed ? 1 : 0)},
                event);
    c->waiting = false;
    Reply(c->fd.Get(), kWaitKey, kOk, event, sizeof event);
  }
}

void SimulatedFilter::HandleFrame(Connection& c, const uint8_t* data, size_t size, bool& close) {
  Frame frame;
  if (!DecodeFrame(data, size, frame) || frame.status != kOk) {
    close = true;
    return;
  }
  switch (frame.code) {
    case kSetTable: {
      if (frame.length % kTableEntrySize) {
        close = true;
        return;
      }
      m_table.clear();
      for (size_t i = 0; i < frame.length; i += kTableEntrySize) {
        const uint16_t code = GetU16(frame.payload + i);
        if (code != 0 && frame.payload[i + 2] == kKeyboardUsagePage) m_table.insert(code);
      }
      if (m_log) {
        // The entries up to the last one in use.
        size_t used = frame.length;
        while (used >= kTableEntrySize && GetU32(frame.payload + used - kTableEntrySize) == 0) used -= kTableEntrySize;
        m_log->Write("filter", "set-table", frame.payload, used);
      }
      Reply(c.fd.Get(), frame.code, kOk, nullptr, 0);
      return;
    }
    case kPrepare:
    case kStart:
      if (frame.length) {
        close = true;
        return;
      }
      Reply(c.fd.Get(), frame.code, kOk, nullptr, 0);
      return;
    case kWaitKey:
      if (frame.length) {
        close = true;
        return;
      }
      // A newer wait replaces the open one of the session.
      for (auto& other : m_connections) {
        if (other->waiting) {
          other->waiting = false;
          Reply(other->fd.Get(), kWaitKey, kCancelled, nullptr, 0);
        }
      }
      c.waiting = true;
      DeliverLocked();
      return;
    default:
      close = true;
  }
}

void SimulatedFilter::HandleKeyLine(const std::string& line) {
  char word[8] = {};
  unsigned code = 0;
  if (std::sscanf(line.c_str(), "%7s %x", word, &code) != 2 || code > 0xFFFF) return;
  const std::string verb = word;
  if (verb == "down" || verb == "up") KeyEvent(static_cast<int>(code), verb == "down");
}

void SimulatedFilter::Run() {
  for (;;) {
    std::vector<pollfd> fds{{m_wake.Get(), POLLIN, 0}};
    std::vector<Connection*> conns;
    int fifo;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      if (m_stop) return;
      fifo = m_fifo.Get();
      for (auto& c : m_connections) {
        fds.push_back({c->fd.Get(), POLLIN, 0});
        conns.push_back(c.get());
      }
    }
    if (fifo >= 0) fds.push_back({fifo, POLLIN, 0});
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
      for (size_t eol; (eol = m_fifoBuffer.find('\n')) != std::string::npos;) {
        HandleKeyLine(m_fifoBuffer.substr(0, eol));
        m_fifoBuffer.erase(0, eol + 1);
      }
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < conns.size(); ++i) {
      const short revents = fds[i + 1].revents;
      if (!revents) continue;
      bool close = (revents & (POLLHUP | POLLERR)) != 0;
      if (revents & POLLIN) {
        uint8_t buf[kMaxFrame + 1];
        const ssize_t n = recv(conns[i]->fd.Get(), buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) close = true;
        else HandleFrame(*conns[i], buf, static_cast<size_t>(n), close);
      }
      if (close) {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
          if (it->get() == conns[i]) {
            m_connections.erase(it);
            break;
          }
        }
      }
    }
  }
}
