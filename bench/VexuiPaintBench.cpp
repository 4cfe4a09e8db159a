// Painting costs of the toolkit on the headless backend: a full composition of a 1280 x 720
// layered window with 150 cached controls; the pass after one control changed, for a
// non-layered window (reusing the back buffer, the update rectangle only) and a layered
// one (always the whole window); one 120 x 40 9-slice frame from a 4-frame strip; and a
// layered window with 20 controls animating on 10 ms ticks, reporting the frame interval
// achieved and the UI thread's CPU use. Presentation on the sdl backend is measured apart
// (VexuiPresentBench).
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MRender.h"
#include "vexui/port/Backend.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Window.h"
#include "bench/VexuiBenchSupport.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

// A control that paints a rounded box and a label into its cache once per change.
class Box : public MControlFont {
 public:
  Box(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"", 1, 1, 1) {
    SetRunTimer(1);
  }
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      CopyBackgroundToCache(dc);
      MRender::DrawRoundRectange(m_cache, CRect(0, 0, m_rect.Width(), m_rect.Height()), 6,
                                 0xFF203040 + static_cast<uint32_t>(m_phase.load() % 64),
                                 0xFF6080A0, 1);
    }
    CopyCacheToTarget(dc);
  }
  int OnControlTimer() override {
    ++m_phase;
    UpdateControl(1, 0);
    return 1;
  }

 private:
  std::atomic<int> m_phase{0};
};

struct Window1280 {
  explicit Window1280(bool layered, int controls) {
    UseHeadless();
    dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 1280, 720));
    dialog.SetLayeredWindow(layered ? 1 : 0);
    PaintManager& pm = dialog.GetPaintManager();
    for (int i = 0; i < controls; ++i) {
      int x = 10 + (i % 15) * 84, y = 10 + (i / 15) * 70;
      auto* c = new Box(&dialog, 100 + i, CRect(x, y, x + 76, y + 60));
      c->SetManager(&pm);
      pm.GetControls().push_back(c);
      boxes.push_back(c);
    }
    surface = Port::GetWindowSurface(dialog.GetSafeHwnd());
    pm.Compose(*surface, CRect(0, 0, 1280, 720));  // every cache filled
  }
  ~Window1280() { Port::PumpPending(); }
  MDialog dialog;
  std::vector<Box*> boxes;
  Surface* surface = nullptr;
};

void BM_FullPassLayered1280x720With150CachedControls(benchmark::State& state) {
  Window1280 w(true, 150);
  PaintManager& pm = w.dialog.GetPaintManager();
  for (auto _ : state) pm.Compose(*w.surface, CRect(0, 0, 1280, 720));
}
BENCHMARK(BM_FullPassLayered1280x720With150CachedControls)->Unit(benchmark::kMillisecond);

// One control marks itself stale, then the pass the window would run for it.
void PassAfterOneChange(benchmark::State& state, bool layered) {
  Window1280 w(layered, 150);
  PaintManager& pm = w.dialog.GetPaintManager();
  HWND hwnd = w.dialog.GetSafeHwnd();
  Box* changed = w.boxes[77];
  for (auto _ : state) {
    changed->UpdateControl(1, 0);
    RECT update{};
    Port::GetUpdateRect(hwnd, update);
    Port::ValidateRect(hwnd, nullptr);
    pm.Compose(*w.surface, layered ? CRect(0, 0, 1280, 720) : CRect(update));
  }
}
void BM_PassAfterOneChangeNonLayered(benchmark::State& state) { PassAfterOneChange(state, false); }
void BM_PassAfterOneChangeLayered(benchmark::State& state) { PassAfterOneChange(state, true); }
BENCHMARK(BM_PassAfterOneChangeNonLayered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassAfterOneChangeLayered)->Unit(benchmark::kMillisecond);

void BM_NineSlice120x40FromFourFrameStrip(benchmark::State& state) {
  Surface strip(96, 24);
  MRender::DrawRoundRectange(strip, CRect(0, 0, 24, 24), 6, 0xFF2E7D32, 0xFFFFFFFF, 1);
  Surface target(120, 40);
  for (auto _ : state) MRender::DrawImageFrame(target, strip, CRect(0, 0, 120, 40), 24, 0, 24, 24, 8);
}
BENCHMARK(BM_NineSlice120x40FromFourFrameStrip)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Real time: the window's tick invalidates the whole layered window through 20 animating
// controls; the UI thread runs its message loop for a second.
void BM_Animation20ControlsOn10msTicks(benchmark::State& state) {
  Window1280 w(true, 20);
  PaintManager& pm = w.dialog.GetPaintManager();
  w.dialog.ShowWindow(SW_SHOW);
  Port::PumpPending();
  for (Box* b : w.boxes) b->AddMTimer();
  HWND hwnd = w.dialog.GetSafeHwnd();
  double frames = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    int before = Port::HeadlessBackend::Active()->GetPresentCount(hwnd);
    pm.SetMTimer(10);
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadCpuSeconds();
    // One message at a time, as the modal loop runs: paints keep coming while ticks do.
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1)) {
      MSG msg;
      if (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
        Port::DispatchMessage(msg);
      else
        Port::WaitMessage();
    }
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pm.KillMTimer();
    frames += Port::HeadlessBackend::Active()->GetPresentCount(hwnd) - before;
  }
  state.counters["frame_interval_ms"] = frames > 0 ? wall * 1000 / frames : 0;
  state.counters["ui_cpu_percent"] = wall > 0 ? cpu * 100 / wall : 0;
}
BENCHMARK(BM_Animation20ControlsOn10msTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
