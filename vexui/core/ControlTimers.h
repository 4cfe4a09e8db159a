// ControlTimers: the window timers a window's controls ask for by keys of their own. The
// table hands out native timer ids on the window (counted from 17, modulo 240), keeps a
// killed record so that the same key restarts the same id, and finds the controls a
// WM_TIMER id belongs to.
//
// Threads: used on the window's thread; one mutex guards the records all the same, since
// controls driven by ticks on the timer thread may start or stop timers.
#pragma once

#include <mutex>
#include <vector>

#include "vexui/port/PortTypes.h"

namespace VexUI {

class MControl;

class ControlTimers {
 public:
  // Window timer ids the window keeps for itself: the status overlay and the caret.
  static bool IsReservedId(UINT id) { return id == 66 || id == 88 || id == 99 || id == 6553; }

  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // 1 when the timer was started or restarted; 0 when it runs already (its period stays),
  // when no id is free, or when the window refused it.
  int SetTimer(MControl* control, UINT key, UINT periodMs);
  // 1 when a live timer of this key was stopped; its record stays, killed.
  int KillTimer(MControl* control, UINT key);
  // Removes every record of the control, stopping the live ones.
  void KillTimer(MControl* control);
  void ClearTimers();
  // The native id of a control's key (live or killed), 0 when it has none.
  UINT GetNativeId(MControl* control, UINT key);
  // The controls whose live timer has this native id, in record order.
  std::vector<MControl*> ControlsFor(UINT nativeId);

 private:
  struct Record {
    HWND hwnd;
    UINT key;
    UINT nativeId;
    int killed;
    MControl* control;
  };
  bool InUse(UINT id) const;
  void Stop(const Record& r);

  HWND m_hWnd = nullptr;
  std::mutex m_mutex;
  std::vector<Record> m_records;  // m_mutex
  UINT m_counter = 4096;          // m_mutex
};

}  // namespace VexUI
