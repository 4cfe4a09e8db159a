// RateLimitedLog: decides which of a stream of like messages (refused connections) are worth
// a log line. Any local user can connect to the daemon's socket as fast as they like; a line
// for each refusal would let them flood the journal and keep the root daemon busy writing.
//
// Rule: at most `burst` lines per `intervalMs`. The rest are counted, and the next line that
// is written says how many were left out since the line before it.
//
// Threads: none of its own; the caller serialises every call.
#pragma once

#include <cstdint>

namespace Inputd {

class RateLimitedLog {
 public:
  RateLimitedLog(int64_t intervalMs, int burst) : m_intervalMs(intervalMs), m_burst(burst) {}

  // One more message at time `nowMs` (a monotonic clock). True when it is to be written;
  // then `leftOut` is the number of messages suppressed since the last written one.
  bool Admit(int64_t nowMs, uint64_t& leftOut);
  // Messages counted but not written yet.
  uint64_t Pending() const { return m_leftOut; }
  // Hands the count over to a summary line written by the caller.
  uint64_t TakeLeftOut() {
    const uint64_t n = m_leftOut;
    m_leftOut = 0;
    return n;
  }

 private:
  int64_t m_intervalMs;
  int m_burst;
  bool m_started = false;
  int64_t m_intervalStart = 0;
  int m_written = 0;  // lines in the current interval
  uint64_t m_leftOut = 0;
};

}  // namespace Inputd
