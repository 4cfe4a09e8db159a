// The timer slack of the calling thread, set for a scope.
#include "app/platform/TimerSlackScope.h"

#include <sys/prctl.h>

unsigned long TimerSlackScope::Current() {
  const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  return slack < 0 ? 0 : static_cast<unsigned long>(slack);
}

TimerSlackScope::TimerSlackScope(unsigned long slackNs) : m_previous(Current()) {
  prctl(PR_SET_TIMERSLACK, slackNs, 0, 0, 0);
}

TimerSlackScope::~TimerSlackScope() {
  // Zero would mean "the thread's default slack" rather than the value it had; a thread
  // always has a slack above zero, so the read above never gives it except on failure.
  if (m_previous > 0) prctl(PR_SET_TIMERSLACK, m_previous, 0, 0, 0);
}
