// Window timers of controls.
#include "vexui/core/ControlTimers.h"

#include <algorithm>

#include "vexui/port/Window.h"

namespace VexUI {

// Called with m_mutex held. Killed records count as holding their id, since a restart of their key
// reuses it.
bool ControlTimers::InUse(UINT id) const {
  return std::any_of(m_records.begin(), m_records.end(),
                     [&](const Record& r) { return r.hwnd == m_hWnd && r.nativeId == id; });
}

// Records already killed, and windows that no longer exist, are not told to kill the timer again.
void ControlTimers::Stop(const Record& r) {
  if (!r.killed && Port::IsWindow(r.hwnd)) Port::KillTimer(r.hwnd, r.nativeId);
}

int ControlTimers::SetTimer(MControl* control, UINT key, UINT periodMs) {
  std::lock_guard lock(m_mutex);
  for (Record& r : m_records) {
    if (r.control != control || r.hwnd != m_hWnd || r.key != key) continue;
    // A live timer of this key stays as it is: the new period is ignored and 0 is returned.
    if (!r.killed) return 0;
    // A killed record restarts under its own native id and becomes live again only if the window
    // accepts it.
    if (!Port::SetTimer(m_hWnd, r.nativeId, periodMs, nullptr)) return 0;
    r.killed = 0;
    return 1;
  }
  // Counting on modulo 240 reaches the window's own ids and, after wrapping, ids still
  // held by other keys (killed records keep theirs for a restart): both are skipped.
  UINT id = 0;
  bool found = false;
  // At most 240 candidates are tried. The counter starts at 4096, so the first candidate is 4097 %
  // 240 = 17, and after 239 it wraps to 0.
  for (int tries = 0; tries < 240 && !found; ++tries) {
    m_counter = (m_counter + 1) % 240;
    found = !IsReservedId(m_counter) && !InUse(m_counter);
    id = m_counter;
  }
  // On failure no record is added, but the counter keeps its advance, so the next search starts
  // after the last id tried.
  if (!found || !Port::SetTimer(m_hWnd, id, periodMs, nullptr)) return 0;
  m_records.push_back(Record{m_hWnd, key, id, 0, control});
  return 1;
}

int ControlTimers::KillTimer(MControl* control, UINT key) {
  std::lock_guard lock(m_mutex);
  for (Record& r : m_records)
    if (r.control == control && r.hwnd == m_hWnd && r.key == key && !r.killed) {
      Stop(r);
      // The record stays, marked killed, so SetTimer with the same key restarts the same native
      // id.
      r.killed = 1;
      return 1;
    }
  return 0;
}

void ControlTimers::KillTimer(MControl* control) {
  std::lock_guard lock(m_mutex);
  // Erases live and killed records alike; only live ones are stopped first.
  std::erase_if(m_records, [&](const Record& r) {
    if (r.control != control || r.hwnd != m_hWnd) return false;
    Stop(r);
    return true;
  });
}

// Only this window's timers are stopped, but records of every window are dropped.
void ControlTimers::ClearTimers() {
  std::lock_guard lock(m_mutex);
  for (const Record& r : m_records)
    if (r.hwnd == m_hWnd) Stop(r);
  m_records.clear();
}

// A killed record still reports its id.
UINT ControlTimers::GetNativeId(MControl* control, UINT key) {
  std::lock_guard lock(m_mutex);
  for (const Record& r : m_records)
    if (r.control == control && r.hwnd == m_hWnd && r.key == key) return r.nativeId;
  return 0;
}

// Killed records are left out, so a stopped key's WM_TIMER that is still queued finds no control.
std::vector<MControl*> ControlTimers::ControlsFor(UINT nativeId) {
  std::lock_guard lock(m_mutex);
  std::vector<MControl*> out;
  for (const Record& r : m_records)
    if (r.hwnd == m_hWnd && r.nativeId == nativeId && !r.killed) out.push_back(r.control);
  return out;
}

}  // namespace VexUI
