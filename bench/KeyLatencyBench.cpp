// The time from a key event arriving on the filter socket to its packet being written to the
// virtual device, across the monitor thread's real hop: the filter answers the open wait on
// a socket pair, the monitor thread reads it, looks the key up and injects. Logging off.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/comm/FilterMonitor.h"
#include "app/comm/PcKeyHandler.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedFilter.h"
#include "app/platform/SystemSleeper.h"

namespace {

using Clock = std::chrono::steady_clock;

// A virtual device that only notes when a packet arrived.
class TimedDevice : public IHidDevice {
 public:
  std::atomic<int64_t>* lastWrite;
  std::atomic<int>* writes;
  int Write(const uint8_t*, size_t length) override {
    lastWrite->store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    writes->fetch_add(1, std::memory_order_acq_rel);
    return static_cast<int>(length);
  }
  int SendFeatureReport(const uint8_t*, size_t) override { return -1; }
  int GetFeatureReport(uint8_t*, size_t) override { return -1; }
  std::wstring LastError() override { return {}; }
};

class TimedBackend : public IHidBackend {
 public:
  std::atomic<int64_t> lastWrite{0};
  std::atomic<int> writes{0};
  std::vector<HidDeviceInfo> Enumerate() override {
    HidDeviceInfo i;
    i.path = "timed";
    i.vendorId = VHidev::kVendorId;
    i.productId = VHidev::kProductId;
    i.usagePage = VHidev::kUsagePage;
    i.usage = VHidev::kUsage;
    return {i};
  }
  std::unique_ptr<IHidDevice> Open(const std::string&) override {
    auto d = std::make_unique<TimedDevice>();
    d->lastWrite = &lastWrite;
    d->writes = &writes;
    return d;
  }
};

class OneRemap : public IKeyAssignmentSource {
 public:
  std::vector<KeyMacroData> CurrentAssignments() override {
    KeyMacroData k;
    k.key_code = 0x3A;
    k.macro_type = 2;
    k.macro_value = 4;
    return {k};
  }
  bool ReadMacro(int, MacroContent&) override { return false; }
};

void BM_KeyEventToPacket(benchmark::State& state) {
  auto backend = std::make_shared<TimedBackend>();
  VHidev vhid(backend);
  vhid.EnsureVirtualDevice();
  SimulatedFilter filter;
  FilterMonitor monitor([&] { return filter.Connect(); });
  SystemSleeper sleeper;
  OneRemap source;
  PcKeyHandler handler(vhid, monitor, sleeper, source, nullptr);
  handler.OpenFilter();
  handler.ApplyKeyAssignments();
  while (!filter.WaitOpen()) std::this_thread::yield();

  std::vector<double> micros;
  bool pressed = true;
  for (auto _ : state) {
    const int before = backend->writes.load();
    const auto t0 = Clock::now();
    filter.KeyEvent(0x3A, pressed);
    while (backend->writes.load(std::memory_order_acquire) == before) {
    }
    const auto t1 = Clock::time_point(Clock::duration(backend->lastWrite.load(std::memory_order_acquire)));
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    micros.push_back(us);
    state.SetIterationTime(us / 1e6);
    pressed = !pressed;
    // Let the monitor open its next wait before the next key.
    while (!filter.WaitOpen()) std::this_thread::yield();
  }
  std::sort(micros.begin(), micros.end());
  auto pct = [&](double p) { return micros[std::min(micros.size() - 1, static_cast<size_t>(p * micros.size()))]; };
  state.counters["p50_us"] = pct(0.50);
  state.counters["p99_us"] = pct(0.99);
  state.counters["p999_us"] = pct(0.999);
  handler.Shutdown();
}
BENCHMARK(BM_KeyEventToPacket)->UseManualTime()->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
