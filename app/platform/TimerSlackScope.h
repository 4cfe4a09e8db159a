// TimerSlackScope: a tighter timer slack for the calling thread while the scope lives, so
// the short protocol pauses of a worker pass end close to their deadlines; the thread's
// previous slack comes back when the scope ends.
//
// Linux realization: prctl(PR_SET_TIMERSLACK), read back first with PR_GET_TIMERSLACK.
#pragma once

class TimerSlackScope {
 public:
  static constexpr unsigned long kPassSlackNs = 1000000;  // 1 ms

  explicit TimerSlackScope(unsigned long slackNs = kPassSlackNs);
  ~TimerSlackScope();
  TimerSlackScope(const TimerSlackScope&) = delete;
  TimerSlackScope& operator=(const TimerSlackScope&) = delete;

  // The calling thread's current timer slack in nanoseconds.
  static unsigned long Current();

 private:
  unsigned long m_previous;
};
