// keymora-inputd's event loop.
#include "driver/inputd/Daemon.h"

#include <errno.h>
#include <linux/input.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/InputNodes.h"
#include "driver/inputd/KeyboardFilter.h"
#include "driver/inputd/SessionPolicy.h"
#include "driver/inputd/UhidReports.h"

namespace Inputd {

namespace {

void Arm(int timerFd, int64_t ms) {
  itimerspec due{};
  due.it_value.tv_sec = ms / 1000;
  due.it_value.tv_nsec = (ms % 1000) * 1000000;
  timerfd_settime(timerFd, 0, &due, nullptr);
}

void Expire(int timerFd) {
  uint64_t expirations;
  if (read(timerFd, &expirations, sizeof expirations) < 0) {
    // Already taken; nothing is pending.
  }
}

}  // namespace

struct Daemon::Connection {
  int fd;
  uint64_t token;
  ~Connection() { close(fd); }
};

struct Daemon::Keyboard {
  std::unique_ptr<KeyboardFilter> filter;
  std::string path;
  InputId id;
  uint64_t sourceToken = 0;
  uint64_t cloneToken = 0;
};

Daemon::Daemon(int listenFd, int uhidFd, IInputNodes& nodes, ISessionPolicy& sessions)
    : m_listen(listenFd), m_uhid(uhidFd), m_nodes(nodes), m_sessions(sessions), m_virtual(uhidFd) {
  m_epoll = epoll_create1(EPOLL_CLOEXEC);
  m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  m_summaryTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  m_acceptTimer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
  SetClock(nullptr);
}

void Daemon::SetClock(FilterCore::Clock clock) {
  if (!clock) {
    clock = [] {
      timespec ts{};
      clock_gettime(CLOCK_MONOTONIC, &ts);
      return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
    };
  }
  m_clock = clock;
  m_core.SetClock(std::move(clock));
}

void Daemon::Log(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (m_logSink) m_logSink(line);
  else std::fprintf(stderr, "keymora-inputd: %s\n", line);
}

Daemon::~Daemon() {
  // Keys held through the filter are let go before the grabs end.
  std::vector<int> devices;
  for (const auto& [device, keyboard] : m_keyboards) devices.push_back(device);
  for (int device : devices) DropKeyboard(device);
  m_connections.clear();
  if (!m_failed) m_virtual.Destroy();
  close(m_uhid);
  close(m_listen);
  close(m_stopFd);
  close(m_summaryTimer);
  close(m_acceptTimer);
  close(m_epoll);
}

uint64_t Daemon::Add(int fd, Handler handler) {
  const uint64_t token = m_nextToken++;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = token;
  if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) return 0;
  m_handlers[token] = std::move(handler);
  return token;
}

void Daemon::Remove(uint64_t token) { m_handlers.erase(token); }

void Daemon::Watch(int fd, std::function<void()> handler) {
  Add(fd, [handler = std::move(handler)](uint32_t) { handler(); });
}

bool Daemon::Start() {
  if (m_epoll < 0 || m_stopFd < 0 || m_summaryTimer < 0 || m_acceptTimer < 0 || !m_virtual.Create()) {
    m_failed = true;
    return false;
  }
  Add(m_stopFd, [this](uint32_t) { m_stopped = true; });
  Add(m_uhid, [this](uint32_t) { OnVirtualDevice(); });
  Add(m_summaryTimer, [this](uint32_t) { OnSummaryTimer(); });
  Add(m_acceptTimer, [this](uint32_t) { ResumeAccepting(); });
  m_listenToken = Add(m_listen, [this](uint32_t) { Accept(); });
  if (m_sessions.Fd() >= 0) Add(m_sessions.Fd(), [this](uint32_t) { OnSessions(); });
  if (m_nodes.WatchFd() >= 0) Add(m_nodes.WatchFd(), [this](uint32_t) { OnNodes(false); });
  OnNodes(false);
  return true;
}

void Daemon::Stop() {
  const uint64_t one = 1;
  if (write(m_stopFd, &one, sizeof one) < 0) {
    // Already signalled.
  }
}

bool Daemon::RunOnce(int timeoutMs) {
  if (m_failed || m_stopped) return false;
  epoll_event events[16];
  const int n = epoll_wait(m_epoll, events, 16, timeoutMs);
  if (n < 0) return errno == EINTR;
  // Keys first: new connections, which anyone can make in any number, wait for the rest.
  std::stable_partition(events, events + n, [this](const epoll_event& e) { return e.data.u64 != m_listenToken; });
  for (int i = 0; i < n; ++i) {
    const auto it = m_handlers.find(events[i].data.u64);
    if (it == m_handlers.end()) continue;  // removed by an earlier handler of this round
    const Handler handler = it->second;
    handler(events[i].events);
    CloseDeferred();
  }
  return !m_failed && !m_stopped;
}

bool Daemon::Run() {
  while (RunOnce(-1)) {
  }
  return !m_failed;
}

// ---- the socket ----

void Daemon::Accept() {
  const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) {
    // The listening socket is level-triggered: retried at once, a want of descriptors or
    // memory would spin the loop until it passes.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      const int64_t now = m_clock();
      if (m_pauseLoggedAt < 0 || now - m_pauseLoggedAt >= kRefusalIntervalMs) {
        m_pauseLoggedAt = now;
        Log("out of descriptors or memory: not accepting connections for %d ms at a time", kAcceptPauseMs);
      }
      PauseAccepting(kAcceptPauseMs);
    }
    return;
  }
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
    close(fd);
    return;
  }
  auto connection = std::make_unique<Connection>();
  connection->fd = fd;
  connection->token = Add(fd, [this, fd](uint32_t events) { OnConnection(fd, events); });
  m_connections[fd] = std::move(connection);
  Admit(fd, cred.uid, cred.pid);
}

void Daemon::Admit(int fd, uid_t uid, pid_t pid) {
  const bool allowed = m_sessions.MayConnect(uid);
  if (allowed && m_core.HasSession() && pid != m_core.SessionPid()) {
    // logind's notice of a switch may still be on its way: ask now, so that the user who just
    // came to the seat finds the other session inactive.
    m_core.SetSessionActive(m_sessions.IsActive(m_sessionUid));
    if (!m_core.SessionActive() && m_sessions.IsActive(uid)) {
      // The user at the seat takes the filter over from one who switched away; the other
      // program would otherwise keep it, and this user's keys, until it exits.
      Log("ended the inactive session of uid %u, pid %d: uid %u, pid %d is at the seat",
          static_cast<unsigned>(m_sessionUid), static_cast<int>(m_core.SessionPid()), static_cast<unsigned>(uid),
          static_cast<int>(pid));
      m_core.EndSession();
    }
  }
  const bool newSession = !m_core.HasSession();
  if (!m_core.Connect(fd, pid, allowed)) return Refused(uid, pid);
  if (newSession) {
    m_sessionUid = uid;
    m_core.SetSessionActive(m_sessions.IsActive(uid));
  }
}

void Daemon::Refused(uid_t uid, pid_t pid) {
  uint64_t leftOut = 0;
  if (!m_refusals.Admit(m_clock(), leftOut)) {
    // When the flood stops, what was left out is still summed up.
    if (!m_summaryArmed) {
      m_summaryArmed = true;
      Arm(m_summaryTimer, kRefusalIntervalMs);
    }
    // A flood: the peers wait in the listening queue (their connect blocks) instead of
    // being served as fast as they come.
    if (++m_floodRefusals >= kFloodBurst) {
      m_floodRefusals = 0;
      PauseAccepting(kFloodPauseMs);
    }
    return;
  }
  if (leftOut)
    Log("refused a connection of uid %u, pid %d (and %llu more before it, not logged)", static_cast<unsigned>(uid),
        static_cast<int>(pid), static_cast<unsigned long long>(leftOut));
  else
    Log("refused a connection of uid %u, pid %d", static_cast<unsigned>(uid), static_cast<int>(pid));
}

void Daemon::PauseAccepting(int ms) {
  if (m_acceptPaused) return;
  epoll_event ev{};
  ev.events = 0;  // stays registered, reports nothing
  ev.data.u64 = m_listenToken;
  epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_listen, &ev);
  m_acceptPaused = true;
  Arm(m_acceptTimer, ms);
}

void Daemon::ResumeAccepting() {
  Expire(m_acceptTimer);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = m_listenToken;
  epoll_ctl(m_epoll, EPOLL_CTL_MOD, m_listen, &ev);
  m_acceptPaused = false;
}

void Daemon::OnSummaryTimer() {
  Expire(m_summaryTimer);
  m_summaryArmed = false;
  if (const uint64_t leftOut = m_refusals.TakeLeftOut())
    Log("refused %llu more connections, not logged one by one", static_cast<unsigned long long>(leftOut));
}

void Daemon::OnConnection(int fd, uint32_t events) {
  if (!m_connections.count(fd)) return;
  uint8_t buf[FilterSocket::kMaxFrame + 1];
  // MSG_TRUNC reports a frame's whole size, so an oversized one is seen as such.
  const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC);
  if (n > 0) {
    m_core.Frame(fd, buf, std::min(static_cast<size_t>(n), sizeof buf));
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR) && !(events & (EPOLLHUP | EPOLLERR))) return;
  CloseLater(fd);
}

void Daemon::CloseLater(int fd) { m_closeLater.push_back(fd); }

void Daemon::CloseDeferred() {
  while (!m_closeLater.empty()) {
    const int fd = m_closeLater.back();
    m_closeLater.pop_back();
    const auto it = m_connections.find(fd);
    if (it == m_connections.end()) continue;
    Remove(it->second->token);
    m_connections.erase(it);  // closes the descriptor, which leaves the epoll set
    m_core.Disconnect(fd);
  }
}

void Daemon::Send(int connection, const uint8_t* frame, size_t size) {
  // One reply per request: a peer whose buffer is full sends without reading, and is dropped.
  if (send(connection, frame, size, MSG_DONTWAIT | MSG_NOSIGNAL) != static_cast<ssize_t>(size)) CloseLater(connection);
}

void Daemon::Close(int connection) {
  const auto it = m_connections.find(connection);
  if (it == m_connections.end()) return;
  Remove(it->second->token);
  m_connections.erase(it);
}

// ---- sessions and the virtual device ----

void Daemon::OnSessions() {
  m_sessions.Flush();
  if (m_core.HasSession()) m_core.SetSessionActive(m_sessions.IsActive(m_sessionUid));
}

void Daemon::OnVirtualDevice() {
  // Packets are the session's: without one, a writer's press would have no end that releases
  // it, and whoever sits at the seat could type through the device.
  if (!m_virtual.HandleEvent(m_core.HasSession() && m_core.SessionActive())) {
    Log("the virtual device failed");
    m_failed = true;
  }
}

void Daemon::ReleaseVirtualKeys() { m_virtual.ReleaseAll(); }

void Daemon::InterceptionSuspended(bool suspended) {
  if (suspended)
    Log("pid %d has taken no key event for %lld ms with its queue full: its keys pass through until it waits again",
        static_cast<int>(m_core.SessionPid()), static_cast<long long>(FilterCore::kHungMs));
  else
    Log("pid %d waits for key events again: interception resumed", static_cast<int>(m_core.SessionPid()));
}

// ---- keyboards ----

void Daemon::SetKeyboards(const KeyboardIds& ids) {
  m_ids = ids;
  std::vector<int> unlisted;
  for (const auto& [device, keyboard] : m_keyboards)
    if (!m_ids.count({keyboard->id.vendor, keyboard->id.product})) unlisted.push_back(device);
  for (int device : unlisted) DropKeyboard(device);
  OnNodes(true);
}

void Daemon::OnNodes(bool everyNode) {
  for (const std::string& path : m_nodes.TakeNewNodes(everyNode)) {
    const bool held = std::any_of(m_keyboards.begin(), m_keyboards.end(),
                                  [&](const auto& entry) { return entry.second->path == path; });
    if (!held) OpenNode(path);
  }
}

void Daemon::OpenNode(const std::string& path) {
  std::unique_ptr<IKeySource> source = m_nodes.Open(path);
  if (!source) return;
  const InputId id = source->Id();
  // Clones (and every other uinput device) and the virtual device are never taken.
  if (id.bus == BUS_VIRTUAL || (id.vendor == kVirtualVendorId && id.product == kVirtualProductId)) return;
  if (!m_ids.count({id.vendor, id.product}) || !source->HasKeys()) return;
  const int device = m_nextDevice++;
  auto keyboard = std::make_unique<Keyboard>();
  keyboard->path = path;
  keyboard->id = id;
  keyboard->filter = std::make_unique<KeyboardFilter>(device, std::move(source), m_nodes, m_core);
  if (!keyboard->filter->Start()) {
    Log("cannot filter %s", path.c_str());
    return;
  }
  keyboard->sourceToken = Add(keyboard->filter->SourceFd(), [this, device](uint32_t) { OnKeyboard(device); });
  WatchClone(device, *keyboard);
  Log("%s %s (%04x:%04x)", keyboard->filter->Grabbed() ? "filtering" : "waiting for",
      keyboard->filter->Name().c_str(), id.vendor, id.product);
  m_keyboards[device] = std::move(keyboard);
}

void Daemon::OnKeyboard(int device) {
  const auto it = m_keyboards.find(device);
  if (it == m_keyboards.end()) return;
  if (!it->second->filter->OnReadable()) return DropKeyboard(device);
  WatchClone(device, *it->second);
}

// A keyboard that waited for its keys to come up gets its clone when it is grabbed.
void Daemon::WatchClone(int device, Keyboard& keyboard) {
  if (keyboard.cloneToken || keyboard.filter->CloneFd() < 0) return;
  keyboard.cloneToken = Add(keyboard.filter->CloneFd(), [this, device](uint32_t) {
    const auto it = m_keyboards.find(device);
    if (it != m_keyboards.end()) it->second->filter->OnCloneReadable();
  });
}

void Daemon::DropKeyboard(int device) {
  const auto it = m_keyboards.find(device);
  if (it == m_keyboards.end()) return;
  // Keys held on it are released where they went: the program hears of intercepted ones,
  // the clone of the rest.
  m_core.DeviceRemoved(device);
  it->second->filter->Flush();
  Remove(it->second->sourceToken);
  if (it->second->cloneToken) Remove(it->second->cloneToken);
  m_keyboards.erase(it);
}

void Daemon::PassThrough(int device, int code, int value) {
  const auto it = m_keyboards.find(device);
  if (it != m_keyboards.end()) it->second->filter->PassThrough(code, value);
}

std::vector<std::string> Daemon::GrabbedKeyboards() const {
  std::vector<std::string> names;
  for (const auto& [device, keyboard] : m_keyboards)
    if (keyboard->filter->Grabbed()) names.push_back(keyboard->filter->Name());
  return names;
}

}  // namespace Inputd
