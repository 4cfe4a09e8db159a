// The HSL palette's relayout: SetControlRect recomputes the 360 x 200 hue/lightness plane
// and the saturation bar, places the marker and asks for a redraw; and, for comparison,
// the redraw that follows (the plane and bar scaled into the cache). Headless backend,
// Release build.
#include <benchmark/benchmark.h>

#include "bench/VexuiBenchSupport.h"
#include "vexui/controls/MPalette.h"
#include "vexui/core/MDialog.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

struct PaletteWindow {
  PaletteWindow() {
    UseHeadless();
    dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 400, 300));
    palette = static_cast<MPalette*>(dialog.CreateControl(L"MPalette", 620, CRect(10, 37, 243, 196), nullptr, 1, 1));
    target.Resize(400, 300);
    target.FillRect(RECT{0, 0, 400, 300}, 0xFF090D13);
  }
  ~PaletteWindow() { dialog.DestroyWindow(); }
  MDialog dialog;
  MPalette* palette = nullptr;
  Surface target;
};

void BM_PaletteSetControlRect(benchmark::State& state) {
  PaletteWindow w;
  const CRect rects[2] = {CRect(10, 37, 243, 196), CRect(12, 40, 245, 199)};
  int i = 0;
  for (auto _ : state) {
    w.palette->SetControlRect(rects[i ^= 1]);
    benchmark::DoNotOptimize(w.palette->GetPaletteData().GetPixel(100, 100));
  }
}
BENCHMARK(BM_PaletteSetControlRect)->Unit(benchmark::kMicrosecond);

void BM_PaletteRedraw(benchmark::State& state) {
  PaletteWindow w;
  const CRect clip(0, 0, 400, 300);
  for (auto _ : state) {
    w.palette->SetUpdate(0);
    w.palette->DrawControl(w.target, clip);
    benchmark::DoNotOptimize(w.target.GetPixel(100, 100));
  }
}
BENCHMARK(BM_PaletteRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
