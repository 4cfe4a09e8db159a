// Writing the simulated devices' traffic log.
#include "app/platform/SimulationLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/platform/HexText.h"

SimulationLog& SimulationLog::Instance() {
  // Never destroyed: a simulated device may still log from another thread while the
  // process's static objects are being destroyed.
  static SimulationLog* const log = [] {
    const char* path = std::getenv("KEYMORA_SIMULATE_LOG");
    return path && *path ? new SimulationLog(path) : new SimulationLog();
  }();
  return *log;
}

SimulationLog::SimulationLog() : m_start(std::chrono::steady_clock::now()) {}

SimulationLog::SimulationLog(const std::string& path)
    : m_fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644)),
      m_start(std::chrono::steady_clock::now()) {}

void SimulationLog::Write(std::string_view target, std::string_view kind, const uint8_t* bytes, size_t count) {
  if (!IsOpen()) return;
  std::string rest(kind);
  if (count) rest += ' ' + HexBytes(bytes, count);
  WriteLine(target, rest);
}

void SimulationLog::WriteText(std::string_view target, std::string_view text) {
  if (IsOpen()) WriteLine(target, text);
}

void SimulationLog::WriteLine(std::string_view target, std::string_view rest) {
  std::lock_guard<std::mutex> lock(m_lock);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(ms.count() / 1000),
                static_cast<long long>(ms.count() % 1000));
  std::string line = stamp;
  line.append(target).append(" ").append(rest).append("\n");
  // A short write of a log line is not retried: the log is a diagnostic aid.
  [[maybe_unused]] const ssize_t written = ::write(m_fd.Get(), line.data(), line.size());
}
