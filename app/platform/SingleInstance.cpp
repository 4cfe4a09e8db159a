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

bool SendAll(int fd, const char* text) {
  size_t len = std::strlen(text);
  while (len > 0) {
    const ssize_t n = send(fd, text, len, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

// Reads one short line, waiting at most timeoutMs in total.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  while (line.size() < 64 && line.find('\n') == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  return line;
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

bool SingleInstance::RequestRaise(int timeoutMs) const {
  sockaddr_un addr;
  if (m_socketPath.empty() || !FillAddress(m_socketPath, addr)) return false;
  UniqueFd s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.Valid()) return false;
  if (connect(s.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  if (!SendAll(s.Get(), kRaiseRequest)) return false;
  return ReadLine(s.Get(), timeoutMs) == kRaised;
}

void SingleInstance::HandleRequests() {
  if (!m_listen.Valid()) return;
  for (;;) {
    UniqueFd c(accept4(m_listen.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!c.Valid()) {
      if (errno == EINTR) continue;
      return;  // EAGAIN: nothing more pending
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(c.Get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != getuid())
      continue;
    // A client that connects and stays silent must not hold the UI thread for long.
    if (ReadLine(c.Get(), 200) != kRaiseRequest) continue;
    const bool raised = m_raise && m_raise();
    SendAll(c.Get(), raised ? kRaised : kNoWindow);
  }
}
