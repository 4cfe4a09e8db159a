// MacroRecorder: turns the key messages the main window receives while it holds the
// keyboard grab into events of the macro page's event list. Auto-repeat is dropped, the
// browser, volume, media, mail and launch keys are swallowed without being recorded, the
// keypad keys are named as with Num Lock on, and the delay of each event is filled in when
// the next one arrives (the time between them, none, or a fixed delay).
//
// Threads: the UI thread only. Times come from the injected monotonic clock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/keys/IMacroPageUi.h"
#include "vexui/port/PortTypes.h"

class MacroRecorder {
 public:
  // How recording fills the delays; the macro's delay_type.
  enum DelayMode : int { kRealTime = 1, kNoDelay = 2, kFixedDelay = 3 };
  static constexpr int kMaxDelayMs = 31000;
  static constexpr int kDefaultFixedDelayMs = 10;

  using NowMs = std::function<uint64_t()>;

  MacroRecorder(IMacroPageUi& ui, NowMs now);

  void Start(int delayMode, int fixedDelayMs);
  void Stop();
  bool IsRecording() const { return m_recording; }

  // A message of the window holding the grab. While recording every keyboard message (key
  // messages with the virtual key in wParam and the scan code and extended flag in lParam,
  // and the characters they produce) is swallowed: true, and nothing reaches a control, the
  // Tab order or the default procedure. Other messages are not the recorder's (false).
  bool OnKeyMessage(VexUI::UINT message, VexUI::WPARAM wParam, VexUI::LPARAM lParam);
  // Appends one event, first giving the event before it its delay.
  enum class KeyEdge { Down, Up };
  void AppendRecordedEvent(const std::wstring& name, KeyEdge edge, int code);

  // The virtual key a key message stands for: the keypad keys by their scan codes as with
  // Num Lock on, keypad Enter as 108.
  static int CorrectedVirtualKey(int virtualKey, int scanCode, bool extended);
  static bool IsIgnoredKey(int virtualKey);

 private:
  IMacroPageUi& m_ui;
  NowMs m_now;
  bool m_recording = false;
  int m_delayMode = kRealTime;
  int m_fixedDelayMs = kDefaultFixedDelayMs;
  std::optional<uint64_t> m_previousMs;  // none: no event recorded since the start
  std::set<int> m_pressed;    // keys held down, so that auto-repeat is dropped
};
