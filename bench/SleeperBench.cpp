// How far the real sleeper overshoots the protocol's 1, 10 and 16 ms pauses. The reported
// time is the mean overshoot per pause; p50, p99 and the minimum (microseconds) are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/platform/SystemSleeper.h"

namespace {

// Manual time is the overshoot of each pause; p50 and p99 (microseconds) are counters.
void BM_SystemSleeperOvershoot(benchmark::State& state) {
  const int ms = static_cast<int>(state.range(0));
  std::vector<double> overshoot;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    SystemSleeper::Instance().SleepMs(ms);
    const std::chrono::duration<double> slept = std::chrono::steady_clock::now() - start;
    const double over = slept.count() - ms / 1000.0;
    overshoot.push_back(over * 1e6);
    state.SetIterationTime(over);
  }
  std::sort(overshoot.begin(), overshoot.end());
  state.counters["p50_us"] = overshoot[overshoot.size() / 2];
  state.counters["p99_us"] = overshoot[std::min(overshoot.size() - 1, overshoot.size() * 99 / 100)];
  state.counters["min_us"] = overshoot.front();
}
BENCHMARK(BM_SystemSleeperOvershoot)->Arg(1)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemSleeperOvershoot)->Arg(10)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SystemSleeperOvershoot)->Arg(16)->Iterations(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
