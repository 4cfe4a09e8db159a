// Change counting for one folder with inotify.
#include "app/platform/FolderWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

FolderWatcher::FolderWatcher(const std::string& folder) {
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) return;
  constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                               IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
  if (inotify_add_watch(fd, folder.c_str(), kEvents) < 0) {
    close(fd);
    return;
  }
  m_watching.store(true, std::memory_order_release);
  // The watcher lives as long as the process: its owner is a static that is never
  // destroyed, so the thread may block in read() until the end.
  std::thread([this, fd] { Run(fd); }).detach();
}

void FolderWatcher::Run(int fd) {
  alignas(inotify_event) char buf[4096];
  bool watched = true;
  while (watched) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A folder that was deleted or moved away is no longer watched, even if one of the
    // same name comes back.
    for (ssize_t off = 0; off < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buf + off);
      if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) watched = false;
      off += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    m_generation.fetch_add(1, std::memory_order_acq_rel);
  }
  // From now on every caller must look itself.
  m_watching.store(false, std::memory_order_release);
  m_generation.fetch_add(1, std::memory_order_acq_rel);
  close(fd);
}
