// ctest-label: vexui-paint
// Timers on the controllable clock: the window tick and who it reaches, control window
// timers and their ids, WM_TIMER dispatch, the status overlay's animation, and a stress run
// of 1 ms ticks on the real clock against painting, control removal and window destruction.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/PortRecorder.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/port/Clock.h"

using namespace VexUI;

namespace {

class Ticker : public MControlFont {
 public:
  Ticker(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"", 1, 1, 1) {
    SetRunTimer(1);
  }
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      m_cache.FillRect(RECT{0, 0, m_rect.Width(), m_rect.Height()}, 0xFF000000 | (ticks.load() * 7));
    }
    CopyCacheToTarget(dc);
  }
  int OnControlTimer() override {
    ++ticks;
    if (redraw) UpdateControl(1, 0);  // as an animation does, from the timer thread
    return 1;
  }
  std::atomic<int> ticks{0};
  bool redraw = false;
};

class TimerDialog : public MDialog {
 public:
  Ticker* Add(UINT id, const CRect& rect, MControl* container = nullptr) {
    auto* t = new Ticker(container ? static_cast<MObject*>(container) : this, id, rect);
    t->SetManager(&GetPaintManager());
    if (container)
      container->AddOwned(t, CONTROL_KIND_CONTROL);
    else
      GetPaintManager().GetControls().push_back(t);
    return t;
  }
};

class Timers : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::UseHeadless();
    m_dlg = std::make_unique<TimerDialog>();
    m_dlg->Create(nullptr, L"timers", WS_POPUP, 0, CRect(0, 0, 300, 200));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
  }
  void TearDown() override {
    m_dlg.reset();
    Port::PumpPending();
  }
  // Moves the clock in 1 ms steps, handling every message that falls due.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      Port::Clock::Advance(1);
      Port::PumpPending();
    }
  }
  PaintManager& Pm() { return m_dlg->GetPaintManager(); }
  std::unique_ptr<TimerDialog> m_dlg;
};

TEST_F(Timers, TickReachesRunningVisibleControlsInsideVisibleParentsOnly) {
  Ticker* running = m_dlg->Add(1, CRect(0, 0, 10, 10));
  Ticker* twice = m_dlg->Add(2, CRect(0, 0, 10, 10));
  Ticker* stopped = m_dlg->Add(3, CRect(0, 0, 10, 10));
  Ticker* hidden = m_dlg->Add(4, CRect(0, 0, 10, 10));
  Ticker* box = m_dlg->Add(5, CRect(0, 0, 50, 50));
  Ticker* inHiddenBox = m_dlg->Add(6, CRect(0, 0, 10, 10), box);
  stopped->SetRunTimer(0);
  hidden->SetVisible(0, 0);
  box->SetVisible(0, 0);
  for (Ticker* t : {running, twice, twice, stopped, hidden, inHiddenBox}) t->AddMTimer();

  m_dlg->SetMTimer(10);
  UINT first = Pm().GetMTimerId();
  m_dlg->SetMTimer(10);  // a second tick: only the last one drives the controls
  EXPECT_NE(Pm().GetMTimerId(), first);
  Port::Clock::Advance(100);
  EXPECT_EQ(running->ticks, 10);
  EXPECT_EQ(twice->ticks, 20);
  EXPECT_EQ(stopped->ticks, 0);
  EXPECT_EQ(hidden->ticks, 0);
  EXPECT_EQ(inHiddenBox->ticks, 0);

  EXPECT_EQ(Pm().DeleteQxTimer(running), 1);
  EXPECT_EQ(Pm().DeleteQxTimer(running), 0);
  box->SetVisible(1, 0);
  Port::Clock::Advance(10);
  EXPECT_EQ(running->ticks, 10);
  EXPECT_EQ(inHiddenBox->ticks, 1);

  m_dlg->KillMTimer();  // stops both
  EXPECT_EQ(RKTimer::GetQxTimer(first), nullptr);
  Port::Clock::Advance(50);
  EXPECT_EQ(twice->ticks, 22);
}

TEST_F(Timers, RemovedControlLeavesTheTickListWithItsSubtree) {
  Ticker* box = m_dlg->Add(1, CRect(0, 0, 50, 50));
  Ticker* child = m_dlg->Add(2, CRect(0, 0, 10, 10), box);
  Ticker* grandChild = m_dlg->Add(3, CRect(0, 0, 5, 5), child);
  child->AddMTimer();
  grandChild->AddMTimer();
  m_dlg->SetMTimer(10);
  Port::Clock::Advance(10);
  EXPECT_EQ(grandChild->ticks, 2);  // its own registration and its parent's walk
  box->RemoveControl(child);  // deletes child and grandchild
  Port::Clock::Advance(50);   // a tick on a freed control would fail under ASan
  EXPECT_EQ(Pm().DeleteQxTimer(child), 0);
  EXPECT_EQ(Pm().DeleteQxTimer(grandChild), 0);
}

TEST_F(Timers, ControlTimerIdsSkipTheWindowsOwnAndIdsInUse) {
  Ticker* a = m_dlg->Add(1, CRect(0, 0, 10, 10));
  ControlTimers& timers = Pm().GetControlTimers();
  std::vector<UINT> ids;
  for (UINT key = 0; key < 237; ++key) {
    ASSERT_EQ(Pm().SetTimer(a, key, 1000), 1) << key;
    ids.push_back(timers.GetNativeId(a, key));
  }
  std::vector<UINT> expected;
  for (UINT id = 17; expected.size() < 237; id = (id + 1) % 240)
    if (id != 66 && id != 88 && id != 99) expected.push_back(id);
  EXPECT_EQ(ids, expected);  // 17, 18, ... 65, 67, ... 239, 0, ... 16
  EXPECT_EQ(Pm().SetTimer(a, 1000, 10), 0);  // every id is taken

  // A second start of a running key keeps it; a killed key keeps its id and restarts it.
  EXPECT_EQ(Pm().SetTimer(a, 5, 10), 0);
  EXPECT_EQ(Pm().KillTimer(a, 5), 1);
  EXPECT_EQ(Pm().KillTimer(a, 5), 0);
  EXPECT_EQ(Pm().SetTimer(a, 1000, 10), 0);  // the killed record still holds id 22
  EXPECT_EQ(Pm().SetTimer(a, 5, 10), 1);
  EXPECT_EQ(timers.GetNativeId(a, 5), 22u);
  Pm().ClearTimers();
  EXPECT_EQ(timers.GetNativeId(a, 5), 0u);
}

TEST_F(Timers, WindowTimerReachesItsControlOnTheWindowThread) {
  Ticker* a = m_dlg->Add(1, CRect(0, 0, 10, 10));
  Ticker* b = m_dlg->Add(2, CRect(0, 0, 10, 10));
  ASSERT_EQ(Pm().SetTimer(a, 100, 30), 1);
  ASSERT_EQ(Pm().SetTimer(b, 100, 50), 1);
  Run(150);
  EXPECT_EQ(a->ticks, 5);
  EXPECT_EQ(b->ticks, 3);
  Pm().KillTimer(a, 100);
  Pm().KillTimer(b);
  Run(100);
  EXPECT_EQ(a->ticks, 5);
  EXPECT_EQ(b->ticks, 3);
  ASSERT_EQ(Pm().SetTimer(a, 100, 30), 1);
  Run(30);
  EXPECT_EQ(a->ticks, 6);
}

// The overlay's progress after each 10 ms step, until it stops changing.
std::vector<int> ProgressSteps(PaintManager& pm, int steps) {
  std::vector<int> seen;
  for (int i = 0; i < steps; ++i) {
    Port::Clock::Advance(10);
    Port::PumpPending();
    if (seen.empty() || seen.back() != pm.GetStatusOverlay().GetProgress())
      seen.push_back(pm.GetStatusOverlay().GetProgress());
  }
  return seen;
}

TEST_F(Timers, StatusOverlayProgressAnimatesStopsOnTheTargetAndFades) {
  struct Case {
    int target;
    int last;
  } cases[] = {{50, 50}, {51, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    m_dlg->SetProgress(0, L"");
    m_dlg->SetProgress(c.target, L"Writing");
    std::vector<int> seen = ProgressSteps(Pm(), 40);
    std::vector<int> expected;
    for (int p = 2; p < c.target; p += 2) expected.push_back(p);
    expected.push_back(c.last);
    EXPECT_EQ(seen, expected);  // one step of 2 every 10 ms, then it stops on the target
    EXPECT_EQ(Pm().GetStatusOverlay().GetAlpha(), 255);
  }
  // 96 -> 100 jumps, then fades out by 10 every 50 ms.
  m_dlg->SetProgress(96, L"Writing");
  ProgressSteps(Pm(), 40);
  ASSERT_EQ(Pm().GetStatusOverlay().GetProgress(), 96);
  m_dlg->SetProgress(100, L"Done");
  EXPECT_EQ(Pm().GetStatusOverlay().GetProgress(), 100);
  Port::Clock::Advance(50);
  Port::PumpPending();
  EXPECT_EQ(Pm().GetStatusOverlay().GetAlpha(), 245);
  Run(24 * 50);
  EXPECT_EQ(Pm().GetStatusOverlay().GetAlpha(), 0);
  EXPECT_EQ(Pm().GetStatusOverlay().GetProgress(), 0);
}

TEST_F(Timers, StatusMessageHoldsThreeSecondsThenFades) {
  m_dlg->SetMessage(L"Saved");
  const CRect& box = Pm().GetStatusOverlay().GetRect();
  EXPECT_EQ(box, CRect(50, 140, 250, 198));  // 200 wide, centred, 60 to 2 above the bottom
  Run(2990);
  EXPECT_EQ(Pm().GetStatusOverlay().GetAlpha(), 255);
  Run(10 + 50);
  EXPECT_EQ(Pm().GetStatusOverlay().GetAlpha(), 245);
}

// 1 ms ticks on the real clock redraw 20 controls while the UI thread paints, removes a
// registered control and destroys the window; ASan and TSan watch.
TEST_F(Timers, StressTicksAgainstPaintingRemovalAndDestruction) {
  Port::Clock::SetManual(false);
  m_dlg->ShowWindow(SW_SHOW);
  m_dlg->SetLayeredWindow(1);
  Ticker* box = m_dlg->Add(100, CRect(0, 0, 300, 200));
  std::vector<Ticker*> tickers;
  for (UINT i = 0; i < 20; ++i) {
    Ticker* t = m_dlg->Add(i + 1, CRect(10 * i, 10, 10 * i + 30, 40), box);
    t->redraw = true;
    t->AddMTimer();
    tickers.push_back(t);
  }
  m_dlg->SetMTimer(1);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  bool removed = false;
  while (std::chrono::steady_clock::now() < until) {
    Port::PumpPending();
    if (!removed && std::chrono::steady_clock::now() > until - std::chrono::milliseconds(150)) {
      EXPECT_GT(tickers[3]->ticks, 0);
      box->RemoveControl(tickers[3]);
      removed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GT(tickers[0]->ticks, 20);
  m_dlg->DestroyWindow();  // while the tick keeps coming: the window's data goes with it
  Port::PumpPending();
  m_dlg.reset();
  Port::Clock::SetManual(true);
}

}  // namespace
