// Periodic timers on the platform layer's timer thread.
#include "vexui/core/RKTimer.h"

#include <algorithm>

#include "vexui/port/TimerThread.h"

namespace VexUI {

// The resolution asked for every timer, in milliseconds.
UINT RKTimer::m_uAccuracy = 1;
int RKTimer::m_bIsTmierOK = 0;

namespace {
// Guards the process-wide registry below, which GetQxTimer searches.
std::mutex g_listMutex;
std::vector<RKTimer*> g_timers;  // g_listMutex: every live RKTimer
}  // namespace

// Each object joins the registry at construction, so GetQxTimer can find it by a timer id.
RKTimer::RKTimer() {
  std::lock_guard lock(g_listMutex);
  g_timers.push_back(this);
}

// Every timer is stopped, waiting for running ticks, before the object leaves the registry; the
// derived part is already gone here, so derived classes must stop theirs first.
RKTimer::~RKTimer() {
  KillTimer();
  std::lock_guard lock(g_listMutex);
  std::erase(g_timers, this);
}

// The named handler does nothing by default; TimerCallProc calls it only for records marked isApp.
void RKTimer::OnMTimer(UINT, const std::wstring&) {}

UINT RKTimer::SetTimer(UINT periodMs, const std::wstring& name, int isApp) {
  // The timer thread waits on absolute deadlines of a 1 ms clock: the finest resolution is
  // always available, so asking for it once is bookkeeping only.
  m_bIsTmierOK = 1;
  // The record lock is held across the start, so a first tick that fires at once waits in
  // TimerCallProc for the record before looking up its name.
  std::lock_guard lock(m_mutex);
  UINT id = Port::TimerThread::Get().StartPeriodic(periodMs, [this](UINT tick) {
    TimerCallProc(tick, this);
  });
  m_records.push_back(Record{id, name, isApp});
  return id;
}

// Each tick calls the id-only handler first; a record killed meanwhile leaves isApp at 0, so the
// named handler is then skipped.
void RKTimer::TimerCallProc(UINT id, RKTimer* self) {
  if (!self) return;
  self->OnMTimer(id);
  std::wstring name;
  int isApp = 0;
  {
    std::lock_guard lock(self->m_mutex);
    for (const Record& r : self->m_records)
      if (r.id == id) {
        isApp = r.isApp;
        name = r.name;
        break;
      }
  }
  if (isApp) self->OnMTimer(id, name);
}

// The record goes first, so GetTimerIsRun already reports false while the stop waits.
int RKTimer::Kill(std::vector<Record>::iterator it, std::unique_lock<std::mutex>& lock) {
  UINT id = it->id;
  m_records.erase(it);
  int remaining = static_cast<int>(m_records.size());
  // The tick reads the records, so the wait for it happens without the lock.
  lock.unlock();
  Port::TimerThread::Get().StopPeriodic(id);
  return remaining;
}

// With no match the count is returned unchanged: three records and an unknown id give 3, a known
// id gives 2.
int RKTimer::KillTimer(UINT id) {
  std::unique_lock lock(m_mutex);
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.id == id; });
  if (it == m_records.end()) return static_cast<int>(m_records.size());
  return Kill(it, lock);
}

int RKTimer::KillTimer(const std::wstring& name) {
  std::unique_lock lock(m_mutex);
  auto it = std::find_if(m_records.begin(), m_records.end(), [&](const Record& r) { return r.name == name; });
  if (it == m_records.end()) return static_cast<int>(m_records.size());
  return Kill(it, lock);
}

// Emptying the records under the lock first means ticks that are still running find no name; the
// stops then wait without the lock.
void RKTimer::KillTimer() {
  std::vector<Record> records;
  {
    std::lock_guard lock(m_mutex);
    records.swap(m_records);
  }
  for (const Record& r : records) Port::TimerThread::Get().StopPeriodic(r.id);
}

int RKTimer::GetTimerIsRun(UINT id) {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_records.begin(), m_records.end(), [&](const Record& r) { return r.id == id; });
}

int RKTimer::GetTimerIsRun(const std::wstring& name) {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_records.begin(), m_records.end(), [&](const Record& r) { return r.name == name; });
}

std::wstring RKTimer::GetTimerName(UINT id) {
  std::lock_guard lock(m_mutex);
  for (const Record& r : m_records)
    if (r.id == id) return r.name;
  return {};
}

int RKTimer::IsAppTimer(UINT id) {
  std::lock_guard lock(m_mutex);
  for (const Record& r : m_records)
    if (r.id == id) return r.isApp;
  return 0;
}

// The registry lock is held while each object's record lock is taken, always in that order.
RKTimer* RKTimer::GetQxTimer(UINT id) {
  std::lock_guard lock(g_listMutex);
  for (RKTimer* t : g_timers)
    if (t->GetTimerIsRun(id)) return t;
  return nullptr;
}

}  // namespace VexUI
