// Pausing until a deadline or a wake-up.
#include "app/platform/InterruptibleSleeper.h"

#include <chrono>

void InterruptibleSleeper::SleepMs(int ms) {
  if (ms <= 0) return;
  std::unique_lock lock(m_lock);
  // The predicate makes a Wake that came before or during the wait end it at once. `m_woken` stays
  // set until Rearm, so later sleeps also return immediately.
  m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_woken; });
}

void InterruptibleSleeper::Wake() {
  {
    std::lock_guard lock(m_lock);
    m_woken = true;
  }
  // Notifying after the lock is released lets the woken sleeper take the lock without waiting.
  m_wake.notify_all();
}

void InterruptibleSleeper::Rearm() {
  std::lock_guard lock(m_lock);
  m_woken = false;
}
