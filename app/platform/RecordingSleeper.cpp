// Recording pauses instead of taking them.
#include "app/platform/RecordingSleeper.h"

void RecordingSleeper::SleepMs(int ms) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pauses.push_back(ms);
  }
  // The hook runs after the lock is released, so it may call Pauses or TakePauses without
  // deadlock; its own pause is already in the list.
  if (m_hook) m_hook(ms);
}

std::vector<int> RecordingSleeper::Pauses() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pauses;
}

std::vector<int> RecordingSleeper::TakePauses() {
  std::lock_guard<std::mutex> lock(m_lock);
  std::vector<int> taken;
  // Swapping hands over the list and empties it in one locked step, so no pause recorded between a
  // read and a clear is lost.
  taken.swap(m_pauses);
  return taken;
}

void RecordingSleeper::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_pauses.clear();
}
