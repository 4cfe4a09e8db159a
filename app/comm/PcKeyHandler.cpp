// Key functions performed on the PC through the filter and the virtual HID device.
#include "app/comm/PcKeyHandler.h"

#include <algorithm>

#include "app/comm/CommandLayout.h"
#include "app/comm/VHidev.h"
#include "app/device/KeyCodes.h"
#include "app/platform/Sleeper.h"
#include "driver/FilterSocketProtocol.h"

namespace {

// The flags byte written into every filled table entry.
constexpr uint8_t kEntryFlags = 0x02;

// Mouse button values of an assignment and the report bit each sets.
struct MouseButton {
  int value;
  int bit;
};
// Maps assignment values to report bits. For example, value 3 sets bit 1 and value 7 sets bit 4; a
// value not listed injects nothing.
constexpr MouseButton kMouseButtons[] = {{1, 0}, {2, 2}, {3, 1}, {7, 4}, {8, 3}};

}  // namespace

// m_callback routes the monitor's key events to OnKeyEvent. OpenFilter registers it and the
// destructor removes it.
PcKeyHandler::PcKeyHandler(VHidev& vhid, FilterMonitor& monitor, Sleeper& sleeper, IKeyAssignmentSource& source,
                           std::function<void(int)> queueMacro)
    : m_vhid(vhid),
      m_monitor(monitor),
      m_sleeper(sleeper),
      m_source(source),
      m_queueMacro(std::move(queueMacro)),
      m_callback([this](int code, int page, bool pressed) { return OnKeyEvent(code, page, pressed); }) {}

PcKeyHandler::~PcKeyHandler() {
  // The flag is read under the lock, and Shutdown is then called outside it, because Shutdown
  // takes the same non-recursive mutex itself.
  bool shutDown;
  {
    std::lock_guard<std::mutex> lock(m_applyLock);
    shutDown = m_shutDown;
  }
  if (!shutDown) Shutdown();
  // Removed last, so the monitor no longer holds a callback into this object once it is destroyed.
  m_monitor.RemoveCallback(&m_callback);
}

std::vector<uint8_t> PcKeyHandler::BuildKeyTable(const std::vector<KeyMacroData>& assignments) {
  // The table always has kMaxInterceptedKeys entries. Unused entries stay zero and assignments
  // beyond the limit are dropped.
  std::vector<uint8_t> table(kMaxInterceptedKeys * FilterSocket::kTableEntrySize, 0);
  const size_t count = std::min<size_t>(assignments.size(), kMaxInterceptedKeys);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* entry = &table[i * FilterSocket::kTableEntrySize];
    // Entry layout: the key code as a 16-bit value in bytes 0-1, the keyboard usage page in byte
    // 2, and the flags in byte 3.
    FilterSocket::PutU16(entry, static_cast<uint16_t>(assignments[i].key_code));
    entry[2] = FilterSocket::kKeyboardUsagePage;
    entry[3] = kEntryFlags;
  }
  return table;
}

bool PcKeyHandler::OpenFilter() {
  std::lock_guard<std::mutex> lock(m_applyLock);
  // Releases held keys, then registers the callback before opening, and returns whether Open
  // succeeded.
  m_vhid.ReleaseAllKeys();
  m_monitor.AddCallback(&m_callback);
  return m_monitor.Open();
}

// The caller must hold m_applyLock. The table is cleared with 256 zero bytes.
void PcKeyHandler::StopAndClearLocked() {
  // Stop first: a press the monitor handled after the release below would stay held.
  m_monitor.Stop();
  m_vhid.ReleaseAllKeys();
  m_monitor.SetTable(std::vector<uint8_t>(256, 0));
}

void PcKeyHandler::ApplyKeyAssignments() {
  std::lock_guard<std::mutex> lock(m_applyLock);
  m_shutDown = false;
  StopAndClearLocked();
  // When two records share a key code, the later one replaces the earlier in the map, yet both are
  // written to the table.
  m_assignments.clear();
  std::vector<KeyMacroData> records = m_source.CurrentAssignments();
  if (records.size() > kMaxInterceptedKeys) records.resize(kMaxInterceptedKeys);
  for (const KeyMacroData& r : records) m_assignments[r.key_code] = r;
  m_monitor.SetTable(BuildKeyTable(records));
  m_monitor.Control(FilterSocket::kPrepare);
  m_monitor.Control(FilterSocket::kStart);
  // Starts last, so events only arrive once the map and table describe the same assignments.
  m_monitor.Start();
}

// Stops and clears the table but neither releases keys nor closes the monitor.
void PcKeyHandler::StopMonitor() {
  std::lock_guard<std::mutex> lock(m_applyLock);
  m_monitor.Stop();
  m_monitor.SetTable(std::vector<uint8_t>(256, 0));
}

void PcKeyHandler::Shutdown() {
  std::lock_guard<std::mutex> lock(m_applyLock);
  // Set here, so the destructor does not run Shutdown again. When the monitor is neither open nor
  // running, only the keys are released.
  m_shutDown = true;
  if (!m_monitor.IsOpen() && !m_monitor.Running()) {
    m_vhid.ReleaseAllKeys();
    return;
  }
  StopAndClearLocked();
  m_monitor.Close();
}

// Returns true for every assigned key, even when nothing is injected, so the key is consumed.
// Unassigned keys return false. The page argument is unused.
bool PcKeyHandler::OnKeyEvent(int keyCode, int, bool pressed) {
  const auto it = m_assignments.find(keyCode);
  if (it == m_assignments.end()) return false;
  const KeyMacroData& a = it->second;
  switch (a.macro_type) {
    case kKeyFunctionRemap:
      if (!m_vhid.OpenIfClosed()) break;
      // Values 0-231 are injected as keyboard usages. Other values are looked up as media keys,
      // and a value that is neither injects nothing.
      if (a.macro_value >= 0 && a.macro_value < 232) {
        m_vhid.InjectKey(a.macro_value, pressed);
      } else if (const MediaKey* m = MediaKeyForCode(a.macro_value)) {
        m_vhid.InjectConsumer(m->consumerUsage, pressed);
      }
      break;
    case kKeyFunctionMouse:
      if (!m_vhid.OpenIfClosed()) break;
      for (const MouseButton& b : kMouseButtons)
        if (b.value == a.macro_value) m_vhid.InjectMouseButton(b.bit, pressed);
      break;
    case kKeyFunctionShortcut:
      // Shortcuts and macros act on the press only; the release does nothing.
      if (pressed) PlayShortcut(a.macro_value);
      break;
    case kKeyFunctionMacro:
      // The macro is not played here but handed to the queue callback given at construction, which
      // may be empty.
      if (pressed && m_queueMacro) m_queueMacro(a.macro_value);
      break;
    default:
      // Disabled and unknown functions inject nothing: the filter holds the key back.
      break;
  }
  return true;
}

// Steps are separated by kShortcutStepMs, with no pause before the first. Releasing everything at
// the end keeps no key held.
void PcKeyHandler::PlayShortcut(int id) {
  if (!m_vhid.EnsureVirtualDevice()) return;
  const std::vector<ShortcutStep> steps = ShortcutSteps(id);
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) m_sleeper.SleepMs(kShortcutStepMs);
    m_vhid.InjectKey(steps[i].usage, steps[i].pressed);
  }
  m_vhid.ReleaseAllKeys();
}

void PcKeyHandler::PlayMacro(int macroId) {
  if (!m_vhid.EnsureVirtualDevice()) return;
  // Clears keys still held from earlier input before reading. A missing macro then plays nothing.
  m_vhid.ReleaseAllKeys();
  MacroContent macro;
  if (!m_source.ReadMacro(macroId, macro)) return;
  // A play count of 0 or below plays nothing. Counts above kMaxPlayTimes are capped.
  const int times = std::clamp(macro.playTimes, 0, kMaxPlayTimes);
  for (int n = 0; n < times; ++n) {
    for (const MacroRecord& r : macro.records) {
      const int usage = VirtualKeyToKeyCode(r.value);
      const bool pressed = r.type == kMacroKeyDown;
      // Media keys go out as consumer usages and codes 1-255 as keyboard usages. Any other code
      // injects nothing, but the record's pause is still taken.
      if (const MediaKey* m = MediaKeyForCode(usage)) {
        m_vhid.InjectConsumer(m->consumerUsage, pressed);
      } else if (usage > 0 && usage <= 255) {
        m_vhid.InjectKey(usage, pressed);
      }
      // Each pause is kept between kMinMacroStepMs and kMaxMacroDelayMs, so even a zero delay
      // waits the minimum.
      m_sleeper.SleepMs(std::clamp(r.delay_time, kMinMacroStepMs, kMaxMacroDelayMs));
    }
    // Releases all keys after every repetition, so no key stays held into the next run.
    m_vhid.ReleaseAllKeys();
  }
}
