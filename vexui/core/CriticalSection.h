// The re-entrant lock that guards each control list: a redraw request made while a list is
// being walked (OnControlUpdate from inside a handler) takes the same list's lock again on
// the same thread.
#pragma once

#include <mutex>

namespace VexUI {

class CriticalSection {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }
  // For std::lock_guard.
  void lock() { m_mutex.lock(); }
  void unlock() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

using CriticalLock = std::lock_guard<CriticalSection>;

}  // namespace VexUI
