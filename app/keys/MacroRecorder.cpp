// Recording key events into the macro page's event list.
#include "app/keys/MacroRecorder.h"

#include "app/comm/ProtocolInput.h"
#include "app/device/KeyCodes.h"
#include "vexui/port/Messages.h"

namespace {

using VexUI::LPARAM;
using VexUI::UINT;
using VexUI::WPARAM;

// Keypad scan codes and the virtual keys they give with Num Lock on.
struct KeypadKey {
  int scanCode;
  int virtualKey;
};
constexpr KeypadKey kKeypad[] = {{71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102},
                                 {79, 97},  {80, 98},  {81, 99},  {82, 96},  {83, 110}};
constexpr int kEnterScanCode = 28;
constexpr int kKeypadEnter = 108;
// WM_KEYDOWN to WM_UNICHAR: the key messages and the characters they produce.
constexpr VexUI::UINT kLastKeyboardMessage = 0x0109;

}  // namespace

MacroRecorder::MacroRecorder(IMacroPageUi& ui, NowMs now) : m_ui(ui), m_now(std::move(now)) {}

void MacroRecorder::Start(int delayMode, int fixedDelayMs) {
  m_delayMode = delayMode;
  m_fixedDelayMs = fixedDelayMs;
  m_previousMs.reset();
  m_pressed.clear();
  m_recording = true;
}

void MacroRecorder::Stop() {
  m_recording = false;
  m_previousMs.reset();
  m_pressed.clear();
}

int MacroRecorder::CorrectedVirtualKey(int virtualKey, int scanCode, bool extended) {
  if (extended) return scanCode == kEnterScanCode ? kKeypadEnter : virtualKey;
  for (const KeypadKey& k : kKeypad)
    if (k.scanCode == scanCode) return k.virtualKey;
  return virtualKey;
}

bool MacroRecorder::IsIgnoredKey(int virtualKey) {
  return (virtualKey >= 166 && virtualKey <= 180) || virtualKey == 182 || virtualKey == 183;
}

bool MacroRecorder::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only keyboard messages are the recorder's; the window's other messages go on as usual.
  if (!m_recording || message < VexUI::WM_KEYDOWN || message > kLastKeyboardMessage) return false;
  const bool down = message == VexUI::WM_KEYDOWN || message == VexUI::WM_SYSKEYDOWN;
  const bool up = message == VexUI::WM_KEYUP || message == VexUI::WM_SYSKEYUP;
  if (!down && !up) return true;
  const int scanCode = static_cast<int>((lParam >> 16) & 0xFF);
  const bool extended = (lParam & (1L << 24)) != 0;
  const int corrected = CorrectedVirtualKey(static_cast<int>(wParam & 0xFF), scanCode, extended);
  if (corrected == 0) return true;
  const KeyName key = VirtualKeyName(corrected, KeyNameSource::KeyboardHook);
  if (key.virtualKey == 0 || IsIgnoredKey(key.virtualKey)) return true;
  if (down) {
    if (!m_pressed.insert(key.virtualKey).second) return true;  // auto-repeat
  } else {
    m_pressed.erase(key.virtualKey);
  }
  AppendRecordedEvent(key.name, up ? KeyEdge::Up : KeyEdge::Down, key.virtualKey);
  return true;
}

void MacroRecorder::AppendRecordedEvent(const std::wstring& name, KeyEdge edge, int code) {
  const uint64_t now = m_now();
  int elapsed = 0;
  if (m_previousMs) {
    const int64_t difference = static_cast<int64_t>(now) - static_cast<int64_t>(*m_previousMs);
    elapsed = difference > kMaxDelayMs || difference < 0 ? kMaxDelayMs : static_cast<int>(difference);
  }
  m_previousMs = now;
  // An event's delay is the time to the next one, so it is known only now. In fixed mode
  // the event that was last before recording resumed gets the delay too.
  if (m_delayMode == kRealTime) {
    if (elapsed != 0) m_ui.UpdateLastDelay(elapsed);
  } else if (m_delayMode == kFixedDelay) {
    if (m_fixedDelayMs != 0) m_ui.UpdateLastDelay(m_fixedDelayMs);
  }
  m_ui.AddEvent({name, edge == KeyEdge::Up ? kMacroKeyUp : kMacroKeyDown, code, 0});
}
