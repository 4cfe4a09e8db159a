// Which refusals get a log line.
#include "driver/inputd/RateLimitedLog.h"

namespace Inputd {

bool RateLimitedLog::Admit(int64_t nowMs, uint64_t& leftOut) {
  // The first call, or any call once intervalMs has passed, opens a new window that resets the
  // line count but keeps the left-out count.
  if (!m_started || nowMs - m_intervalStart >= m_intervalMs) {
    m_started = true;
    m_intervalStart = nowMs;
    m_written = 0;
  }
  if (m_written >= m_burst) {
    ++m_leftOut;
    return false;
  }
  ++m_written;
  // With burst 2, the third and fourth calls in a window are counted, and the next admitted call
  // reports 2.
  leftOut = m_leftOut;
  m_leftOut = 0;
  return true;
}

}  // namespace Inputd
