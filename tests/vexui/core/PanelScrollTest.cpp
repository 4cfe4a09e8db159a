// ctest-label: vexui-core
// Panels and scroll bars: the bars' thumb geometry and range calls as tables, drags, page
// clicks and the wheel through the path real input takes (raw events into the headless
// backend, the queue pumped, notifications recorded by the dialog), the panel's content
// offsets, factory, redraw requests and pass-through, and reference pictures of both bars
// in each thumb state.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/core/CScrollHorizontal.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"

using namespace VexUI;
using Port::Input::Button;

namespace {

struct Note {
  UINT id, code;
  WPARAM wParam;
  LPARAM lParam;
  int changing;  // the reporting bar's IsChangeing() while the note arrived
};

// Records notifications; `bars` are asked whether they are changing when one arrives.
struct NoteTaker {
  void Take(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
    int changing = -1;
    for (MScroll* bar : bars)
      if (bar && bar->GetControlID() == id) changing = bar->IsChangeing();
    notes.push_back({id, code, wParam, lParam, changing});
  }
  std::vector<WPARAM> Positions(UINT id) const {
    std::vector<WPARAM> out;
    for (const Note& n : notes)
      if (n.id == id && n.code == CN_POSITION) out.push_back(n.wParam);
    return out;
  }
  std::vector<Note> notes;
  std::vector<MScroll*> bars;
};

// The parent of a bar that stands alone.
struct BarParent : MObject {
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    log.Take(id, code, wParam, lParam);
    return 0;
  }
  NoteTaker log;
};

// A panel subclass that draws its own content, as the list controls do: 20-pixel cells in
// three colours over the whole content (no shift by whole cells looks the same), moved by
// the scroll offset, then its bars.
class CheckerPanel : public MPanel {
 public:
  static constexpr int kCell = 20;
  static constexpr uint32_t kColors[3] = {0xFF1C222C, 0xFF2C3442, 0xFF242C38};
  CheckerPanel(MObject* parent, UINT id, const CRect& rect, int contentWidth, int contentHeight)
      : MPanel(parent, id, rect, 1), m_contentWidth(contentWidth), m_contentHeight(contentHeight) {
    CheckerPanel::SetControlRect(rect);
  }
  void SetControlRect(const CRect& rect) override {
    MPanel::SetControlRect(rect);
    SetVirtualWidth(m_contentWidth);
    SetVirtualHeight(m_contentHeight);
    UpdateScrollBars();
  }
  void DrawControl(Surface& dc, const CRect& clip) override {
    const CRect area = m_rect.Intersect(clip);
    const CPoint offset = GetScrollOffset();
    for (int y = offset.y / kCell * kCell; y - offset.y < m_rect.Height(); y += kCell)
      for (int x = offset.x / kCell * kCell; x - offset.x < m_rect.Width(); x += kCell) {
        CRect cell(m_rect.left + x - offset.x, m_rect.top + y - offset.y, 0, 0);
        cell.right = cell.left + kCell;
        cell.bottom = cell.top + kCell;
        dc.FillRect(cell.Intersect(area), kColors[(x / kCell + 2 * (y / kCell)) % 3]);
      }
    DrawScrollBars(dc, clip);
  }
  void SetContentSize(int width, int height) {
    m_contentWidth = width;
    m_contentHeight = height;
    CheckerPanel::SetControlRect(m_rect);
  }

 private:
  int m_contentWidth, m_contentHeight;
};

// A child that caches its picture, records the points of its moves and may take one raw
// window message.
class Child : public MControlFont {
 public:
  Child(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"", 1, 1, 1) {}
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      m_cache.FillRect(RECT{0, 0, m_rect.Width(), m_rect.Height()}, 0xFF10A8FD);
    }
    CopyCacheToTarget(dc);
    ++draws;
  }
  int OnControlMouseMove(UINT, const CPoint& point) override {
    moves.push_back(point);
    return 1;
  }
  LRESULT OnWindowMessage(UINT msg, WPARAM, LPARAM) override { return msg == swallow ? 1 : 0; }
  std::vector<CPoint> moves;
  UINT swallow = 0;
  int draws = 0;
};

class PanelDialog : public MDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    log.Take(id, code, wParam, lParam);
    return 0;
  }
  NoteTaker log;
};

// A 240 x 190 dialog at (100, 100) on the screen with a 200 x 150 panel at (20, 20) whose
// content is 400 x 600: the vertical bar is x 213..220, the horizontal bar y 163..170.
class PanelScroll : public ::testing::Test {
 protected:
  static constexpr int kContentWidth = 400, kContentHeight = 600;
  const CRect kPanelRect{20, 20, 220, 170};

  void SetUp() override {
    PortRecorder::UseHeadless();
    Port::Clock::Advance(10000);
    m_dlg = std::make_unique<PanelDialog>();
    m_dlg->Create(nullptr, L"panel", WS_POPUP, 0, CRect(100, 100, 340, 290));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    m_panel = Add(new CheckerPanel(m_dlg.get(), 50, kPanelRect, kContentWidth, kContentHeight));
    m_dlg->log.bars = {V(), H()};
    Pump();
  }
  void TearDown() override {
    m_dlg.reset();
    Pump();
  }
  template <class T>
  T* Add(T* control) {
    control->SetManager(&Pm());
    Pm().GetControls().push_back(control);
    return control;
  }
  PaintManager& Pm() { return m_dlg->GetPaintManager(); }
  HWND Hwnd() { return m_dlg->GetSafeHwnd(); }
  MScroll* V() { return m_panel->GetScrollVertical(); }
  MScroll* H() { return m_panel->GetScrollHorizontal(); }
  void Pump() {
    MSG msg;
    while (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
  }
  void Move(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  void Press(int x, int y, bool down) {
    Port::Input::MouseButton(Hwnd(), Button::Left, down, x, y);
    Pump();
    // Presses far apart in time: never a double click.
    if (!down) Port::Clock::Advance(1000);
  }
  void Wheel(int notches, int x, int y) {
    Port::Input::MouseWheel(Hwnd(), notches, false, x, y);
    Pump();
  }
  Surface PanelPicture() {
    Surface frame, out(kPanelRect.Width(), kPanelRect.Height());
    EXPECT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(Hwnd(), frame));
    out.CopyFrom(frame, kPanelRect.left, kPanelRect.top, 0, 0, out.Width(), out.Height());
    return out;
  }

  std::unique_ptr<PanelDialog> m_dlg;
  CheckerPanel* m_panel = nullptr;
};

::testing::AssertionResult SamePicture(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y))
        return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
  return ::testing::AssertionSuccess();
}

// --- bars alone ---

// A bar of `length` along its axis, starting at 10 on that axis.
std::unique_ptr<MScroll> MakeBar(ScrollAxis axis, MObject* parent, int length) {
  if (axis == ScrollAxis::Vertical) return std::make_unique<CScrollVertical>(parent, 1, CRect(20, 10, 27, 10 + length), 1);
  return std::make_unique<CScrollHorizontal>(parent, 2, CRect(10, 20, 10 + length, 27), 1);
}

int Start(const MScroll& bar) {
  const CRect& t = bar.GetThumbRect();
  return (bar.GetAxis() == ScrollAxis::Vertical ? t.top : t.left) - 10;
}

int Length(const MScroll& bar) {
  const CRect& t = bar.GetThumbRect();
  return bar.GetAxis() == ScrollAxis::Vertical ? t.Height() : t.Width();
}

TEST(ScrollBar, ThumbGeometryFollowsTheRange) {
  struct Case {
    const char* what;
    int length, page, max, pos;
    bool active;
    int thumbStart, thumbLength, posAfter, pageAfter;
  } cases[] = {
      // The page is the bar length unless that is below a tenth of the maximum; the thumb
      // is at least 100 pixels, or track - 50 (at least half the track) on short bars.
      {"automatic page, thumb minimum 100", 300, 0, 1000, 500, true, 100, 100, 500, 300},
      {"automatic page a tenth of the maximum", 300, 0, 5000, 2500, true, 100, 100, 2500, 500},
      {"ratio in floating point, near the end", 300, 0, 1000, 999, true, 199, 100, 999, 300},
      {"ratio in floating point, near the start", 300, 0, 1000, 1, true, 0, 100, 1, 300},
      {"proportional thumb", 400, 600, 1000, 1000, true, 160, 240, 1000, 600},
      {"short track: track - 50", 120, 0, 1000, 1000, true, 50, 70, 1000, 120},
      {"very short track: half the track", 40, 0, 1000, 1000, true, 20, 20, 1000, 100},
      {"position past the maximum", 300, 0, 1000, 1500, true, 200, 100, 1000, 300},
      {"negative position", 300, 0, 1000, -30, true, 0, 100, 0, 300},
      {"maximum 0", 300, 0, 0, 50, false, 0, 300, 0, 300},
      {"negative maximum", 300, 0, -100, 50, false, 0, 300, 0, 300},
      {"page beyond the maximum", 300, 1200, 1000, 700, false, 0, 300, 0, 1200},
      {"automatic page reaching the maximum", 300, 0, 300, 100, false, 0, 300, 0, 300},
  };
  for (ScrollAxis axis : {ScrollAxis::Vertical, ScrollAxis::Horizontal})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (axis == ScrollAxis::Vertical ? " (vertical)" : " (horizontal)"));
      BarParent parent;
      auto bar = MakeBar(axis, &parent, c.length);
      bar->SetScrollInfo(c.max, c.pos, c.page, 0);
      EXPECT_EQ(bar->IsActive(), c.active ? 1 : 0);
      EXPECT_EQ(Start(*bar), c.thumbStart);
      EXPECT_EQ(Length(*bar), c.thumbLength);
      EXPECT_EQ(bar->GetScrollCurrentPos(), c.posAfter);
      EXPECT_EQ(bar->GetScrollPage(), c.pageAfter);
      // Across the axis the thumb spans the whole bar.
      const CRect& t = bar->GetThumbRect();
      EXPECT_EQ(axis == ScrollAxis::Vertical ? t.Width() : t.Height(), 7);
      // An inactive bar never reports a position, whatever it is asked to move.
      if (!c.active) {
        EXPECT_EQ(bar->MoveRange(40), 0);
        bar->SetScrollFinalPos();
        EXPECT_EQ(bar->GetScrollCurrentPos(), 0);
        EXPECT_TRUE(parent.log.notes.empty());
      }
    }
}

TEST(ScrollBar, MoveRangeTurnsTheThumbBackIntoAPositionAndReportsIt) {
  // 300 pixels, maximum 1000: a 100-pixel thumb with 200 pixels of travel, 5 per pixel.
  struct Step {
    int delta, applied, pos;
  } steps[] = {{50, 50, 250}, {1, 1, 255}, {500, 149, 1000}, {10, 0, 1000}, {-300, -200, 0}, {0, 0, 0}};
  for (ScrollAxis axis : {ScrollAxis::Vertical, ScrollAxis::Horizontal}) {
    BarParent parent;
    auto bar = MakeBar(axis, &parent, 300);
    parent.log.bars = {bar.get()};
    bar->SetScrollInfo(1000, 0, 0, 0);
    std::vector<WPARAM> reported;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.delta);
      EXPECT_EQ(bar->MoveRange(s.delta), s.applied);
      EXPECT_EQ(bar->GetScrollCurrentPos(), s.pos);
      EXPECT_EQ(Start(*bar), s.pos / 5);
      if (s.applied) reported.push_back(static_cast<WPARAM>(s.pos));
    }
    EXPECT_EQ(parent.log.Positions(bar->GetControlID()), reported);
    for (const Note& n : parent.log.notes) EXPECT_EQ(n.changing, 1);
    EXPECT_EQ(bar->IsChangeing(), 0);
  }
}

TEST(ScrollBar, SetRangeExTakesContentPixels) {
  struct Case {
    int max, pos;
    bool active;
    int thumbStart, posAfter;
  } cases[] = {
      {1300, 500, true, 100, 500},   // 1000 pixels to scroll over 200 pixels of travel
      {1300, 1000, true, 200, 1000},
      {1300, 1200, true, 200, 1000},  // past the end: the last pixel that can show
      {300, 100, false, 0, 0},        // content exactly as long as the bar
      {200, 100, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max * 10000 + c.pos);
    BarParent parent;
    auto bar = MakeBar(ScrollAxis::Vertical, &parent, 300);
    bar->SetScrollMaxRange(c.max);
    bar->SetScrollCurrentPosEx(c.pos);
    EXPECT_EQ(bar->IsActive(), c.active ? 1 : 0);
    EXPECT_EQ(Start(*bar), c.thumbStart);
    EXPECT_EQ(bar->GetScrollCurrentPos(), c.posAfter);
  }
}

TEST(ScrollBar, ScrollRowStaysInRangeAndSaysWhetherItMoved) {
  struct Case {
    int max, step, from, rows, to, result;
  } cases[] = {
      {1000, 0, 0, -1, 0, 0},      {1000, 0, 0, 3, 30, 1},     {1000, 0, 995, 1, 1000, 1},
      {1000, 0, 1000, 1, 1000, 0}, {1000, 250, 100, -10, 0, 1}, {0, 0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 100 + c.rows);
    BarParent parent;
    auto bar = MakeBar(ScrollAxis::Vertical, &parent, 300);
    bar->SetScrollInfo(c.max, c.from, 0, c.step);
    EXPECT_EQ(bar->ScrollRow(c.rows), c.result);
    EXPECT_EQ(bar->GetScrollCurrentPos(), c.to);
  }
  // The list controls' "scroll to the end" after every insert.
  BarParent parent;
  auto bar = MakeBar(ScrollAxis::Vertical, &parent, 300);
  bar->SetScrollInfo(2000, 0, 0, 0);
  bar->SetScrollFinalPos();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 2000);
  EXPECT_EQ(Start(*bar), 200);
}

// --- bars in a panel, through real input ---

TEST_F(PanelScroll, DraggingPastTheEndReportsTheMaximumWhileChanging) {
  // Track 150, thumb 100, travel 50: the thumb is at y 20..120.
  ASSERT_EQ(V()->GetThumbRect(), CRect(213, 20, 220, 120));
  Move(216, 30);
  EXPECT_EQ(V()->GetThumbState(), 1);
  Press(216, 30, true);
  EXPECT_EQ(V()->GetThumbState(), 2);
  Move(216, 60);   // 30 pixels of 50
  Move(216, 100);  // 40 more: only 20 are left
  Move(216, 130);  // nothing left: no report
  Press(216, 130, false);
  EXPECT_EQ(m_dlg->log.Positions(1), (std::vector<WPARAM>{360, 600}));
  for (const Note& n : m_dlg->log.notes) EXPECT_EQ(n.changing, 1);
  EXPECT_EQ(V()->IsChangeing(), 0);
  EXPECT_EQ(V()->GetScrollCurrentPos(), 600);
  EXPECT_EQ(V()->GetThumbRect(), CRect(213, 70, 220, 170));
  EXPECT_EQ(V()->GetThumbState(), 1);  // released over the thumb
  EXPECT_EQ(m_panel->GetScrollOffset(), CPoint(0, 450));
}

TEST_F(PanelScroll, ADragWhoseReleaseMissesTheBarEndsWithTheNextMove) {
  // Scrolled to the end, a press near the panel's bottom lies outside the panel in content
  // coordinates, so the release goes to the panel and not to the bar.
  V()->SetScrollCurrentPos(600);
  Move(216, 150);
  Press(216, 150, true);
  Move(150, 150);  // off the bar, still dragging
  Move(150, 90);
  EXPECT_EQ(m_dlg->log.Positions(1), (std::vector<WPARAM>{0}));
  Press(150, 90, false);
  Move(150, 95);
  EXPECT_EQ(V()->GetThumbState(), 0);
  Move(150, 150);
  Move(216, 40);
  EXPECT_EQ(m_dlg->log.Positions(1), (std::vector<WPARAM>{0}));  // no longer dragging
  EXPECT_EQ(V()->GetThumbState(), 1);                            // hover works again
}

TEST_F(PanelScroll, PageClickMovesTheThumbTowardsThePointer) {
  // track x page / maximum = 150 x 150 / 600 = 37 pixels; 12 positions per pixel.
  Move(216, 160);
  Press(216, 160, true);
  Press(216, 160, false);
  EXPECT_EQ(V()->GetThumbRect().top, 57);
  Move(216, 25);
  Press(216, 25, true);
  Press(216, 25, false);
  EXPECT_EQ(V()->GetThumbRect().top, 20);
  EXPECT_EQ(m_dlg->log.Positions(1), (std::vector<WPARAM>{444, 0}));
  // The horizontal bar the same way: track 200, page 200, maximum 400: 100 pixels.
  Move(210, 166);
  Press(210, 166, true);
  Press(210, 166, false);
  EXPECT_EQ(H()->GetThumbRect().left, 120);
  EXPECT_EQ(m_dlg->log.Positions(2), (std::vector<WPARAM>{400}));
  // The content moved under both bars: the picture equals a repaint from scratch.
  const Surface after = PanelPicture();
  m_panel->UpdateControl(1, 0);
  Pump();
  EXPECT_TRUE(SamePicture(after, PanelPicture()));
}

TEST_F(PanelScroll, WheelStepsTheVerticalBarWhileTheContentIsTaller) {
  // At the top, a step towards the top is handled but changes nothing.
  EXPECT_EQ(m_panel->OnControlScroll(1, 0, CPoint(100, 100)), 1);
  EXPECT_EQ(V()->GetScrollCurrentPos(), 0);
  Move(100, 100);
  Wheel(-2, 100, 100);  // two steps towards the user
  EXPECT_EQ(V()->GetScrollCurrentPos(), 20);
  EXPECT_EQ(m_panel->GetScrollOffset(), CPoint(0, 15));  // (600 - 150) x 20 / 600
  Move(216, 100);       // over the bar: the step still scrolls the panel
  Wheel(-1, 216, 100);
  EXPECT_EQ(V()->GetScrollCurrentPos(), 30);
  Wheel(1, 216, 100);
  EXPECT_EQ(V()->GetScrollCurrentPos(), 20);
  EXPECT_TRUE(m_dlg->log.notes.empty());  // the wheel is not a drag: nothing reported

  // Content exactly as tall as the panel (and as wide) does not scroll: no wheel, no
  // bars, children drawn as usual.
  m_panel->SetContentSize(200, 150);
  auto* child = new Child(m_panel, 60, CRect(30, 30, 60, 60));
  m_panel->GetControls().push_back(child);
  m_panel->UpdateControl(1, 0);
  Pump();
  EXPECT_EQ(m_panel->IsScrolling(), 0);
  EXPECT_EQ(m_panel->OnControlScroll(1, 1, CPoint(100, 100)), 0);
  EXPECT_EQ(V()->IsVisible() + H()->IsVisible(), 0);
  EXPECT_GT(child->draws, 0);
  Wheel(-1, 100, 100);
  EXPECT_EQ(V()->GetScrollCurrentPos(), 0);
  // Taller content draws no children: the panel draws its content itself.
  m_panel->SetContentSize(200, 151);
  child->draws = 0;
  m_panel->UpdateControl(1, 0);
  Pump();
  EXPECT_EQ(child->draws, 0);
  m_panel->SetEnableScroll(0);  // scrolling switched off: no wheel either
  EXPECT_EQ(m_panel->OnControlScroll(1, 1, CPoint(100, 100)), 0);
}

TEST_F(PanelScroll, SetRectHidesBothBarsUntilTheContentIsSetAgain) {
  auto* plain = Add(new MPanel(m_dlg.get(), 51, CRect(0, 0, 100, 100), 1));
  MScroll* v = plain->GetScrollVertical();
  MScroll* h = plain->GetScrollHorizontal();
  plain->SetVirtualHeight(300);
  plain->SetVirtualWidth(300);
  plain->UpdateScrollBars();
  ASSERT_TRUE(v->IsVisible() && h->IsVisible());
  v->SetScrollCurrentPos(150);
  plain->SetRect(CRect(10, 10, 110, 90));
  EXPECT_EQ(v->IsVisible() + h->IsVisible(), 0);
  EXPECT_EQ(plain->GetVirtualHeight(), 0);
  EXPECT_EQ(plain->GetVirtualWidth(), 0);
  EXPECT_EQ(v->GetScrollCurrentPos(), 0);  // a maximum of 0: inactive, position 0
  EXPECT_EQ(v->IsActive(), 0);
  EXPECT_EQ(v->GetRect(), CRect(103, 10, 110, 90));
  EXPECT_EQ(h->GetRect(), CRect(10, 83, 110, 90));
  plain->SetVirtualHeight(300);  // stored only
  EXPECT_EQ(v->IsVisible(), 0);
  plain->UpdateScrollBars();
  EXPECT_EQ(v->IsVisible(), 1);
  EXPECT_EQ(h->IsVisible(), 0);
  EXPECT_EQ(v->GetScrollMaxRange(), 300);
  EXPECT_EQ(v->GetScrollPage(), 80);  // a fresh automatic page for the new length
}

TEST_F(PanelScroll, ContentOffsetsReachChildrenButNotTheBars) {
  auto* child = new Child(m_panel, 60, CRect(30, 30, 200, 600));  // content coordinates
  m_panel->GetControls().push_back(child);
  V()->SetScrollCurrentPos(400);  // (600 - 150) x 400 / 600 = 300
  H()->SetScrollCurrentPos(200);  // (400 - 200) x 200 / 400 = 100
  ASSERT_EQ(m_panel->GetScrollOffset(), CPoint(100, 300));
  Move(60, 50);
  ASSERT_FALSE(child->moves.empty());
  EXPECT_EQ(child->moves.back(), CPoint(160, 350));
  // The thumb is at y 53..153 in window coordinates; a translated point would miss it.
  Move(216, 140);
  EXPECT_EQ(V()->GetThumbState(), 1);
  EXPECT_EQ(child->moves.back(), CPoint(316, 440));
}

TEST_F(PanelScroll, FactoryLookupAndPassThrough) {
  MControl* list = m_panel->CreateControl(L"DListBox", 70, CRect(30, 30, 90, 90), nullptr, 1, 1);
  MControl* area = m_panel->CreateArea(L"CArea", 71, CRect(30, 30, 40, 40), nullptr, 1, 1);
  ASSERT_TRUE(list && area);
  EXPECT_EQ(list->GetManager(), &Pm());
  EXPECT_EQ(list->GetParantObject(), m_panel);
  EXPECT_EQ(m_panel->GetControls().back(), list);
  EXPECT_EQ(m_panel->GetAreas().back(), area);
  EXPECT_EQ(m_panel->CreateControl(L"BatteryCtrl", 72, CRect(), nullptr, 1, 1), nullptr);  // window only
  std::unique_ptr<MControl> loose(m_panel->CreateControl(2, m_panel, L"MButton", 73, CRect(), L"b", 1, 1));
  ASSERT_TRUE(loose);  // another kind: in no list
  EXPECT_EQ(m_panel->GetControl(73), nullptr);
  EXPECT_EQ(m_panel->GetControl(70), list);
  EXPECT_EQ(m_panel->GetControl(71), area);
  EXPECT_EQ(m_panel->GetControl(1), V());
  EXPECT_EQ(m_panel->GetControl(2), H());
  EXPECT_EQ(m_panel->GetControl(999), nullptr);
  EXPECT_EQ(m_dlg->GetControl(70), list);

  // Without a manager the new control gets none.
  CheckerPanel alone(nullptr, 80, CRect(0, 0, 50, 50), 0, 0);
  MControl* orphan = alone.CreateControl(L"MButton", 81, CRect(), L"b", 1, 1);
  ASSERT_TRUE(orphan);
  EXPECT_EQ(orphan->GetManager(), nullptr);

  // A child's notification reaches the dialog unchanged, with the child's own id.
  list->SendMessageW(CN_CLICKED, 3, 4);
  ASSERT_EQ(m_dlg->log.notes.size(), 1u);
  const Note& n = m_dlg->log.notes[0];
  EXPECT_EQ(n.id, 70u);
  EXPECT_EQ(n.code, UINT(CN_CLICKED));
  EXPECT_EQ(n.wParam, 3u);
  EXPECT_EQ(n.lParam, 4);
}

TEST_F(PanelScroll, WindowMessagesAndTheEnabledStateReachTheChildren) {
  auto* a = new Child(m_panel, 60, CRect(30, 30, 60, 60));
  auto* b = new Child(m_panel, 61, CRect(70, 30, 90, 60));
  m_panel->GetControls().push_back(a);
  m_panel->GetControls().push_back(b);
  b->swallow = WM_USER + 5;
  EXPECT_EQ(m_panel->OnWindowMessage(WM_USER + 5, 0, 0), 1);
  EXPECT_EQ(m_panel->OnWindowMessage(WM_USER + 6, 0, 0), 0);
  a->SetUpdate(1);
  m_panel->SetEnabled(0);
  for (MControl* c : {static_cast<MControl*>(a), static_cast<MControl*>(b), static_cast<MControl*>(V()),
                      static_cast<MControl*>(H())})
    EXPECT_EQ(c->IsEnabled(), 0) << c->GetControlID();
  EXPECT_EQ(a->GetUpdate(), 0);  // redrawn in its disabled state
}

TEST_F(PanelScroll, RedrawRequestRecachesOnlyLaterOverlappingChildren) {
  m_panel->SetContentSize(0, 0);  // children drawn normally
  auto add = [&](UINT id, const CRect& r) {
    auto* c = new Child(m_panel, id, r);
    m_panel->GetControls().push_back(c);
    return c;
  };
  Child* before = add(60, CRect(30, 30, 80, 80));
  Child* requester = add(61, CRect(50, 50, 100, 100));
  Child* over = add(62, CRect(90, 90, 120, 120));
  Child* apart = add(63, CRect(150, 30, 170, 50));
  Child* hidden = add(64, CRect(60, 60, 70, 70));
  hidden->SetVisible(0, 0);
  Pump();
  for (Child* c : {before, requester, over, apart, hidden}) c->SetUpdate(1);
  requester->UpdateControl(1, 0);
  EXPECT_EQ(requester->GetUpdate(), 0);
  EXPECT_EQ(over->GetUpdate(), 0);
  EXPECT_EQ(before->GetUpdate(), 1);
  EXPECT_EQ(apart->GetUpdate(), 1);
  EXPECT_EQ(hidden->GetUpdate(), 1);
  RECT update{};
  ASSERT_TRUE(Port::GetUpdateRect(Hwnd(), update));
  EXPECT_EQ(CRect(update), kPanelRect);  // the whole panel
  Pump();
  // On a layered window the whole window is repainted.
  m_dlg->SetLayeredWindow(1);
  requester->UpdateControl(0, 0);
  ASSERT_TRUE(Port::GetUpdateRect(Hwnd(), update));
  EXPECT_EQ(CRect(update), CRect(0, 0, 240, 190));
  Pump();
}

TEST_F(PanelScroll, WithoutResourceIdsTheBarsReadTheirSkinFiles) {
  // A one-frame file is the thumb alone; a missing file leaves a bar without track or thumb.
  TempDir temp;
  mkdir(temp.Sub("skins").c_str(), 0755);
  mkdir(temp.Sub("skins/theme1").c_str(), 0755);
  Surface thumb(7, 20);
  thumb.FillRect(RECT{0, 0, 7, 20}, 0xFFFF0000);
  ASSERT_TRUE(thumb.SavePng(temp.Sub("skins/theme1/img_scroll_v.png")));
  Manager::SetProgramFolder(temp.WPath());
  m_dlg->SetScrollResID(0, 0);
  auto* panel = Add(new CheckerPanel(m_dlg.get(), 52, kPanelRect, kContentWidth, kContentHeight));
  Manager::SetProgramFolder(L"");
  MScroll* v = panel->GetScrollVertical();
  MScroll* h = panel->GetScrollHorizontal();
  ASSERT_TRUE(v->GetImageInfo());
  EXPECT_EQ(v->GetImageInfo()->path, L"img_scroll_v.png");
  EXPECT_EQ(v->GetImageInfo()->frameCount, 1);
  EXPECT_EQ(h->GetImageInfo(), nullptr);
  panel->UpdateControl(1, 0);
  Pump();
  const Surface picture = PanelPicture();
  auto checker = [](uint32_t p) {
    return p == CheckerPanel::kColors[0] || p == CheckerPanel::kColors[1] || p == CheckerPanel::kColors[2];
  };
  EXPECT_EQ(picture.GetPixel(196, 50), 0xFFFF0000u);  // the thumb, y 0..100 of the panel
  EXPECT_TRUE(checker(picture.GetPixel(196, 140)));    // no track below it
  EXPECT_TRUE(checker(picture.GetPixel(60, 146)));     // no horizontal thumb
  EXPECT_TRUE(checker(picture.GetPixel(150, 146)));    // nor its track line
}

TEST_F(PanelScroll, BothBarsInEachThumbState) {
  // Both thumbs away from their ends: vertical at y 45..145, horizontal at x 45..145.
  V()->SetScrollCurrentPos(300);
  H()->SetScrollCurrentPos(100);
  m_panel->UpdateControl(1, 0);
  Move(100, 60);
  const Surface normal = PanelPicture();
  EXPECT_TRUE(MatchesGolden(normal, "scroll_normal", 2));
  struct State {
    const char* name;
    CPoint at;
    bool press;
  } states[] = {{"scroll_v_hover", {216, 90}, false},
                {"scroll_v_dragged", {216, 90}, true},
                {"scroll_h_hover", {90, 166}, false},
                {"scroll_h_dragged", {90, 166}, true}};
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    Move(s.at.x, s.at.y);
    if (s.press) Press(s.at.x, s.at.y, true);
    const Surface picture = PanelPicture();
    EXPECT_TRUE(MatchesGolden(picture, s.name, 2));
    if (s.press) Press(s.at.x, s.at.y, false);
    Move(100, 60);
  }
  // The strips' frames differ where the states do: a thumb under the pointer is lighter.
  Move(216, 90);
  const Surface hover = PanelPicture();
  EXPECT_NE(hover.GetPixel(196, 95), normal.GetPixel(196, 95));
  EXPECT_EQ(hover.GetPixel(100, 146), normal.GetPixel(100, 146));
}

}  // namespace
