// Keyboard protocol timings: the CPU time the program spends per command with pauses that
// cost nothing (a key map upload, a 50-event macro upload, a family B slot assignment),
// against the pause time the protocol mandates for the same command (counter pause_ms).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/platform/Sleeper.h"

namespace {

// Adds up the pauses it is asked for instead of taking them.
class CountingSleeper : public Sleeper {
 public:
  void SleepMs(int ms) override { m_total += ms; }
  long long TakeTotal() { return std::exchange(m_total, 0); }

 private:
  long long m_total = 0;
};

// A device that takes every report and answers reads with an empty slot table.
class NullDevice : public IHidDevice {
 public:
  int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  int SendFeatureReport(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    std::memset(data + 1, 0, length - 1);
    return static_cast<int>(length);
  }
  std::wstring LastError() override { return {}; }
};

class NullBackend : public IHidBackend {
 public:
  std::vector<HidDeviceInfo> Enumerate() override { return {{"null", 0xC0DE, 0x0001, L"", 0, 0xFF01, 1, 2}}; }
  std::unique_ptr<IHidDevice> Open(const std::string&) override { return std::make_unique<NullDevice>(); }
};

struct Connected {
  explicit Connected(int deviceType) : hid(std::make_shared<NullBackend>(), sleeper), protocol(hid) {
    hid.AddFilter({0xC0DE, 0x0001, L"", deviceType, 0, L""});
    hid.OpenAll();
    hid.SetCurrentDeviceType(deviceType);
  }
  CountingSleeper sleeper;
  HidManager hid;
  KeyboardProtocol protocol;
};

KeyMacroData Key(int code, int type, int value) {
  KeyMacroData k;
  k.key_code = code;
  k.macro_type = type;
  k.macro_value = value;
  return k;
}

MacroContent Macro(int events) {
  MacroContent m;
  for (int i = 0; i < events; ++i) {
    MacroRecord r;
    r.type = i % 2 ? 3 : 2;
    r.value = 0x41 + (i / 2) % 26;
    r.delay_time = 20 + i;
    m.records.push_back(r);
  }
  return m;
}

// A full layer: 110 keys with positions, 100 of them remapped.
KeyPositionMap Positions() {
  KeyPositionMap p;
  for (int i = 0; i < 110; ++i) p[0x04 + i] = i;
  return p;
}

void Report(benchmark::State& state, CountingSleeper& sleeper) {
  state.counters["pause_ms"] =
      benchmark::Counter(static_cast<double>(sleeper.TakeTotal()), benchmark::Counter::kAvgIterations);
}

void BM_KeyMapUpload(benchmark::State& state) {
  Connected c(101);
  const KeyPositionMap positions = Positions();
  std::vector<KeyMacroData> keys;
  for (int i = 0; i < 100; ++i) keys.push_back(Key(0x04 + i, 2, 0x04 + (i + 1) % 100));
  for (auto _ : state) c.protocol.FamilyA().WriteKeyMap(keys, positions, {});
  Report(state, c.sleeper);
}
BENCHMARK(BM_KeyMapUpload);

void BM_MacroUpload50Events(benchmark::State& state) {
  Connected c(101);
  const KeyUploadData data{{Key(0x29, 3, 7)}, {{7, Macro(50)}}};
  for (auto _ : state) benchmark::DoNotOptimize(c.protocol.FamilyA().WriteMacroData(data));
  Report(state, c.sleeper);
}
BENCHMARK(BM_MacroUpload50Events);

void BM_SlotAssignment(benchmark::State& state) {
  Connected c(201);
  // A layer of 4 macros of 50 events, 2 shortcuts and 10 remaps.
  KeyUploadData data;
  for (int i = 0; i < 4; ++i) data.macros[i + 1] = Macro(50);
  for (int i = 0; i < 4; ++i) data.assignments.push_back(Key(0x04 + i, 3, i + 1));
  for (int i = 0; i < 2; ++i) data.assignments.push_back(Key(0x10 + i, 7, i + 1));
  for (int i = 0; i < 10; ++i) data.assignments.push_back(Key(0x20 + i, 2, 0x04 + i));
  for (auto _ : state) c.protocol.FamilyB().AssignSlots(data);
  Report(state, c.sleeper);
}
BENCHMARK(BM_SlotAssignment);

}  // namespace

BENCHMARK_MAIN();
