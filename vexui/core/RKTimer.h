// RKTimer: periodic high-resolution timers of an object, run on the platform layer's timer
// thread. Each window's PaintManager is one; its ticks drive the controls that animate.
//
// Threads: SetTimer and KillTimer may be called from any thread. Ticks (OnMTimer) run on the
// timer thread. Killing a timer waits for a tick of it that is running, unless it is called
// from inside that tick, so what the tick uses may be freed right after. A derived class
// must stop its timers in its own destructor, before its part of the object goes.
// Locks: the process-wide list lock and an object's record lock are never held together
// with a wait for a tick.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "vexui/port/PortTypes.h"

namespace VexUI {

class RKTimer {
 public:
  RKTimer();
  virtual ~RKTimer();
  RKTimer(const RKTimer&) = delete;
  RKTimer& operator=(const RKTimer&) = delete;

  // --- virtual operations, in slot order ---
  virtual void OnMTimer(UINT id, const std::wstring& name);
  virtual void OnMTimer(UINT id) = 0;

  // Starts a periodic timer; returns its id (never 0 here: the timer thread does not
  // refuse). The record {id, name, isApp} is kept until the timer is killed.
  UINT SetTimer(UINT periodMs, const std::wstring& name, int isApp);
  // Stops the first record's timer with this id (name) and returns how many remain.
  int KillTimer(UINT id);
  int KillTimer(const std::wstring& name);
  // Stops every timer of this object.
  void KillTimer();
  int GetTimerIsRun(UINT id);
  int GetTimerIsRun(const std::wstring& name);
  std::wstring GetTimerName(UINT id);
  int IsAppTimer(UINT id);
  // The live object that holds a timer with this id, or null.
  static RKTimer* GetQxTimer(UINT id);

  // The resolution in milliseconds asked for every timer, and whether it was set up.
  static UINT m_uAccuracy;
  static int m_bIsTmierOK;

 private:
  struct Record {
    UINT id;
    std::wstring name;
    int isApp;
  };
  static void TimerCallProc(UINT id, RKTimer* self);
  int Kill(std::vector<Record>::iterator it, std::unique_lock<std::mutex>& lock);

  std::mutex m_mutex;
  std::vector<Record> m_records;  // m_mutex
};

}  // namespace VexUI
