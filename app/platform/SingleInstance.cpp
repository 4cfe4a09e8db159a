// The single-instance lock and the raise request socket.
#include "app/platform/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vexui/port/StringConv.h"

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaised[] = "raised\n";
constexpr char kNoWindow[] = "no-window\n";

// File names are the device name with '/', '%' and control characters percent-encoded,
// so every name gives its own file and none reaches into another folder.
std::string EncodeName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '/' || c == '%' || c < 0x20 || c == 0x7F) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  if (out.empty() || out[0] == '.') out = std::string(1, '_') + out;
  return out;
}

std::string HashName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "keymora-%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A point in time that several waits share, so that the whole exchange is bounded rather
// than each wait on its own.
class Deadline {
 public:
  explicit Deadline(int ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)) {}
  // Milliseconds left, rounded up so that a wait never ends just before the deadline; 0
  // once it has passed.
  int RemainingMs() const {
    const auto left = m_end - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  }
  bool Passed() const { return RemainingMs() == 0; }

 private:
  std::chrono::steady_clock::time_point m_end;
};

// Waits until fd is ready for `events` or the deadline passes; false on the deadline.
bool WaitFor(int fd, short events, const Deadline& deadline) {
  for (;;) {
    const int ms = deadline.RemainingMs();
    if (ms == 0) return false;
    pollfd p{fd, events, 0};
    const int r = poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

enum class Outcome { Done, Closed, TimedOut };

Outcome SendAll(int fd, const char* text, const Deadline& deadline) {
  size_t len = std::strlen(text);
  while (len > 0) {
    const ssize_t n = send(fd, text, len, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      text += n;
      len -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return Outcome::TimedOut;
      continue;
    }
    return Outcome::Closed;
  }
  return Outcome::Done;
}

// Reads one short line by the deadline.
Outcome ReadLine(int fd, const Deadline& deadline, std::string& line) {
  line.clear();
  while (line.size() < 64 && line.find('\n') == std::string::npos) {
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) {
      line.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLIN, deadline)) return Outcome::TimedOut;
      continue;
    }
    return Outcome::Closed;
  }
  return Outcome::Done;
}

// Connects by the deadline. A listener whose queue is full (a first instance that stopped
// accepting) makes connect wait; the send timeout bounds that wait, and connect then
// fails with EAGAIN.
Outcome Connect(int fd, const sockaddr_un& addr, const Deadline& deadline) {
  for (;;) {
    const int ms = deadline.RemainingMs();
    if (ms == 0) return Outcome::TimedOut;
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    if (setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) != 0) return Outcome::Closed;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return Outcome::Done;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EINPROGRESS) {
      // The wait may also end early when the queue had room for a moment and lost it again.
      if (deadline.Passed()) return Outcome::TimedOut;
      continue;
    }
    return Outcome::Closed;
  }
}

}  // namespace

std::string RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (xdg && xdg[0] == '/' && stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return xdg;
  const uid_t uid = getuid();
  const std::string folder = "/tmp/keymora-" + std::to_string(uid);
  mkdir(folder.c_str(), 0700);
  // Another user may have made the folder first, or planted a link: accept only our own
  // private directory.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
      (st.st_mode & 077) != 0)
    return {};
  return folder;
}

SingleInstance::SingleInstance(const std::wstring& deviceName) {
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return;
  const std::string name = VexUI::Utf8FromWide(deviceName);
  std::string base = EncodeName(name);
  if (base.size() > 200) base = HashName(name);
  m_lockPath = folder + "/" + base + ".lock";
  m_socketPath = folder + "/" + base + ".sock";
  sockaddr_un addr;
  if (!FillAddress(m_socketPath, addr)) m_socketPath = folder + "/" + HashName(name) + ".sock";
}

SingleInstance::~SingleInstance() {
  // Unlink while the lock is still held: a new first instance binds only after taking it.
  if (m_ownsSocket) unlink(m_socketPath.c_str());
}

SingleInstance::Role SingleInstance::Acquire() {
  if (m_lockPath.empty()) return Role::First;
  m_lock.Reset(open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!m_lock.Valid()) return Role::First;
  while (flock(m_lock.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return Role::Second;
    m_lock.Reset();
    return Role::First;
  }
  sockaddr_un addr;
  if (!FillAddress(m_socketPath, addr)) return Role::First;
  unlink(m_socketPath.c_str());  // a stale socket of an instance that died
  UniqueFd s(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!s.Valid()) return Role::First;
  const mode_t old = umask(077);
  const bool bound = bind(s.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  umask(old);
  if (!bound || listen(s.Get(), 8) != 0) return Role::First;
  m_listen = std::move(s);
  m_ownsSocket = true;
  return Role::First;
}

SingleInstance::RaiseAnswer SingleInstance::RequestRaise(int timeoutMs) const {
  sockaddr_un addr;
  if (m_socketPath.empty() || !FillAddress(m_socketPath, addr)) return RaiseAnswer::Failed;
  UniqueFd s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.Valid()) return RaiseAnswer::Failed;
  const Deadline deadline(timeoutMs);
  Outcome outcome = Connect(s.Get(), addr, deadline);
  if (outcome == Outcome::Done) outcome = SendAll(s.Get(), kRaiseRequest, deadline);
  std::string line;
  if (outcome == Outcome::Done) outcome = ReadLine(s.Get(), deadline, line);
  if (outcome == Outcome::TimedOut) return RaiseAnswer::TimedOut;
  if (outcome == Outcome::Closed) return RaiseAnswer::Failed;
  if (line == kRaised) return RaiseAnswer::Raised;
  if (line == kNoWindow) return RaiseAnswer::NoWindow;
  return RaiseAnswer::Failed;
}

void SingleInstance::HandleRequests() {
  if (!m_listen.Valid()) return;
  // One budget for every request of this call: a client that trickles its request a byte
  // at a time, or several that take turns, cannot keep the UI thread here for longer.
  const Deadline deadline(kServeBudgetMs);
  while (!deadline.Passed()) {
    UniqueFd c(accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!c.Valid()) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: nothing more pending
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(c.Get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid())
      continue;
    std::string line;
    if (ReadLine(c.Get(), deadline, line) != Outcome::Done || line != kRaiseRequest) continue;
    const bool raised = m_raise && m_raise();
    SendAll(c.Get(), raised ? kRaised : kNoWindow, deadline);
  }
}
