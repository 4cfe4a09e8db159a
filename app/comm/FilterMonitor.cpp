// The key filter's connections and the monitor thread.
#include "app/comm/FilterMonitor.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "driver/FilterSocketProtocol.h"

namespace {

// How long Request waits for the answer to one request.
constexpr int kReplyTimeoutMs = 1000;
// Idle pause of the monitor thread when no callback is registered, or after an answer that made no
// sense.
constexpr int kRetryPauseMs = 10;

// Frames always go out with status kOk; an encoded size of 0 means there is no frame, and nothing
// is sent.
bool SendFrame(int fd, uint32_t code, const uint8_t* payload, size_t length) {
  uint8_t frame[FilterSocket::kMaxFrame];
  const size_t size = FilterSocket::EncodeFrame(code, FilterSocket::kOk, payload, length, frame);
  if (size == 0) return false;
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed socket into an EPIPE error instead of a SIGPIPE. A
    // send cut short by a signal is retried, and a partial send counts as failure.
    const ssize_t n = send(fd, frame, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(size);
  }
}

// Reads one frame; -1 on failure, else its size in `buf`.
ssize_t ReceiveFrame(int fd, uint8_t* buf) {
  for (;;) {
    // On a SOCK_SEQPACKET socket one recv returns one frame. A result of 0 means the peer closed
    // the connection and is reported as -1, like an error.
    const ssize_t n = recv(fd, buf, FilterSocket::kMaxFrame, 0);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? n : -1;
  }
}

}  // namespace

FilterMonitor::Connector FilterMonitor::SocketConnector(std::string path) {
  return [path = std::move(path)]() -> int {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path must fit sun_path together with its terminating zero, so a path of sizeof sun_path
    // bytes or more is refused.
    if (path.size() >= sizeof addr.sun_path) return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Sequenced packets keep each frame a separate message. UniqueFd closes the socket on the
    // failure path, and Release hands the open descriptor to the caller.
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd.Valid() || connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
    return fd.Release();
  };
}

FilterMonitor::FilterMonitor(Connector connector) : m_connector(std::move(connector)) {}

FilterMonitor::~FilterMonitor() {
  // The thread is joined before the connections go, because Close requires a stopped monitor.
  Stop();
  Close();
}

bool FilterMonitor::Open() {
  // Close drops the table and codes remembered from an earlier session, so a reconnect never
  // replays them.
  Close();
  std::lock_guard<std::mutex> lock(m_connLock);
  // Set before connecting, so that when Open fails the monitor thread's Reconnect still keeps
  // trying.
  m_wanted = true;
  UniqueFd wait(m_connector()), table(m_connector()), control(m_connector());
  // Either all three connections are kept or none; the locals close any that did open.
  if (!wait.Valid() || !table.Valid() || !control.Valid()) return false;
  m_wait = std::move(wait);
  m_table = std::move(table);
  m_control = std::move(control);
  // Fresh connections carry no wait at the filter.
  m_waitOpen = false;
  return true;
}

void FilterMonitor::Close() {
  std::lock_guard<std::mutex> lock(m_connLock);
  m_wanted = false;
  m_wait.Reset();
  m_table.Reset();
  m_control.Reset();
  m_lastTable.clear();
  m_tableSet = false;
  m_codes.clear();
  m_waitOpen = false;
}

bool FilterMonitor::Reconnect() {
  std::lock_guard<std::mutex> lock(m_connLock);
  if (!m_wanted) return false;
  // The new connections get the table and codes first and replace the old ones only when every
  // replay was answered. On any failure the locals close them and the monitor retries after
  // kReconnectMs.
  UniqueFd wait(m_connector()), table(m_connector()), control(m_connector());
  if (!wait.Valid() || !table.Valid() || !control.Valid()) return false;
  if (m_tableSet &&
      !Request(table.Get(), FilterSocket::kSetTable, m_lastTable.data(), m_lastTable.size()))
    return false;
  // Codes are replayed in the order they were first sent.
  for (uint32_t code : m_codes)
    if (!Request(control.Get(), code, nullptr, 0)) return false;
  m_wait = std::move(wait);
  m_table = std::move(table);
  m_control = std::move(control);
  return true;
}

bool FilterMonitor::Request(int fd, uint32_t code, const uint8_t* payload, size_t length) {
  // An invalid descriptor, meaning no connection, fails without sending.
  if (fd < 0 || !SendFrame(fd, code, payload, length)) return false;
  pollfd p{fd, POLLIN, 0};
  for (;;) {
    // Waits up to a second for the answer; a timeout or a poll error fails the request.
    const int r = poll(&p, 1, kReplyTimeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    break;
  }
  uint8_t buf[FilterSocket::kMaxFrame];
  const ssize_t n = ReceiveFrame(fd, buf);
  FilterSocket::Frame frame;
  // The answer must decode, echo the request's code and carry status kOk.
  return n > 0 && FilterSocket::DecodeFrame(buf, static_cast<size_t>(n), frame) && frame.code == code &&
         frame.status == FilterSocket::kOk;
}

bool FilterMonitor::SetTable(const std::vector<uint8_t>& table) {
  // Refuses tables larger than the maximum payload or not made of whole entries, such as 10 bytes
  // with 4-byte entries.
  if (table.size() > FilterSocket::kMaxPayload || table.size() % FilterSocket::kTableEntrySize) return false;
  std::lock_guard<std::mutex> lock(m_connLock);
  // Kept even when the filter is away now: a reconnect gives it the latest table.
  m_lastTable = table;
  m_tableSet = true;
  return Request(m_table.Get(), FilterSocket::kSetTable, table.data(), table.size());
}

bool FilterMonitor::Control(uint32_t code) {
  std::lock_guard<std::mutex> lock(m_connLock);
  // Each distinct code is remembered once, for replay after a reconnect.
  if (std::find(m_codes.begin(), m_codes.end(), code) == m_codes.end()) m_codes.push_back(code);
  return Request(m_control.Get(), code, nullptr, 0);
}

void FilterMonitor::AddCallback(HidUsbFilter::IMonitorProxy* callback) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  // A callback registered twice is still called only once.
  if (std::find(m_callbacks.begin(), m_callbacks.end(), callback) == m_callbacks.end())
    m_callbacks.push_back(callback);
}

void FilterMonitor::RemoveCallback(HidUsbFilter::IMonitorProxy* callback) {
  std::lock_guard<std::mutex> lock(m_callbackLock);
  // Taking m_callbackLock waits out any delivery in progress, so once this returns the monitor
  // thread no longer calls this callback.
  m_callbacks.erase(std::remove(m_callbacks.begin(), m_callbacks.end(), callback), m_callbacks.end());
}

void FilterMonitor::Start() {
  // Any running thread is joined first. Each run gets a new eventfd and a cleared stop mark before
  // the thread starts.
  Stop();
  m_cancel.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  m_stop = false;
  m_thread = std::thread([this] { Run(); });
}

void FilterMonitor::Stop() {
  if (!m_thread.joinable()) return;
  m_stop = true;
  // Writing 1 makes the eventfd readable, which wakes the poll in Run and in Pause.
  const uint64_t one = 1;
  if (write(m_cancel.Get(), &one, sizeof one) < 0) {
    // The eventfd cannot be full at 1; the stop mark still ends the thread at its next look.
  }
  m_thread.join();
  // Closed only after the join, so the thread never polls a closed descriptor.
  m_cancel.Reset();
}

void FilterMonitor::Pause(int ms) {
  // Returns early once the eventfd is readable. Nothing reads its counter, so every Pause after
  // Stop's write returns at once.
  pollfd p{m_cancel.Get(), POLLIN, 0};
  poll(&p, 1, ms);
}

void FilterMonitor::Run() {
  uint8_t buf[FilterSocket::kMaxFrame];
  // Set when the filter ended the connections: they are opened again before the next wait.
  bool lost = false;
  while (!m_stop) {
    bool haveCallbacks;
    {
      std::lock_guard<std::mutex> lock(m_callbackLock);
      // Checked under the lock and then released, so the pause below never holds it.
      haveCallbacks = !m_callbacks.empty();
    }
    // With no callback there is nothing to deliver to, so no wait is asked for and no reconnect is
    // tried.
    if (!haveCallbacks) {
      Pause(kRetryPauseMs);
      continue;
    }
    // A successful Reconnect has replaced m_wait, so any wait left open on the old connection is
    // gone.
    if (lost || !m_wait.Valid()) {
      if (!Reconnect()) {
        Pause(kReconnectMs);
        continue;
      }
      lost = false;
      m_waitOpen = false;
    }
    // Only one wait is asked for at a time and each answer ends it. A wait left open by an earlier
    // run is answered on this same connection.
    if (!m_waitOpen) {
      if (!SendFrame(m_wait.Get(), FilterSocket::kWaitKey, nullptr, 0)) {
        lost = true;
        Pause(kReconnectMs);
        continue;
      }
      m_waitOpen = true;
    }
    pollfd fds[2] = {{m_wait.Get(), POLLIN, 0}, {m_cancel.Get(), POLLIN, 0}};
    // No timeout: only a frame on the wait connection or Stop's eventfd ends the poll.
    const int r = poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || (fds[1].revents & POLLIN)) continue;  // stopped: the loop condition ends it
    const ssize_t n = ReceiveFrame(m_wait.Get(), buf);
    FilterSocket::Frame frame;
    if (n <= 0) {
      // The filter ended the connection: this session is over. The pause also keeps a
      // filter that takes connections and then refuses them from being asked at once again.
      m_waitOpen = false;
      lost = true;
      Pause(kReconnectMs);
      continue;
    }
    if (!FilterSocket::DecodeFrame(buf, static_cast<size_t>(n), frame) || frame.code != FilterSocket::kWaitKey) {
      // Nonsense: look again a little later.
      m_waitOpen = false;
      Pause(kRetryPauseMs);
      continue;
    }
    m_waitOpen = false;
    // An error answer or a payload of the wrong size carries no event; the loop asks for the next
    // one.
    if (frame.status != FilterSocket::kOk || frame.length != FilterSocket::kEventSize) continue;
    const FilterSocket::KeyEvent event = FilterSocket::DecodeEvent(frame.payload);
    std::lock_guard<std::mutex> lock(m_callbackLock);
    // Callbacks are called in registration order with m_callbackLock held, so none may add or
    // remove callbacks from inside OnKeyEvent; the non-recursive mutex would deadlock.
    for (HidUsbFilter::IMonitorProxy* callback : m_callbacks)
      if (callback->OnKeyEvent(event.keyCode, event.usagePage, event.Pressed())) break;
  }
}
