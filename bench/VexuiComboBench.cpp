// Opening a combo box's drop-down on the headless backend: a press and a release on a box
// of eight entries, and the queue pumped until the drop-down's first frame is presented.
// What is measured is the whole opening as a user starts it: the input reaching the box,
// the popup window and its manager, the list with its five visible rows and scroll bar,
// the first paint pass of the rows' texts and the presentation. The toolkit clock is
// manual, so the pause that bounds the repaint rate is not counted. Closing the drop-down
// between openings is not timed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/VexuiBenchSupport.h"
#include "vexui/controls/CComboBoxWnd.h"
#include "vexui/controls/MComboBox.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Window.h"

using namespace VexUI;

namespace {

void Pump() {
  MSG msg;
  while (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    Port::TranslateMessage(msg);
    Port::DispatchMessage(msg);
  }
}

void BM_OpenComboDropDownUntilFirstFrame(benchmark::State& state) {
  VexuiBench::UseHeadless();
  Port::Clock::SetManual(true);
  // The private font and the skin pictures beside the program, as at a real start.
  Manager::SetProgramFolder(WideFromUtf8(KEYMORA_PROGRAM_DIR));
  auto* headless = Port::HeadlessBackend::Active();
  headless->SetWorkArea(RECT{0, 0, 1920, 1040});

  MDialog dialog;
  dialog.Create(nullptr, L"dialog", WS_POPUP, 0, CRect(100, 100, 500, 400));
  auto* combo = new MComboBox(&dialog, 40, CRect(20, 20, 240, 52), 1, 1);
  combo->SetManager(&dialog.GetPaintManager());
  {
    CriticalLock lock(dialog.GetPaintManager().GetControlsLock());
    dialog.GetPaintManager().GetControls().push_back(combo);
  }
  combo->SetImage(L"controls\\combo.png", 4);
  for (int i = 1; i <= 8; ++i) combo->AddItem(L"Polling " + std::to_wstring(i * 125) + L" Hz 回报率", i);
  combo->SetCurSel(0);
  dialog.ShowWindow(SW_SHOW);
  Pump();
  HWND hwnd = dialog.GetSafeHwnd();

  for (auto _ : state) {
    Port::Input::MouseMove(hwnd, 100, 36);
    Port::Input::MouseButton(hwnd, Port::Input::Button::Left, true, 100, 36);
    Port::Input::MouseButton(hwnd, Port::Input::Button::Left, false, 100, 36);
    CComboBoxWnd* drop = nullptr;
    MSG msg;
    while (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
      drop = combo->GetDropDown();
      if (drop && headless->GetPresentCount(drop->GetSafeHwnd()) > 0) break;
    }
    if (!drop || headless->GetPresentCount(drop->GetSafeHwnd()) == 0) {
      state.SkipWithError("no frame of the drop-down was presented");
      break;
    }
    state.PauseTiming();
    drop->DestroyWindow();
    Pump();
    state.ResumeTiming();
  }
  dialog.DestroyWindow();
  Pump();
}
BENCHMARK(BM_OpenComboDropDownUntilFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
