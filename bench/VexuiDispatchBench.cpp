// Dispatch costs of the toolkit on one thread: a mouse move through a dialog of 200
// controls that misses the hover control, and posting and dispatching one message, on the
// headless backend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "vexui/core/MControl.h"
#include "vexui/core/MDialog.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Window.h"
#include "bench/VexuiBenchSupport.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

class Plain : public MControl {
 public:
  Plain(MObject* parent, UINT id, const CRect& rect) : MControl(parent, id, rect, 1, 1, 1) {}
  void DrawControl(Surface&, const CRect&) override {}
  int OnControlMouseMove(UINT, const CPoint& p) override { return m_rect.PtInRect(p); }
};

void BM_MouseMoveThrough200Controls(benchmark::State& state) {
  UseHeadless();
  constexpr int kControls = 200;
  MDialog dialog;
  dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 1000, 400));
  PaintManager& pm = dialog.GetPaintManager();
  for (int i = 0; i < kControls; ++i) {
    int x = (i % 20) * 50, y = (i / 20) * 40;
    auto* c = new Plain(&dialog, 100 + i, CRect(x, y, x + 40, y + 30));
    c->SetManager(&pm);
    pm.GetControls().push_back(c);
  }
  // Alternating between two controls, every move misses the hover control and walks the
  // whole list.
  const LPARAM points[2] = {MAKELPARAM(5, 5), MAKELPARAM(505, 205)};
  pm.OnWindowMessage(WM_MOUSEMOVE, 0, points[1]);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pm.OnWindowMessage(WM_MOUSEMOVE, 0, points[i]));
    i ^= 1;
  }
  state.counters["ns_per_control"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kControls,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Port::PumpPending();
}
BENCHMARK(BM_MouseMoveThrough200Controls);

void BM_PostAndDispatchSameThread(benchmark::State& state) {
  UseHeadless();
  HWND hwnd = MakeCountingWindow();
  MSG msg;
  for (auto _ : state) {
    Port::PostMessage(hwnd, WM_USER, 1, 0);
    Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE);
    Port::DispatchMessage(msg);
  }
  Port::DestroyWindow(hwnd);
}
BENCHMARK(BM_PostAndDispatchSameThread);

}  // namespace

BENCHMARK_MAIN();
