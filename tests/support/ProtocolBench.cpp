// The protocol test bench.
#include "tests/support/ProtocolBench.h"

// The recording backend shows one keyboard, C0DE:0001, on interface 2 and also on interface 3 when
// `live` is set. The filter lets the HID manager accept it as `deviceType` over `connectionMode`.
// With `connect` false the bench returns before OpenAll, so a test can drive the opening itself.
ProtocolBench::ProtocolBench(int deviceType, int connectionMode, bool live, bool connect)
    : backend(RecordingHidBackend::Keyboard(0xC0DE, 0x0001, live)), hid(backend, sleeper), protocol(hid) {
  hid.AddFilter({0xC0DE, 0x0001, L"", deviceType, connectionMode, L""});
  if (!connect) return;
  hid.OpenAll();
  hid.SetCurrentDeviceType(deviceType);
}

SimulatedProtocolBench::SimulatedProtocolBench(int deviceType, int connectionMode, uint16_t productId,
                                               const std::wstring& name, SimulationLog* log)
    : keyboard(SimulatedKeyboard::Create(deviceType, {{connectionMode, 0xC0DE, productId, name}}, log)),
      hid(keyboard, sleeper),
      protocol(hid) {
  // The filter matches the simulated keyboard's own product id, otherwise the manager would not
  // take it. This bench always opens the device and selects its type.
  hid.AddFilter({0xC0DE, productId, L"", deviceType, connectionMode, L""});
  hid.OpenAll();
  hid.SetCurrentDeviceType(deviceType);
}

MacroRecord Press(int vk, int delayMs) {
  MacroRecord r;
  r.type = kMacroKeyDown;
  r.value = vk;
  r.delay_time = delayMs;
  return r;
}

MacroRecord Release(int vk, int delayMs) {
  MacroRecord r = Press(vk, delayMs);
  r.type = kMacroKeyUp;
  return r;
}

MacroContent MacroOfEvents(int events, int playTimes) {
  MacroContent m;
  m.playTimes = playTimes;
  // Even indices press and odd ones release, so 3 events give press, release, press, each followed
  // by 5 ms.
  for (int i = 0; i < events; ++i) m.records.push_back(i % 2 ? Release(0x41, 5) : Press(0x41, 5));
  return m;
}

KeyMacroData Assignment(int keyCode, int type, int value) {
  KeyMacroData k;
  k.profile = 1;
  k.key_code = keyCode;
  k.macro_type = type;
  k.macro_value = value;
  return k;
}

std::string Zeros(int count) {
  std::string s;
  // A space goes only before bytes after the first, so Zeros(3) is "00 00 00" and Zeros(0) is an
  // empty text.
  for (int i = 0; i < count; ++i) s += i ? " 00" : "00";
  return s;
}
