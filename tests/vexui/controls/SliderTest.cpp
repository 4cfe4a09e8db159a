// ctest-label: vexui-controls
// The value controls on the headless backend: the slider's value arithmetic, pointer and
// wheel input with its reports, the progress bar's pictures and running mode on the
// controllable clock, and the level segments.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "vexui/controls/MLevelCtrl.h"
#include "vexui/controls/MProgress.h"
#include "vexui/controls/MSlider.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"

using namespace VexUI;

namespace {

struct Report {
  UINT id, code;
  WPARAM wParam;
  bool operator==(const Report& o) const { return id == o.id && code == o.code && wParam == o.wParam; }
};
std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << r.id << ", code " << r.code << ", " << r.wParam << "}";
}

// The fixture's dialog, keeping the wParam the value controls report.
class ValueDialog : public RecordingDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    reports.push_back({id, code, wParam});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<Report> reports;
};

class ValueControls : public ControlDialogTest {
 protected:
  void SetUp() override {
    ControlDialogTest::SetUp();
    // Track: the filled half above the empty half; thumb: four round frames.
    Surface track(120, 12);
    track.FillRect(RECT{0, 0, 120, 6}, 0xFF10A8FD);
    track.FillRect(RECT{0, 6, 120, 12}, 0xFF2C3442);
    SaveSkin(track, "slider_track.png");
    Surface thumb(80, 20);
    const uint32_t faces[4] = {0xFFE0E0E0, 0xFFFFFFFF, 0xFF808080, 0xFF404040};
    for (int i = 0; i < 4; ++i)
      MRender::DrawRoundRectange(thumb, CRect(i * 20 + 2, 2, i * 20 + 18, 18), 8, faces[i], 0xFF10A8FD, 1);
    SaveSkin(thumb, "slider_thumb.png");
    Surface bar(40, 14);
    MRender::DrawRoundRectange(bar, CRect(0, 0, 20, 14), 4, 0xFF2C3442, 0, 0);
    MRender::DrawRoundRectange(bar, CRect(20, 0, 40, 14), 4, 0xFF10A8FD, 0, 0);
    SaveSkin(bar, "progress_bar.png");
    Surface back(40, 20), fore(40, 20);
    MRender::DrawRoundRectange(back, CRect(0, 0, 40, 20), 8, 0xFF1C222C, 0xFF4A5568, 1);
    MRender::DrawRoundRectange(fore, CRect(0, 0, 40, 20), 8, 0xFF10A8FD, 0xFF4CC0FF, 1);
    SaveSkin(back, "progress_back.png");
    SaveSkin(fore, "progress_fore.png");

    m_dlg = std::make_unique<ValueDialog>();
    m_dlg->Create(nullptr, L"values", WS_POPUP, 0, CRect(100, 100, 500, 400));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    // A light window, as the value controls' default text colours expect.
    Pm().SetBackColor(0xF2F2F2, 0xF2F2F2);
    m_dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  std::vector<Report> TakeReports() { return std::exchange(static_cast<ValueDialog&>(*m_dlg).reports, {}); }
  template <class T>
  T* Make(const wchar_t* className, UINT id, const CRect& rect) {
    auto* c = dynamic_cast<T*>(m_dlg->CreateControl(className, id, rect, L"", 1, 1));
    EXPECT_NE(c, nullptr);
    Pm().Invalidate();
    Pump();
    return c;
  }
  // A press at least a double-click time after the last one, so it never pairs with it,
  // after a move there as a real pointer makes.
  void Down(int x, int y) {
    Port::Clock::Advance(Port::kDoubleClickTimeMs + 1);
    MoveTo(x, y);
    Press(x, y, true);
  }
  void MoveTo(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  // Paints, then tells whether the control's picture was rebuilt since the last paint.
  bool RebuiltBy(MControl* c, const std::function<void()>& action) {
    Composed();
    EXPECT_EQ(c->GetUpdate(), 1);
    action();
    return c->GetUpdate() == 0;
  }
};

// A slider 136 wide with the default 36-pixel thumb: a span of 100 pixels.
const CRect kSliderRect(20, 20, 156, 56);

// --- the slider ---

TEST_F(ValueControls, SliderMapsOffsetsOntoValuesWithOneStepMoreThanTheRange) {
  auto* s = Make<MSlider>(L"MSlider", 1, kSliderRect);
  s->SetMaxProgress(4);
  const struct {
    int offset, value;
  } cases[] = {{0, 0},  {19, 0}, {20, 1}, {39, 1}, {40, 2}, {59, 2},  {60, 3},
               {79, 3}, {80, 4}, {99, 4}, {100, 4}, {135, 4}, {-30, 0}};
  for (const auto& c : cases) {
    // Start from a value the case does not expect, so every case moves and reports.
    s->SetProgress(c.value == 2 ? 1 : 2);
    EXPECT_EQ(s->MoveThumbPos(CPoint(kSliderRect.left + c.offset, 30)), c.value) << "offset " << c.offset;
    EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_POSITION, static_cast<WPARAM>(c.value)}}));
  }
  const struct {
    int value, thumbOffset;
  } thumbs[] = {{0, 0}, {1, 25}, {2, 50}, {3, 75}, {4, 100}};
  for (const auto& t : thumbs) {
    s->SetProgress(t.value == 0 ? 1 : 0);
    s->SetProgress(t.value);
    EXPECT_EQ(s->GetThumbRect(), CRect(kSliderRect.left + t.thumbOffset, 20, kSliderRect.left + t.thumbOffset + 36, 56));
  }
  EXPECT_TRUE(TakeReports().empty()) << "SetProgress reports nothing";
}

TEST_F(ValueControls, SetProgressClampsAtTheTopAndIgnoresNegativeAndUnchangedValues) {
  auto* s = Make<MSlider>(L"MSlider", 1, kSliderRect);
  s->SetMaxProgress(4);
  EXPECT_TRUE(RebuiltBy(s, [&] { EXPECT_EQ(s->SetProgress(9), 4); }));
  EXPECT_FALSE(RebuiltBy(s, [&] { EXPECT_EQ(s->SetProgress(-1), 4); }));
  EXPECT_FALSE(RebuiltBy(s, [&] { EXPECT_EQ(s->SetProgress(4), 4); }));
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(ValueControls, SliderPointerInputReportsPositionsAndEveryRelease) {
  auto* s = Make<MSlider>(L"MSlider", 1, kSliderRect);
  s->SetMaxProgress(4);
  const int y = 30, left = kSliderRect.left;

  // A press and release on the thumb that changes nothing still reports the click.
  MoveTo(left + 5, y);
  EXPECT_EQ(s->GetState(), 1);
  Down(left + 5, y);
  EXPECT_EQ(s->GetState(), 2);
  Press(left + 5, y, false);
  EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_CLICKED, 0}}));

  // A track press jumps; the thumb lands under the pointer, so a drag follows.
  Down(left + 50, y);
  EXPECT_EQ(s->GetProgress(), 2);
  EXPECT_EQ(s->GetState(), 2);
  MoveTo(left + 85, y);
  MoveTo(left + 90, y);  // the same value: no second report
  Press(left + 90, y, false);
  EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_POSITION, 2}, {1, CN_POSITION, 4}, {1, CN_CLICKED, 0}}));

  // A track press whose thumb lands beside the pointer jumps but does not drag.
  Down(left + 60, y);
  EXPECT_EQ(s->GetProgress(), 3);
  EXPECT_NE(s->GetState(), 2);
  MoveTo(left + 5, y);
  Press(left + 5, y, false);
  EXPECT_EQ(s->GetProgress(), 3);
  EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_POSITION, 3}, {1, CN_CLICKED, 0}}));

  // Moves over the track that do not cross the thumb rebuild nothing.
  EXPECT_FALSE(RebuiltBy(s, [&] { MoveTo(left + 10, y); }));
}

TEST_F(ValueControls, SliderWheelStepsWithinTheRangeAndAlwaysTakesTheWheel) {
  auto* s = Make<MSlider>(L"MSlider", 1, kSliderRect);
  s->SetMaxProgress(4);
  s->SetProgress(3);
  const CPoint over(kSliderRect.left + 60, 30);
  EXPECT_EQ(s->OnControlScroll(1, 0, over), 1);
  EXPECT_EQ(s->GetProgress(), 4);
  EXPECT_EQ(s->OnControlScroll(1, 0, over), 1) << "at the maximum the wheel is still taken";
  EXPECT_EQ(s->GetProgress(), 4);
  EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_CLICKED, 0}}));
  // Through the window: a notch towards the user.
  MoveTo(over.x, over.y);
  Port::Input::MouseWheel(Hwnd(), -1, false, over.x, over.y);
  Pump();
  EXPECT_EQ(s->GetProgress(), 3);
  EXPECT_EQ(TakeReports(), (std::vector<Report>{{1, CN_CLICKED, 0}}));
}

TEST_F(ValueControls, SlidersWithoutASpanKeepTheirPositionAndOnlyReportTheRelease) {
  auto* equal = Make<MSlider>(L"MSlider", 1, kSliderRect);
  equal->SetMinProgress(2);
  equal->SetMaxProgress(2);
  equal->SetProgress(2);
  auto* narrow = Make<MSlider>(L"MSlider", 2, CRect(20, 100, 50, 136));  // narrower than its thumb
  narrow->SetMaxProgress(4);
  narrow->SetProgress(1);
  for (MSlider* s : {equal, narrow}) {
    const int before = s->GetProgress();
    const CRect r = s->GetRect();
    EXPECT_EQ(s->MoveThumbPos(CPoint(r.left + 20, r.top + 5)), before);
    Down(r.left + 20, r.top + 5);
    MoveTo(r.right - 2, r.top + 5);
    Press(r.right - 2, r.top + 5, false);
    EXPECT_EQ(s->GetProgress(), before);
    EXPECT_EQ(TakeReports(), (std::vector<Report>{{s->GetControlID(), CN_CLICKED, 0}}));
  }
  Composed();  // and both draw
}

TEST_F(ValueControls, SliderPicture) {
  auto* s = Make<MSlider>(L"MSlider", 1, CRect(20, 20, 180, 60));
  ASSERT_EQ(s->SetImage(L"slider_track.png", 1), 1);
  ASSERT_EQ(s->SetThumbImage(L"slider_thumb.png"), 1);
  EXPECT_EQ(s->SetImage(L"missing.png", 1), 0);
  s->SetTitle(L"Speed ");
  s->SetMaxProgress(10);
  s->SetProgress(6);
  auto* hover = Make<MSlider>(L"MSlider", 2, CRect(20, 70, 180, 110));
  hover->SetImage(L"slider_track.png", 1);
  hover->SetThumbImage(L"slider_thumb.png");
  hover->SetShowText(0);
  hover->SetProgress(3);
  MoveTo(hover->GetThumbRect().left + 5, 75);
  EXPECT_EQ(hover->GetState(), 1);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(10, 10, 190, 120)), "slider_track_thumb", 2));
}

// --- the progress bar ---

TEST_F(ValueControls, ProgressPictures) {
  const struct {
    int maximum;
    const char* kind;
    const wchar_t* text;
  } bars[] = {{100, "line", L"42%"}, {50, "line", L"42"}, {100, "strip", L"42%"}, {100, "images", L"42%"}};
  int y = 10;
  UINT id = 1;
  for (const auto& b : bars) {
    auto* p = Make<MProgress>(L"MProgress", id++, CRect(20, y, 220, y + 30));
    p->SetMaxProgress(b.maximum);
    p->EnableShowText(1);
    p->SetProgress(42);
    if (std::string(b.kind) == "strip") p->SetImage(L"progress_bar.png", 2);
    if (std::string(b.kind) == "images") {
      EXPECT_TRUE(p->SetBackGroundImage(L"progress_back.png"));
      EXPECT_TRUE(p->SetForeGroundImage(L"progress_fore.png"));
      EXPECT_FALSE(p->SetForeGroundImage(L"missing.png"));
    }
    EXPECT_EQ(p->GetShownText(), b.text);
    y += 40;
  }
  // A bar narrower than the foreground's margin stretches the foreground's start.
  auto* small = Make<MProgress>(L"MProgress", id++, CRect(20, y, 220, y + 30));
  small->SetBackGroundImage(L"progress_back.png");
  small->SetForeGroundImage(L"progress_fore.png");
  small->SetProgress(5);
  // Without a maximum nothing but the background is drawn, and nothing divides by zero.
  auto* none = Make<MProgress>(L"MProgress", id++, CRect(20, y + 40, 220, y + 70));
  none->SetMaxProgress(0);
  none->EnableShowText(1);
  none->SetUpdate(0);  // the maximum alone requests no redraw
  EXPECT_TRUE(MatchesGolden(Composed(CRect(10, 0, 230, y + 80)), "progress_bars", 2));
}

TEST_F(ValueControls, ProgressSettersFollowTheEnabledStateAndTheRange) {
  auto* p = Make<MProgress>(L"MProgress", 1, CRect(20, 20, 220, 50));
  EXPECT_EQ(p->SetProgress(150), 100);
  EXPECT_EQ(p->SetProgress(-3), 100);
  EXPECT_EQ(p->SetRun(1, 7), 1);
  EXPECT_EQ(p->GetProgress(), 7);
  EXPECT_EQ(p->SetRun(0, 101), 0);
  EXPECT_EQ(p->GetProgress(), 7) << "a value beyond the maximum is not taken";
  p->SetEnabled(0);
  EXPECT_EQ(p->SetProgress(20), 7);
  EXPECT_EQ(p->SetRun(1, 20), 0) << "disabled: the running flag, unchanged";
  EXPECT_EQ(p->GetProgress(), 7);
}

TEST_F(ValueControls, RunningProgressStepsEveryThirdTickAndWrapsAtTheMaximum) {
  auto* p = Make<MProgress>(L"MProgress", 1, CRect(20, 20, 220, 50));
  p->SetMaxProgress(4);
  p->SetRunTimer(1);
  p->AddMTimer();
  m_dlg->SetMTimer(10);
  p->SetRun(1, 0);
  std::vector<int> seen;
  for (int tick = 0; tick < 15; ++tick) {
    // No painting in between: each paint pass waits on the same clock.
    Port::Clock::Advance(10);
    seen.push_back(p->GetProgress());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0, 1}));
  p->SetRun(0, -1);
  Port::Clock::Advance(100);
  EXPECT_EQ(p->GetProgress(), 1);
}

// --- the level segments ---

TEST_F(ValueControls, LevelReleasesPickTheSegmentUnderThePointerOnly) {
  // 16 segments over 320 pixels: each 15 wide, 5 apart.
  auto* level = Make<MLevelCtrl>(L"MLevelCtrl", 1, CRect(20, 20, 340, 60));
  level->SetLevelValue(3);
  TakeReports();
  const CRect seven = level->GetSegmentRect(7);
  EXPECT_EQ(seven, CRect(140, 0, 155, 12));
  const struct {
    int x, y, level;
    bool reported;
  } releases[] = {
      {20 + 140 + 2, 25, 7, true},    // on segment 7
      {20 + 155 + 2, 25, 7, false},   // in the gap after it
      {20 + 140 + 2, 45, 7, false},   // below the segments
      {20 + 0, 20, 0, true},          // the first pixel of the first segment
      {20 + 319, 25, 0, false},       // the last gap
      {380, 25, 0, false},            // outside the control
  };
  for (const auto& r : releases) {
    Down(r.x, r.y);
    Press(r.x, r.y, false);
    EXPECT_EQ(level->GetLevelValue(), r.level) << r.x << "," << r.y;
    std::vector<Report> expected;
    if (r.reported) expected.push_back({1, CN_CLICKED, static_cast<WPARAM>(r.level)});
    EXPECT_EQ(TakeReports(), expected) << r.x << "," << r.y;
  }
}

TEST_F(ValueControls, LevelClampsAndAnInvertedRangeDrawsAndTakesNothing) {
  auto* level = Make<MLevelCtrl>(L"MLevelCtrl", 1, CRect(20, 20, 340, 60));
  level->SetLevelValue(40);
  EXPECT_EQ(level->GetLevelValue(), 15);
  level->SetLevelValue(-4);
  EXPECT_EQ(level->GetLevelValue(), 0);
  auto* inverted = Make<MLevelCtrl>(L"MLevelCtrl", 2, CRect(20, 80, 340, 120));
  inverted->SetRangeValue(5, 2);
  inverted->SetUpdate(0);  // the range alone requests no redraw
  Surface drawn = Composed(CRect(20, 80, 340, 120));
  Down(30, 85);
  Press(30, 85, false);
  EXPECT_TRUE(TakeReports().empty());
  inverted->SetVisible(0);
  Surface bare = Composed(CRect(20, 80, 340, 120));
  int differing = 0;
  for (int y = 0; y < bare.Height(); ++y)
    for (int x = 0; x < bare.Width(); ++x) differing += drawn.GetPixel(x, y) != bare.GetPixel(x, y);
  EXPECT_EQ(differing, 0) << "background only";
}

TEST_F(ValueControls, LevelPicture) {
  auto* level = Make<MLevelCtrl>(L"MLevelCtrl", 1, CRect(20, 20, 340, 60));
  level->SetTextColor(0xFF303030);
  level->SetLevelValue(9);
  auto* percent = Make<MLevelCtrl>(L"MLevelCtrl", 2, CRect(20, 70, 340, 110));
  percent->SetRangeValue(90, 100);
  percent->SetTextColor(0xFF303030);
  percent->SetLevelValue(95);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(10, 10, 350, 120)), "level_segments", 2));
}

}  // namespace
