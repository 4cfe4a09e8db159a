// The button's frame cache: rebuilding all four frames of a 120 x 40 push button (the
// background under it copied into each slot, a 9-slice skin frame and the centred title
// per slot), which a new picture costs; and the copy of one frame that every state change
// costs. Headless backend, Release build.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/VexuiBenchSupport.h"
#include "vexui/controls/MButton.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

// A dialog with one push button skinned by a four-frame strip written to a private
// program folder.
struct ButtonWindow {
  ButtonWindow() {
    UseHeadless();
    char dir[] = "/tmp/vexui-button-bench-XXXXXX";
    folder = mkdtemp(dir);
    std::string theme = folder + "/skins/theme1";
    std::system(("mkdir -p " + theme).c_str());
    Surface strip(4 * 48, 32);
    for (int i = 0; i < 4; ++i)
      MRender::DrawRoundRectange(strip, CRect(i * 48, 0, (i + 1) * 48, 32), 6, 0xFF1C222C + i * 0x080808,
                                 0xFF2C3442, 1);
    strip.SavePng(theme + "/button.png");
    Manager::SetProgramFolder(std::wstring(folder.begin(), folder.end()));
    dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 400, 300));
    button = static_cast<MButton*>(dialog.CreateControl(L"MButton", 10, CRect(20, 20, 140, 60), L"Apply", 1, 1));
    button->SetImage(L"button.png", 4);
    target.Resize(400, 300);
    target.FillRect(RECT{0, 0, 400, 300}, 0xFF090D13);
  }
  ~ButtonWindow() {
    dialog.DestroyWindow();
    Manager::SetProgramFolder(L"");
    std::system(("rm -rf " + folder).c_str());
  }
  std::string folder;
  MDialog dialog;
  MButton* button = nullptr;
  Surface target;
};

void BM_ButtonCacheRebuild(benchmark::State& state) {
  ButtonWindow w;
  const CRect clip(0, 0, 400, 300);
  for (auto _ : state) {
    w.button->SetUpdate(0);
    w.button->DrawControl(w.target, clip);
    benchmark::DoNotOptimize(w.target.GetPixel(30, 30));
  }
}
BENCHMARK(BM_ButtonCacheRebuild)->Unit(benchmark::kMicrosecond);

void BM_ButtonStateFrameCopy(benchmark::State& state) {
  ButtonWindow w;
  const CRect clip(0, 0, 400, 300);
  w.button->DrawControl(w.target, clip);
  for (auto _ : state) {
    w.button->DrawControl(w.target, clip);
    benchmark::DoNotOptimize(w.target.GetPixel(30, 30));
  }
}
BENCHMARK(BM_ButtonStateFrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
