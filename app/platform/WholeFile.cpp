// Whole-file reads and atomic replacement on POSIX.
#include "app/platform/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "app/platform/UnixFile.h"

namespace {

bool Failed(std::string* error) {
  if (error) *error = std::strerror(errno);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error) {
  bytes.clear();
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return Failed(error);
  // Read straight into the result; the size from fstat is only a first guess (files in
  // /proc report 0), so the buffer grows until read reports the end.
  struct stat st {};
  size_t capacity = 4096;
  if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) capacity = static_cast<size_t>(st.st_size) + 1;
  size_t used = 0;
  bytes.resize(capacity);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = read(fd.Get(), bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      bytes.clear();
      return Failed(error);
    }
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return true;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
  static std::atomic<unsigned> counter{0};
  struct stat target {};
  const bool exists = stat(path.c_str(), &target) == 0;
  // Renaming over a folder, device or pipe would destroy it; only regular files are replaced.
  if (exists && !S_ISREG(target.st_mode)) {
    errno = S_ISDIR(target.st_mode) ? EISDIR : EINVAL;
    return Failed(error);
  }
  // O_EXCL with a fresh name per attempt: the temporary file is ours alone, and the mode
  // 0666 lets the umask decide the permissions of a new file.
  std::string temp;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    raw = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  UniqueFd fd(raw);
  if (!fd.Valid()) return Failed(error);
  const bool written = WriteAll(fd.Get(), bytes) && (!exists || fchmod(fd.Get(), target.st_mode & 07777) == 0) &&
                       fsync(fd.Get()) == 0 && fd.Close() && rename(temp.c_str(), path.c_str()) == 0;
  if (!written) {
    const int saved = errno;
    unlink(temp.c_str());
    errno = saved;
    return Failed(error);
  }
  // Make the rename itself durable; a failure here no longer endangers either file.
  UniqueFd folder(open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) fsync(folder.Get());
  return true;
}
