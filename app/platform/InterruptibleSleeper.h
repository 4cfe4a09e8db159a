// InterruptibleSleeper: a Sleeper for the pacing of a thread of our own, whose pauses end at
// once when the owner wants the thread to stop. A thread that sleeps a second between idle
// checks would otherwise hold up the program's close for that second.
//
// Threads: one thread sleeps, any thread may Wake or Rearm; m_lock guards m_woken.
#pragma once

#include <condition_variable>
#include <mutex>

#include "app/platform/Sleeper.h"

class InterruptibleSleeper : public Sleeper {
 public:
  // Pauses for `ms` milliseconds on the steady clock, or until Wake.
  void SleepMs(int ms) override;
  // Ends the running pause and makes every later one return at once, until Rearm.
  void Wake();
  void Rearm();

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_woken = false;  // guarded by m_lock
};
