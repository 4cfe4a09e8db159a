// Opening a popup menu on the headless backend: a four-item menu is created at a point,
// filled, shown, and its queue pumped until its first frame is presented. The toolkit
// clock is manual, so the pause each paint takes to bound the repaint rate is not counted:
// what is measured is the work (window, rows and text measurement, layout, the first
// paint pass with four text rows, presentation).
#include <benchmark/benchmark.h>

#include "bench/VexuiBenchSupport.h"
#include "vexui/core/Manager.h"
#include "vexui/core/MenuWnd.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Window.h"

using namespace VexUI;

namespace {

void BM_OpenFourItemMenuUntilFirstFrame(benchmark::State& state) {
  VexuiBench::UseHeadless();
  Port::Clock::SetManual(true);
  // The private font beside the program, as at a real start.
  Manager::SetProgramFolder(WideFromUtf8(KEYMORA_PROGRAM_DIR));
  HWND owner = VexuiBench::MakeCountingWindow();
  Port::ShowWindow(owner, SW_SHOW);
  Port::PumpPending();
  auto* headless = Port::HeadlessBackend::Active();
  for (auto _ : state) {
    MenuWnd menu(nullptr);
    menu.Create(owner, CPoint(200, 150), 1825, L"", 30, 200, 1);
    for (const wchar_t* text : {L"Rename", L"Copy", L"Export", L"Delete"})
      menu.AddMenu(text, 101, L"", 0, -1);
    menu.ShowWindow(SW_SHOWNORMAL);
    HWND hwnd = menu.GetSafeHwnd();
    MSG msg;
    while (headless->GetPresentCount(hwnd) == 0 && Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
      Port::DispatchMessage(msg);
    if (headless->GetPresentCount(hwnd) == 0) state.SkipWithError("no frame was presented");
    state.PauseTiming();
    menu.DestroyWindow();
    Port::PumpPending();
    state.ResumeTiming();
  }
  Port::DestroyWindow(owner);
}
BENCHMARK(BM_OpenFourItemMenuUntilFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
