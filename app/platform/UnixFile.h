// Small RAII and whole-file helpers over POSIX file descriptors.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Owns a file descriptor and closes it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void Reset(int fd = -1);

 private:
  int m_fd = -1;
};

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames
// it over `path`, so readers and a crash see either the old or the new content. The folder
// is synced too, so the rename itself survives a power cut.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode);
