// The toolkit's timer thread.
#include "vexui/port/TimerThread.h"

#include <chrono>

#include "vexui/port/Clock.h"
#include "vexui/port/InputInternal.h"
#include "vexui/port/MessageQueue.h"
#include "vexui/port/WindowRegistry.h"

namespace VexUI::Port {

namespace {
// Marks a fired window timer as pending in the owner's queue (no timer lock held).
void MarkFired(HWND hwnd, uintptr_t id) {
  // This runs without the timer mutex but under the registry lock. A window that is gone, or whose
  // timer id is no longer listed, is skipped; the hover timer id is accepted without a listing.
  auto& reg = WindowRegistry::Get();
  std::lock_guard lock(reg.Lock());
  WindowData* w = reg.Find(hwnd);
  if (w && (id == kHoverTimerId || w->timers.count(id))) w->queue->MarkTimer(hwnd, id);
}
}  // namespace

TimerThread& TimerThread::Get() {
  static TimerThread thread;
  return thread;
}

// The thread starts when Get is first called, from the constructor body.
TimerThread::TimerThread() { m_thread = std::thread([this] { Run(); }); }

// m_stop is set under the mutex, and join then waits until Run has returned.
TimerThread::~TimerThread() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void TimerThread::Notify() {
  // Callers hold m_mutex; the changed sequence makes Run's wake predicate true even when
  // notify_all comes before Run starts waiting.
  ++m_wakeSeq;
  m_cv.notify_all();
}

UINT TimerThread::StartPeriodic(UINT periodMs, std::function<void(UINT)> callback) {
  std::lock_guard lock(m_mutex);
  // Ids count up from 1, so 0 can stand for "no callback" in m_runningCallback.
  UINT id = m_nextPeriodicId++;
  Entry e;
  // A zero period becomes 1 ms, so a due entry always moves to a later deadline.
  e.period = periodMs ? periodMs : 1;
  e.deadline = Clock::NowMs() + e.period;
  e.callback = std::move(callback);
  uint64_t key = m_nextKey++;
  m_entries[key] = std::move(e);
  m_periodicKeys[id] = key;
  Notify();
  return id;
}

bool TimerThread::StopPeriodic(UINT id) {
  std::unique_lock lock(m_mutex);
  auto it = m_periodicKeys.find(id);
  if (it == m_periodicKeys.end()) return false;
  m_entries.erase(it->second);
  m_periodicKeys.erase(it);
  // A callback that is running finishes before the caller may free what it uses, unless
  // the callback stops its own timer.
  if (std::this_thread::get_id() != m_thread.get_id())
    m_doneCv.wait(lock, [&] { return m_runningCallback != id; });
  return true;
}

void TimerThread::ScheduleWindowTimer(HWND hwnd, uintptr_t id, UINT periodMs, bool oneShot) {
  std::lock_guard lock(m_mutex);
  auto key = std::make_pair(hwnd, id);
  // Rescheduling erases the old entry and makes a new key, so the countdown restarts from now.
  if (auto it = m_windowKeys.find(key); it != m_windowKeys.end()) m_entries.erase(it->second);
  Entry e;
  e.period = periodMs ? periodMs : 1;
  e.deadline = Clock::NowMs() + e.period;
  e.oneShot = oneShot;
  e.hwnd = hwnd;
  e.windowTimerId = id;
  uint64_t entryKey = m_nextKey++;
  m_entries[entryKey] = std::move(e);
  m_windowKeys[key] = entryKey;
  Notify();
}

void TimerThread::CancelWindowTimer(HWND hwnd, uintptr_t id) {
  std::lock_guard lock(m_mutex);
  auto it = m_windowKeys.find(std::make_pair(hwnd, id));
  if (it == m_windowKeys.end()) return;
  m_entries.erase(it->second);
  m_windowKeys.erase(it);
}

void TimerThread::CancelWindowTimers(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  for (auto it = m_windowKeys.begin(); it != m_windowKeys.end();) {
    if (it->first.first == hwnd) {
      m_entries.erase(it->second);
      it = m_windowKeys.erase(it);
    } else {
      ++it;
    }
  }
}

void TimerThread::CatchUp(uint64_t nowMs) {
  std::unique_lock lock(m_mutex);
  Notify();
  // Waits until a pass whose clock reading was at least nowMs has finished, or the thread stops.
  m_doneCv.wait(lock, [&] { return m_processedUpTo >= nowMs || m_stop; });
}

void TimerThread::Run() {
  std::unique_lock lock(m_mutex);
  while (!m_stop) {
    // Taken before reading the clock, so a wake-up that comes while this pass runs (the
    // lock is dropped around callbacks) always causes another pass.
    uint64_t seq = m_wakeSeq;
    uint64_t now = Clock::NowMs();
    // Each round picks the earliest deadline by a linear scan (ties go to the lowest key) and
    // fires it if due. With the manual clock, period 10, deadline 100 and now 135 fire at 100,
    // 110, 120 and 130, then stop at 140.
    for (;;) {
      auto due = m_entries.end();
      for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (due == m_entries.end() || it->second.deadline < due->second.deadline) due = it;
      if (due == m_entries.end() || due->second.deadline > now) break;
      Entry& e = due->second;
      uint64_t next = e.deadline + e.period;
      // Real time that fell far behind skips the missed periods instead of firing them all.
      if (!Clock::IsManual() && next <= now) next = now + e.period;
      if (e.hwnd) {
        HWND hwnd = e.hwnd;
        uintptr_t id = e.windowTimerId;
        // The entry is erased or given its new deadline before the lock is dropped, and `e` and
        // `due` are not used after relocking; the scan starts again.
        if (e.oneShot) {
          m_windowKeys.erase(std::make_pair(hwnd, id));
          m_entries.erase(due);
        } else {
          e.deadline = next;
        }
        lock.unlock();
        MarkFired(hwnd, id);
        lock.lock();
      } else {
        e.deadline = next;
        UINT id = 0;
        for (auto& [pid, key] : m_periodicKeys)
          if (key == due->first) id = pid;
        // The callback is copied because StopPeriodic may erase the entry while the lock is
        // dropped.
        auto callback = e.callback;
        m_runningCallback = id;
        lock.unlock();
        callback(id);
        lock.lock();
        m_runningCallback = 0;
        m_doneCv.notify_all();
      }
    }
    m_processedUpTo = now;
    m_doneCv.notify_all();
    auto woken = [&] { return m_stop || m_wakeSeq != seq; };
    uint64_t earliest = UINT64_MAX;
    for (auto& [key, e] : m_entries) earliest = std::min(earliest, e.deadline);
    // With the manual clock or no entries, the thread waits only for a wake. Otherwise it sleeps
    // until the earliest deadline, measured on a fresh clock reading; a deadline already passed
    // skips the wait and starts another pass.
    if (Clock::IsManual() || earliest == UINT64_MAX) {
      m_cv.wait(lock, woken);
    } else {
      uint64_t nowAgain = Clock::NowMs();
      if (earliest > nowAgain)
        m_cv.wait_for(lock, std::chrono::milliseconds(earliest - nowAgain), woken);
    }
  }
  // Releases any CatchUp still waiting when the thread stops.
  m_doneCv.notify_all();
}

}  // namespace VexUI::Port
