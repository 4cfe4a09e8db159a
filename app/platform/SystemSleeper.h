// SystemSleeper: pauses on the monotonic clock.
//
// Linux realization: clock_nanosleep on an absolute CLOCK_MONOTONIC deadline, so a signal
// that interrupts the sleep (EINTR) resumes it towards the same deadline and the pause is
// never shorter than asked. The timer slack of the calling thread decides the overshoot.
#pragma once

#include "app/platform/Sleeper.h"

class SystemSleeper : public Sleeper {
 public:
  // The process-wide instance; it has no state, so every thread may share it.
  static SystemSleeper& Instance();
  void SleepMs(int ms) override;
};
