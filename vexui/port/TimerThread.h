// The toolkit's timer thread: one thread that waits for the earliest of all deadlines on
// the toolkit clock and fires them. It drives window timers (which only mark a WM_TIMER as
// pending in the owner's queue), the hover delay, and the periodic callbacks that stand in
// for multimedia timers (run on this thread).
//
// Threads: every method may be called from any thread. Callbacks run on the timer thread
// without any lock held; StopPeriodic waits for a running callback unless called from it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

class TimerThread {
 public:
  static TimerThread& Get();

  // Starts a periodic callback; returns its id (never 0).
  UINT StartPeriodic(UINT periodMs, std::function<void(UINT)> callback);
  // Stops it; returns false when the id is unknown.
  bool StopPeriodic(UINT id);

  // Window timers (the key is the window and the timer id). Scheduling an existing key
  // replaces its period and restarts its countdown.
  void ScheduleWindowTimer(HWND hwnd, uintptr_t id, UINT periodMs, bool oneShot);
  void CancelWindowTimer(HWND hwnd, uintptr_t id);
  void CancelWindowTimers(HWND hwnd);

  // Wakes the thread after the manual clock moved and waits until it has fired everything
  // due at `nowMs`.
  void CatchUp(uint64_t nowMs);

 private:
  TimerThread();
  ~TimerThread();
  void Run();
  void Notify();

  struct Entry {
    uint64_t deadline = 0;
    UINT period = 0;
    bool oneShot = false;
    HWND hwnd = nullptr;  // null for a periodic callback
    uintptr_t windowTimerId = 0;
    std::function<void(UINT)> callback;
  };

  // Guards every member below.
  std::mutex m_mutex;
  std::condition_variable m_cv;        // wakes the timer thread
  std::condition_variable m_doneCv;    // wakes CatchUp and StopPeriodic
  std::map<uint64_t, Entry> m_entries;  // key: internal entry number
  std::map<std::pair<HWND, uintptr_t>, uint64_t> m_windowKeys;
  uint64_t m_nextKey = 1;
  UINT m_nextPeriodicId = 1;
  std::map<UINT, uint64_t> m_periodicKeys;
  UINT m_runningCallback = 0;
  uint64_t m_processedUpTo = 0;
  uint64_t m_wakeSeq = 0;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace VexUI::Port
