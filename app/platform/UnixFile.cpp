// Ownership of POSIX file descriptors.
#include "app/platform/UnixFile.h"

#include <unistd.h>

void UniqueFd::Reset(int fd) {
  if (m_fd >= 0) close(m_fd);
  m_fd = fd;
}

// Unlike Reset, Close reports the result of close; the descriptor is given up even when close
// fails.
bool UniqueFd::Close() {
  if (m_fd < 0) return true;
  const int rc = close(m_fd);
  m_fd = -1;
  return rc == 0;
}
