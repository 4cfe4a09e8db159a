// FolderWatcher: tells, without a system call, whether anything in a folder may have
// changed since a caller last looked, so per-lookup caches need not stat their files.
//
// Linux realization: inotify on the folder, read by a thread of its own that counts the
// events. The count moves within microseconds of a change; a caller that sees an unchanged
// count keeps what it has.
//
// Threads: Generation() from any thread; the watcher thread lives until the process ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class FolderWatcher {
 public:
  // Starts watching; a folder that cannot be watched (missing, no inotify) is "unwatched".
  explicit FolderWatcher(const std::string& folder);
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  bool Watching() const { return m_watching.load(std::memory_order_acquire); }
  // Counts the changes seen so far; callers compare it with the count they last saw.
  uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

 private:
  void Run(int fd);

  std::atomic<bool> m_watching{false};
  std::atomic<uint64_t> m_generation{1};
};
