// The music spectrum's cost per drawing-thread frame: 20 ms of stereo tone pulled, the
// spectrum computed, both layers painted (foreground 17, the angle around the centre with
// its per-pixel HSV, over background 15, the colour wave) and composed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/lighting/LightingState.h"
#include "app/lighting/Visualizer.h"

namespace {

void BM_SpectrumFrameBothLayers(benchmark::State& st) {
  LightingState state;
  Visualizer vis(state);
  vis.SetLayer(17, 300, 15, 100);
  constexpr size_t kFrames = 960;  // 20 ms at 48 kHz
  std::vector<float> tone(2 * kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    tone[2 * f] = tone[2 * f + 1] = 0.3f * float(std::sin(2 * 3.14159265358979 * 440.0 * double(f) / 48000.0));
  }
  VisualizerPicture out;
  for (auto _ : st) {
    vis.OnAudioFrames(tone.data(), kFrames, 2);
    vis.RunFrame();
    vis.CopyOutput(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SpectrumFrameBothLayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
