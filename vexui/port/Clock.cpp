// The toolkit clock: monotonic real time, or a manual time that tests advance.
#include "vexui/port/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "vexui/port/TimerThread.h"

namespace VexUI::Port {

namespace {
std::atomic<bool> g_manual{false};
// Manual time in milliseconds; only read while g_manual is set.
std::atomic<uint64_t> g_manualNow{0};

// The real clock counts from its first reading and adds 1000, so its first value is about 1000,
// the same as SetManual's default start.
uint64_t RealNow() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count()) +
         1000;
}
}  // namespace

uint64_t Clock::NowMs() { return g_manual.load() ? g_manualNow.load() : RealNow(); }

void Clock::SetManual(bool manual, uint64_t startMs) {
  // The time is stored before the flag, so a reader that sees manual mode on reads the new start.
  // CatchUp then fires the timers that are due at the new time.
  g_manualNow = manual ? startMs : 0;
  g_manual = manual;
  TimerThread::Get().CatchUp(NowMs());
}

bool Clock::IsManual() { return g_manual.load(); }

// Does nothing in real-time mode. Otherwise it moves the time and then runs CatchUp, which is
// where the timers fire.
void Clock::Advance(uint64_t ms) {
  if (!g_manual.load()) return;
  g_manualNow += ms;
  TimerThread::Get().CatchUp(g_manualNow.load());
}

void Clock::Sleep(uint64_t ms) {
  if (g_manual.load())
    Advance(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// In manual mode it moves the time without CatchUp, so the due timers fire at the next Advance or
// SetManual.
void Clock::Pause(uint64_t ms) {
  if (g_manual.load())
    g_manualNow += ms;
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace VexUI::Port
