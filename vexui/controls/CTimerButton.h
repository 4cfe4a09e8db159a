// CTimerButton: a push button that counts ten seconds down in its title ("Resend(7s)")
// once started with SetRun(1), and reports CN_CLICKED when the time runs out, as if it had
// been clicked. It ticks only once registered for the window's multimedia ticks
// (AddMTimer).
//
// Threads: input, drawing and SetRun on the window's thread; OnControlTimer on the timer
// thread. The countdown (m_run, m_startMs, m_lastRedrawMs, m_endedRun) is atomic: the
// tick that finds the time run out and a click or SetRun(0) that stops it race for one
// compare-and-swap, so a countdown ends with at most one report. The tick never reports
// itself: it posts the report to the window, whose thread delivers it to the parent.
#pragma once

#include <atomic>
#include <cstdint>

#include "vexui/core/MControlFont.h"
#include "vexui/port/Messages.h"

namespace VexUI {

class CTimerButton : public MControlFont {
 public:
  CTimerButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnControlTimer() override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // Starts (from now) or stops the countdown; while disabled nothing changes and the
  // running flag is returned. Otherwise returns `run`.
  int SetRun(int run);
  int IsRunning() const { return m_run.load() != 0 ? 1 : 0; }
  void SetFrameSize(int corner);
  int GetState() const { return m_state; }
  // The text the frames show now: the title, with the seconds left while running.
  std::wstring GetShownText() const;

  static constexpr uint64_t kCountdownMs = 10000;
  static constexpr uint64_t kRedrawMs = 800;

 private:
  // Ends the countdown `run` if it still runs; true for the one caller that ended it.
  bool Stop(uint64_t run);

  int m_state = 0;
  int m_frameSize = 4;
  // 0 while stopped, else the number of the running countdown (unique in the process).
  std::atomic<uint64_t> m_run{0};
  std::atomic<uint64_t> m_startMs{0};
  std::atomic<uint64_t> m_lastRedrawMs{0};
  std::atomic<int> m_lastShownSeconds{0};
  // The countdown whose report is on its way to the window thread.
  std::atomic<uint64_t> m_endedRun{0};
};

}  // namespace VexUI
