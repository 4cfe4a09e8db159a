// Presentation of one composed 1280 x 720 frame on the sdl backend, which needs an X
// display; without one the benchmark reports an error instead of a figure. Run it under
// Xvfb, e.g. xvfb-run -s "-screen 0 1600x900x24" build/bench/bench/VexuiPresentBench.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "vexui/core/MDialog.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Window.h"

using namespace VexUI;

namespace {

void BM_PresentFrame1280x720OnSdl(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return;
  }
  Port::Backend::Select("sdl");
  MDialog dialog;
  dialog.Create(nullptr, L"present", WS_POPUP, 0, CRect(0, 0, 1280, 720));
  dialog.SetLayeredWindow(1);
  dialog.ShowWindow(SW_SHOW);
  HWND hwnd = dialog.GetSafeHwnd();
  Surface* surface = Port::GetWindowSurface(hwnd);
  dialog.GetPaintManager().Compose(*surface, CRect(0, 0, 1280, 720));
  for (auto _ : state) Port::PresentWindow(hwnd, RECT{0, 0, 1280, 720});
  dialog.DestroyWindow();
  Port::PumpPending();
}
BENCHMARK(BM_PresentFrame1280x720OnSdl)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
