// Cross-thread messaging of the toolkit: a post from another thread until its handler has
// run, and a SendMessage round trip to a window of another thread, with the median and the
// 99th percentile of the single round trips (headless backend).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vexui/port/Backend.h"
#include "vexui/port/Window.h"
#include "bench/VexuiBenchSupport.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

// A worker thread that owns a window and pumps its queue.
class Worker {
 public:
  Worker() {
    m_thread = std::thread([this] {
      m_hwnd = MakeCountingWindow();
      MSG msg;
      while (Port::GetMessage(msg, nullptr, 0, 0)) Port::DispatchMessage(msg);
      Port::DestroyWindow(m_hwnd.load());
    });
    while (!m_hwnd.load()) std::this_thread::yield();
  }
  ~Worker() {
    Port::PostMessage(m_hwnd, WM_QUIT, 0, 0);  // ends the worker's GetMessage loop
    m_thread.join();
  }
  HWND Window() const { return m_hwnd; }

 private:
  std::atomic<HWND> m_hwnd{nullptr};
  std::thread m_thread;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50_ns"] = samples[samples.size() / 2];
  state.counters["p99_ns"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

void BM_CrossThreadPostUntilHandled(benchmark::State& state) {
  UseHeadless();
  Worker worker;
  std::vector<double> samples;
  for (auto _ : state) {
    int before = g_handled.load(std::memory_order_acquire);
    auto start = std::chrono::steady_clock::now();
    Port::PostMessage(worker.Window(), WM_USER, 0, 0);
    while (g_handled.load(std::memory_order_acquire) == before) {
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(ns.count() * 1e-9);
    samples.push_back(ns.count());
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_CrossThreadPostUntilHandled)->UseManualTime();

void BM_CrossThreadSendRoundTrip(benchmark::State& state) {
  UseHeadless();
  Worker worker;
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Port::SendMessage(worker.Window(), WM_USER, 1, 0));
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    state.SetIterationTime(ns.count() * 1e-9);
    samples.push_back(ns.count());
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_CrossThreadSendRoundTrip)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
