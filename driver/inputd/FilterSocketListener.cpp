// The filter's listening socket.
#include "driver/inputd/FilterSocketListener.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace Inputd {

int ListenOnFilterSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating zero, which the memcpy below copies too, so a
  // path of sizeof sun_path bytes or more is refused with ENAMETOOLONG.
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const std::string folder = path.substr(0, path.rfind('/'));
  // Only the socket's own folder is created, one level deep; a folder that already exists (EEXIST)
  // is fine.
  if (!folder.empty() && mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return -1;
  const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  unlink(path.c_str());  // a socket left by an earlier run
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || chmod(path.c_str(), 0666) != 0 ||
      listen(fd, 16) != 0) {
    // close may overwrite errno, so the error of bind, chmod or listen is saved and restored for
    // the caller.
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace Inputd
