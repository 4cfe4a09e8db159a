// Pausing on the monotonic clock.
#include "app/platform/SystemSleeper.h"

#include <cerrno>
#include <ctime>

SystemSleeper& SystemSleeper::Instance() {
  static SystemSleeper sleeper;
  return sleeper;
}

void SystemSleeper::SleepMs(int ms) {
  if (ms <= 0) return;
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += ms / 1000;
  deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  // clock_nanosleep returns the error number instead of setting errno.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}
