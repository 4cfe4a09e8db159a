// A keyboard protocol under test: a recording HID backend that shows one keyboard, the HID
// manager connected to it, a recording sleeper, and helpers that build macros and compare
// recorded reports with hex texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/support/RecordingHidBackend.h"

class ProtocolBench {
 public:
  // Connected over `connectionMode` as a keyboard of `deviceType`; `live` adds interface 3.
  explicit ProtocolBench(int deviceType, int connectionMode = 0, bool live = true, bool connect = true);

  std::vector<RecordedTransfer> Transfers() const { return backend->Transfers(); }
  std::vector<RecordedTransfer> Outputs() const { return OfKind(Transfers(), RecordedTransfer::Kind::Output); }
  std::vector<RecordedTransfer> FeatureSets() const { return OfKind(Transfers(), RecordedTransfer::Kind::SetFeature); }

  RecordingSleeper sleeper;
  std::shared_ptr<RecordingHidBackend> backend;
  HidManager hid;
  KeyboardProtocol protocol;
};

// The same over the simulated keyboard, a firmware peer that keeps what it is sent: one link
// `connectionMode` with the ids C0DE:`productId` and the product text `name`.
struct SimulatedProtocolBench {
  SimulatedProtocolBench(int deviceType, int connectionMode, uint16_t productId, const std::wstring& name,
                         SimulationLog* log = nullptr);

  RecordingSleeper sleeper;
  std::shared_ptr<SimulatedKeyboard> keyboard;
  HidManager hid;
  KeyboardProtocol protocol;
};

// Macro records: a press or release of virtual key `vk` followed by `delayMs`.
MacroRecord Press(int vk, int delayMs);
MacroRecord Release(int vk, int delayMs);
// `events` events of the key A (virtual key 0x41): press, release, press ..., each 5 ms.
MacroContent MacroOfEvents(int events, int playTimes = 1);
// A key assignment of the current profile and layer.
KeyMacroData Assignment(int keyCode, int type, int value);
// "00 00 ... 00": `count` zero bytes in hex, to place bytes further into a report.
std::string Zeros(int count);
