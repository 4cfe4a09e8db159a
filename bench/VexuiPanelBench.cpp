// Scrolling cost of a panel on the headless backend: one wheel step over a 400 x 360 panel
// holding 500 text rows, from the raw wheel event to the presented frame. The panel draws
// its rows itself, moved by the scroll offset, as the list controls do.
//
// The toolkit clock runs manually here: the paint pass ends with a fixed 15 ms pause that
// caps the frame rate, and the manual clock lets it pass at once, so the figure is the work
// of one step (routing, range, redraw requests, composition, presentation).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vexui/core/MDialog.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/MRender.h"
#include "vexui/core/MScroll.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/Window.h"
#include "bench/VexuiBenchSupport.h"

using namespace VexUI;
using namespace VexuiBench;

namespace {

// A list-like panel: 500 rows of 24 pixels, each a striped background and its caption.
// The rows that show are drawn into the panel's cached picture in the panel's own
// coordinates, so a row partly scrolled out is cut at the panel's edge; the bars follow.
class RowPanel : public MPanel {
 public:
  static constexpr int kRows = 500;
  static constexpr int kRowHeight = 24;

  RowPanel(MObject* parent, UINT id, const CRect& rect) : MPanel(parent, id, rect, 1) {
    for (int i = 0; i < kRows; ++i) m_captions.push_back(L"Row " + std::to_wstring(i + 1) + L"  macro step");
    RowPanel::SetControlRect(rect);
  }
  void SetControlRect(const CRect& rect) override {
    MPanel::SetControlRect(rect);
    SetVirtualHeight(kRows * kRowHeight);
    UpdateScrollBars();
  }
  void DrawControl(Surface& dc, const CRect& clip) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      CopyBackgroundToCache(dc);
      const int offset = GetScrollOffset().y;
      const TextFont font = GetGDIFont();
      for (int row = offset / kRowHeight; row < kRows && row * kRowHeight - offset < m_rect.Height(); ++row) {
        CRect box(0, row * kRowHeight - offset, m_rect.Width(), (row + 1) * kRowHeight - offset);
        m_cache.FillRect(box, row % 2 ? 0xFF1C222C : 0xFF242C38);
        box.left += 12;
        MRender::DrawTextW(m_cache, box, m_captions[row], 0xFFC8C8C8, font, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      }
    }
    CopyCacheToTarget(dc);
    DrawScrollBars(dc, clip);
  }

 private:
  std::vector<std::wstring> m_captions;
};

void BM_WheelStepOver500RowPanelUntilPresented(benchmark::State& state) {
  UseHeadless();
  Port::Clock::SetManual(true);
  MDialog dialog;
  dialog.Create(nullptr, L"bench", WS_POPUP, 0, CRect(0, 0, 440, 400));
  dialog.ShowWindow(SW_SHOW);
  PaintManager& pm = dialog.GetPaintManager();
  auto* panel = new RowPanel(&dialog, 100, CRect(20, 20, 420, 380));
  panel->SetManager(&pm);
  pm.GetControls().push_back(panel);
  const HWND hwnd = dialog.GetSafeHwnd();
  auto* backend = Port::HeadlessBackend::Active();
  auto pumpUntilPresented = [&] {
    const int before = backend->GetPresentCount(hwnd);
    MSG msg;
    while (backend->GetPresentCount(hwnd) == before && Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
      Port::DispatchMessage(msg);
  };
  Port::Input::MouseMove(hwnd, 200, 200);
  pumpUntilPresented();
  // Steps alternate down and up, so every one moves the content and repaints.
  int notches = -1;
  const int presentsBefore = backend->GetPresentCount(hwnd);
  for (auto _ : state) {
    Port::Input::MouseWheel(hwnd, notches, false, 200, 200);
    pumpUntilPresented();
    notches = -notches;
  }
  if (backend->GetPresentCount(hwnd) - presentsBefore != static_cast<int>(state.iterations()))
    state.SkipWithError("a wheel step did not end in a presented frame");
  dialog.DestroyWindow();
  Port::PumpPending();
  Port::Clock::SetManual(false);
}
BENCHMARK(BM_WheelStepOver500RowPanelUntilPresented)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
