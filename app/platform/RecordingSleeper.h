// RecordingSleeper: the simulated twin of SystemSleeper. It returns at once and keeps every
// pause it was asked for, in order, so tests can compare the exact pause sequence of a
// command. An optional hook runs on each pause (tests use it to act "during" a pause).
//
// Threads: any thread may pause; m_lock guards the list. The hook runs outside the lock.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "app/platform/Sleeper.h"

class RecordingSleeper : public Sleeper {
 public:
  void SleepMs(int ms) override;

  std::vector<int> Pauses() const;
  // Returns the pauses recorded so far and forgets them.
  std::vector<int> TakePauses();
  void Clear();
  // Runs `hook`(ms) on every later pause; an empty function removes it. Set it before the
  // threads that pause start.
  void SetHook(std::function<void(int)> hook) { m_hook = std::move(hook); }

 private:
  mutable std::mutex m_lock;
  std::vector<int> m_pauses;  // guarded by m_lock
  std::function<void(int)> m_hook;
};
