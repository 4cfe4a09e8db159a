// SimulationLog: the traffic log of the simulated devices (KEYMORA_SIMULATE_LOG). Every
// simulation writes through it, one line per transfer:
//   "12.345 kbd out 00 88 00 03 ..."  time in seconds since the log was opened (with
//   milliseconds), the target (kbd, live, vhid, filter), the kind of transfer, the bytes.
//
// Linux realization: one file descriptor opened with O_APPEND; each line is one write(), so
// lines of several processes appending to one file never mix.
// Threads: any thread may write; m_lock keeps time stamps in line order.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "app/platform/UnixFile.h"

class SimulationLog {
 public:
  // The process-wide log: appends to the file named by KEYMORA_SIMULATE_LOG, or writes
  // nothing when the variable is unset or the file cannot be opened.
  static SimulationLog& Instance();

  // A log that writes nothing.
  SimulationLog();
  // Appends to `path`, creating it; writes nothing when it cannot be opened.
  explicit SimulationLog(const std::string& path);

  bool IsOpen() const { return m_fd.Valid(); }
  // One line: time, target, kind and the bytes in hex.
  void Write(std::string_view target, std::string_view kind, const uint8_t* bytes, size_t count);
  // One line: time, target and a free text.
  void WriteText(std::string_view target, std::string_view text);

 private:
  void WriteLine(std::string_view target, std::string_view rest);

  UniqueFd m_fd;
  std::chrono::steady_clock::time_point m_start;
  std::mutex m_lock;  // serialises time stamp and write
};
