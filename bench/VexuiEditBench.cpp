// The platform layer's editor alone: one typed character (or Backspace, so the text keeps
// its length) from the raw event until the editor's frame is presented, on the headless
// backend with a focused single-line editor holding a line of text.
//
// The same through a text field (MEdit) open in a dialog: the character's message, the
// editor's change, the field's title, report and idle picture, the dialog's paint pass and
// the presentation. The toolkit clock is manual there, so the pause after each paint (which
// bounds the repaint rate, not the latency) is not counted.
#include <benchmark/benchmark.h>

#include "bench/VexuiBenchSupport.h"
#include "vexui/controls/MEdit.h"
#include "vexui/core/MDialog.h"
#include "vexui/port/Clock.h"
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

// Dispatches until the window presented another frame.
bool PumpUntilPresented(HWND hwnd, int before) {
  auto* headless = HeadlessBackend::Active();
  for (int i = 0; i < 1000; ++i) {
    PumpPending();
    if (headless->GetPresentCount(hwnd) != before) return true;
  }
  return false;
}

void BM_TypedCharacterInTextFieldToPresent(benchmark::State& state) {
  UseHeadless();
  Clock::SetManual(true);
  MDialog dialog;
  dialog.Create(nullptr, L"edit", WS_POPUP, 0, CRect(0, 0, 640, 480));
  dialog.ShowWindow(SW_SHOW);
  HWND hwnd = dialog.GetSafeHwnd();
  auto* field = static_cast<MEdit*>(dialog.CreateControl(L"MEdit", 1, CRect(20, 20, 320, 52), L"Type here", 1, 1));
  field->SetTitle(L"Profile 1");
  PumpPending();
  field->ShowEdit();
  PumpPending();
  auto* headless = HeadlessBackend::Active();
  bool type = true;
  for (auto _ : state) {
    int before = headless->GetPresentCount(hwnd);
    if (type) {
      Input::Text(hwnd, "a");
    } else {
      Input::Key(hwnd, VK_BACK, true);
      Input::Key(hwnd, VK_BACK, false);
    }
    type = !type;
    if (!PumpUntilPresented(hwnd, before)) {
      state.SkipWithError("no frame presented");
      break;
    }
  }
  dialog.DestroyWindow();
  PumpPending();
  Clock::SetManual(false);
}
BENCHMARK(BM_TypedCharacterInTextFieldToPresent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
