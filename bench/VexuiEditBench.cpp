// The platform layer's editor alone: one typed character (or Backspace, so the text keeps
// its length) from the raw event until the editor's frame is presented, on the headless
// backend with a focused single-line editor holding a line of text.
#include <benchmark/benchmark.h>

#include "bench/VexuiBenchSupport.h"
#include "vexui/port/EditMessages.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

using namespace VexUI;
using namespace VexUI::Port;
using namespace VexuiBench;

namespace {

void BM_TypedCharacterToPresent(benchmark::State& state) {
  UseHeadless();
  HWND top = MakeCountingWindow();
  SetWindowPos(top, nullptr, 0, 0, 300, 60, SWP_NOZORDER | SWP_SHOWWINDOW);
  HWND edit = CreateWindowEx(0, L"Edit", L"The quick brown fox \x4F60\x597D", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                             10, 10, 240, 24, top, nullptr, nullptr, nullptr);
  EditFont font;
  font.family = L"DejaVu Sans";
  font.height = -14;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 1);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  PumpPending();
  auto* headless = HeadlessBackend::Active();
  bool type = true;
  for (auto _ : state) {
    int before = headless->GetPresentCount(top);
    if (type) {
      Input::Text(top, "a");
    } else {
      Input::Key(top, VK_BACK, true);
      Input::Key(top, VK_BACK, false);
    }
    type = !type;
    PumpPending();
    if (headless->GetPresentCount(top) == before) state.SkipWithError("no frame presented");
  }
  DestroyWindow(top);
  PumpPending();
}
BENCHMARK(BM_TypedCharacterToPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
