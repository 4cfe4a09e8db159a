// The one clock every timer, hover delay, double-click interval and pause of the toolkit
// reads. It runs on the monotonic system clock; tests switch it to manual and advance it,
// so timing behaviour is checked without waiting.
#pragma once

#include <cstdint>

namespace VexUI::Port {

class Clock {
 public:
  // Milliseconds since the toolkit first read the clock (or the manual time).
  static uint64_t NowMs();
  // Manual mode: the time stands still at `startMs` until Advance moves it.
  static void SetManual(bool manual, uint64_t startMs = 1000);
  static bool IsManual();
  // Moves the manual time forward and returns after every timer that fell due meanwhile has
  // fired (window timers are then pending in their queues, periodic callbacks have run).
  static void Advance(uint64_t ms);
  // Sleeps for real time, or advances the manual clock.
  static void Sleep(uint64_t ms);
  // Sleeps for real time, or moves the manual time on without waiting for the timers that
  // fall due (they fire at the next Advance): for a pause taken while holding a lock that a
  // timer callback may need, where Sleep would wait for that callback.
  static void Pause(uint64_t ms);
};

}  // namespace VexUI::Port
