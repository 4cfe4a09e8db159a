// The keyboard view with the 110-key fixture board: a full redraw of its picture in mode
// 104 (the picture and 110 coloured keys into the cache, then the copy to the window's
// surface), and what the device worker does per live-lighting frame: 110 SetKeyColor calls
// and one snapshot of the items. The clock is manual, so the view's 1 ms pause before it
// draws moves the clock instead of sleeping and is not measured. Headless backend, Release.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "bench/VexuiBenchSupport.h"
#include "tools/fixture_keyboard.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/Manager.h"
#include "vexui/device/KeyboardCtrl.h"
#include "vexui/port/Clock.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

struct KeyboardWindow {
  KeyboardWindow() {
    UseHeadless();
    Port::Clock::SetManual(true);
    char dir[] = "/tmp/vexui-keyboard-bench-XXXXXX";
    folder = mkdtemp(dir);
    std::system(("mkdir -p " + folder + "/skins/theme1/keyboard").c_str());
    FixtureKeyboard::WriteFixtureKeyboard(folder + "/skins/theme1/" + FixtureKeyboard::kPictureName);
    Manager::SetProgramFolder(std::wstring(folder.begin(), folder.end()));
    dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 1000, 320));
    const CRect rect(13, 10, 13 + FixtureKeyboard::kWidth, 10 + FixtureKeyboard::kHeight);
    view = static_cast<KeyboardCtrl*>(dialog.CreateControl(L"KeyboardCtrl", 40, rect, nullptr, 1, 1));
    for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys()) {
      const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(k);
      view->AddKeyItem(FixtureKeyboard::Wide(k.name), FixtureKeyboard::Wide(k.name) + L" key", k.code,
                       CRect(r.left, r.top, r.right, r.bottom), L"");
    }
    view->SetKeyboardImage(std::wstring(FixtureKeyboard::kPictureName, FixtureKeyboard::kPictureName +
                                                                           std::strlen(FixtureKeyboard::kPictureName)));
    view->SetWidthAndHeight(FixtureKeyboard::kWidth, FixtureKeyboard::kHeight);
    view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLive);
    target.Resize(1000, 320);
    target.FillRect(RECT{0, 0, 1000, 320}, 0xFF090D13);
  }
  ~KeyboardWindow() {
    dialog.DestroyWindow();
    Manager::SetProgramFolder(L"");
    std::system(("rm -rf " + folder).c_str());
  }
  std::string folder;
  MDialog dialog;
  KeyboardCtrl* view = nullptr;
  Surface target;
};

void BM_KeyboardMode104FullRedraw(benchmark::State& state) {
  KeyboardWindow w;
  const CRect clip(0, 0, 1000, 320);
  COLORREF c = 0;
  for (auto _ : state) {
    w.view->SetKeyColor(0x04, ++c & 0xFFFFFF);
    w.view->SetUpdate(0);
    w.view->DrawControl(w.target, clip);
    benchmark::DoNotOptimize(w.target.GetPixel(100, 100));
  }
}
BENCHMARK(BM_KeyboardMode104FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_KeyboardSetKeyColorsAndSnapshot(benchmark::State& state) {
  KeyboardWindow w;
  std::vector<DWORD> codes;
  for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys()) codes.push_back(k.code);
  COLORREF c = 0;
  for (auto _ : state) {
    ++c;
    for (DWORD code : codes) w.view->SetKeyColor(code, c);
    std::vector<KEY_INFO> items = w.view->GetKeyItems();
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_KeyboardSetKeyColorsAndSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
