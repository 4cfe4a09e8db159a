// ctest-label: vexui-core
// The bubble, the key tips, the window tooltip and the drop shadow on the headless
// backend: raw input into the platform layer, the queue pumped as the modal loop pumps
// it, time on the controllable clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/core/CKeyboardTips.h"
#include "vexui/core/MAirBladder.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MShadow.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Input.h"
#include "vexui/port/Tooltip.h"

using namespace VexUI;
using Port::Input::Button;

namespace {

// A plain control that takes the mouse and may carry a tooltip text.
class Probe : public MControlFont {
 public:
  Probe(MObject* parent, UINT id, const CRect& rect) : MControlFont(parent, id, rect, L"", 1, 1, 1) {}
  // Draws nothing, so every pixel the tests read comes from the tip windows rather than from this
  // control.
  void DrawControl(Surface&, const CRect&) override {}
};

class TipDialog : public MDialog {
 public:
  // Parents the probe to the dialog, hands it the dialog's paint manager and appends it to the
  // top-level control list; the tests then find it as the hover control and as the tooltip's
  // source.
  Probe* AddProbe(UINT id, const CRect& rect) {
    auto* p = new Probe(this, id, rect);
    p->SetManager(&GetPaintManager());
    GetPaintManager().GetControls().push_back(p);
    return p;
  }
};

// Reads the window's screen rectangle through the port layer and wraps it in a CRect, so
// placements compare directly against CRect values.
CRect WindowRect(HWND hwnd) {
  RECT r{};
  Port::GetWindowRect(hwnd, r);
  return CRect(r);
}

// Used where only the placement is checked, because the size depends on font metrics.
CPoint TopLeft(const CRect& r) { return CPoint(r.left, r.top); }

class Tips : public ::testing::Test {
 protected:
  // The dialog's screen origin. The expected screen points below are client offsets plus these,
  // e.g. the pointer at client (50, 20) sits at (150, 120) on screen.
  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;

  void SetUp() override {
    PortRecorder::UseHeadless();
    // Moves the controllable clock forward once, before any window or timer exists.
    Port::Clock::Advance(10000);
    // The tips' skin: a dark translucent panel with corners of radius 6.
    std::string skins = m_temp.Sub("skins");
    // The mkdir results are ignored. A folder that could not be made shows up as a failed SavePng
    // just below.
    mkdir(skins.c_str(), 0755);
    mkdir((skins + "/theme1").c_str(), 0755);
    Surface panel(24, 24);
    // The fill's alpha byte is 0xE6 (230) and the corner radius is 6. TipPictures relies on both:
    // a clear pixel at (0, 0) and a panel alpha between 180 and 255.
    MRender::DrawRoundRectange(panel, CRect(0, 0, 24, 24), 6, 0xE60E1520, 0x24FFFFFF, 1);
    ASSERT_TRUE(panel.SavePng(skins + "/theme1/img_tip_bk.png"));
    // Points the library at the temporary folder, so the key tips can load the skin just written
    // by its bare file name.
    Manager::SetProgramFolder(m_temp.WPath());
    Open();
  }
  void TearDown() override {
    // The key tips are released first because they were created with the dialog's window as
    // parent. The pump then handles what destruction queued, and the folder setting is cleared so
    // it does not outlive the temporary directory.
    m_keyTips.reset();
    m_dlg.reset();
    Pump();
    Manager::SetProgramFolder(L"");
  }
  void Open() {
    // Also called by the locale test, which rebuilds the dialog so anything read at creation is
    // read again under the new environment.
    m_dlg = std::make_unique<TipDialog>();
    m_dlg->Create(nullptr, L"dialog", WS_POPUP, 0, CRect(kLeft, kTop, kLeft + 400, kTop + 300));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    // Client (10, 10, 110, 40), so the pointer at (50, 20) or (60, 20) is over it.
    m_probe = m_dlg->AddProbe(10, CRect(10, 10, 110, 40));
    Pump();
  }
  HWND Hwnd() { return m_dlg->GetSafeHwnd(); }
  PaintManager& Pm() { return m_dlg->GetPaintManager(); }
  // Pumps the queue the way the modal loop does, pre-translation included.
  void Pump() {
    MSG msg;
    while (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (m_dlg && Port::IsWindow(m_dlg->GetSafeHwnd()) && m_dlg->PreTranslateMessage(&msg))
        continue;
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
  }
  void Advance(uint64_t ms) {
    // Timers that fall due at the new time are only handled in the pump that follows.
    Port::Clock::Advance(ms);
    Pump();
  }
  void Move(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  void Press(int x, int y) {
    // Down and up at the same point are queued before a single pump, so they are handled together
    // as one click.
    Port::Input::MouseButton(Hwnd(), Button::Left, true, x, y);
    Port::Input::MouseButton(Hwnd(), Button::Left, false, x, y);
    Pump();
  }
  // Null until the first SetAirBladderMsg creates the bubble; the failing-anchor test checks that
  // nothing was created.
  HWND BubbleHwnd() { return Pm().GetAirBladder() ? Pm().GetAirBladder()->GetSafeHwnd() : nullptr; }
  bool BubbleVisible() { return Port::IsWindowVisible(BubbleHwnd()); }
  CKeyboardTips& KeyTips() {
    // Created lazily, owned by the dialog's window, with an empty rectangle. It loads the
    // background written in SetUp.
    if (!m_keyTips) {
      m_keyTips = std::make_unique<CKeyboardTips>();
      m_keyTips->Create(Hwnd(), L"KeyboardTip Window", 0x96000080, 0, CRect());
      m_keyTips->LoadBKImage(L"img_tip_bk.png");
    }
    return *m_keyTips;
  }
  // A copy of what a tip window drew, alpha included.
  Surface Picture(HWND hwnd) {
    // A copy, so a later repaint cannot change the pixels being checked. The tip must already have
    // a surface.
    Surface* s = Port::GetWindowSurface(hwnd);
    Surface out(s->Width(), s->Height());
    out.CopyFrom(*s, 0, 0, 0, 0, s->Width(), s->Height());
    return out;
  }

  TempDir m_temp;
  std::unique_ptr<TipDialog> m_dlg;
  std::unique_ptr<CKeyboardTips> m_keyTips;
  // Points into the dialog's control list and is replaced each time Open builds a new dialog.
  Probe* m_probe = nullptr;
};

// --- the bubble ---

TEST_F(Tips, BubblePlacesItselfByModeForOneAndTwoLines) {
  const CPoint a(600, 400);
  for (const std::wstring text : {L"One line", L"First line\nsecond, longer line"}) {
    for (int mode = 1; mode <= 4; ++mode) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " lines " << (text.find('\n') == text.npos ? 1 : 2));
      ASSERT_EQ(Pm().SetAirBladderMsg(text, a, AIRBLADDER_TYPE_STAY, mode), 1);
      MAirBladder* b = Pm().GetAirBladder();
      ASSERT_FALSE(b->GetFontFamily().empty());  // the library's own font
      // The expected rectangles only hold if the bubble lays out with this same family at size 14.
      SIZE m = MRender::GetTextBounds(TextFont{b->GetFontFamily(), 14, 0}, 0, text);
      const int w = m.cx, n = b->GetLineCount(), e = n * m.cy;
      EXPECT_EQ(n, text.find('\n') == text.npos ? 1 : 2);
      EXPECT_EQ(b->IsCentred(), n == 1 || mode == 4);
      // Per mode, with a text width w and a height e of n line heights. Mode 1 sits right of the
      // anchor, vertically centred. Mode 2 sits left, ending at a.x. Mode 3 sits below, starting
      // 25 left of a.x. Mode 4 sits above and centred. For example, with e = 20, mode 1 spans y
      // 380 to 420.
      const CRect expected[] = {
          CRect(a.x, a.y - (e / 2 + 10), a.x + w + 40, a.y - (e / 2 + 10) + e + 20),
          CRect(a.x - w - 40, a.y - 27, a.x, a.y + e - 7),
          CRect(a.x - 25, a.y, a.x + w + 15, a.y + e + 30),
          CRect(a.x - (w + 30) / 2, a.y - e - 20, a.x - (w + 30) / 2 + w + 30, a.y),
      };
      EXPECT_EQ(WindowRect(BubbleHwnd()), expected[mode - 1]);
    }
  }
}

TEST_F(Tips, RepeatedBubbleMessageNeitherMovesNorRestartsTheHideTimer) {
  const CPoint a(600, 400);
  Pm().SetAirBladderMsg(L"Saved", a, AIRBLADDER_TYPE_CENTER, AIRBLADDER_MODE_BELOW);
  Pm().ShowAirBladder(1, 0);
  Pump();
  ASSERT_TRUE(BubbleVisible());
  // The first message started its 5 s hide timer at the show, so 3000 ms of it is spent here.
  Advance(3000);
  // Moved away by hand: a new layout would move it back.
  Port::MoveWindow(BubbleHwnd(), 10, 10, 50, 30, true);
  EXPECT_EQ(Pm().SetAirBladderMsg(L"Saved", a, AIRBLADDER_TYPE_CENTER, AIRBLADDER_MODE_BELOW), 1);
  EXPECT_EQ(WindowRect(BubbleHwnd()), CRect(10, 10, 60, 40));
  Advance(2100);
  // 3000 + 2100 = 5100 ms is past the first 5 s. A timer restarted by the repeat would have run
  // until 8000.
  EXPECT_FALSE(BubbleVisible()) << "the first message's 5 s ran out";

  // A new text lays out again and runs a new 5 s; type 4 runs none.
  Pm().SetAirBladderMsg(L"Saved again", a, AIRBLADDER_TYPE_CENTER, AIRBLADDER_MODE_BELOW);
  Pm().ShowAirBladder(1, 0);
  EXPECT_EQ(TopLeft(WindowRect(BubbleHwnd())), CPoint(a.x - 25, a.y));
  // The new text's timer starts at its show: still visible at 4900 ms, hidden after 5100.
  Advance(4900);
  EXPECT_TRUE(BubbleVisible());
  Advance(200);
  EXPECT_FALSE(BubbleVisible());
  Pm().SetAirBladderMsg(L"Stays", a, AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_BELOW);
  Pm().ShowAirBladder(1, 0);
  Advance(60000);
  EXPECT_TRUE(BubbleVisible());
}

TEST_F(Tips, ShowAirBladderHidesOnlyForTheKeyThatShowedIt) {
  // The return value is the visibility before the call; with no bubble it is 0.
  EXPECT_EQ(Pm().ShowAirBladder(1, 0), 0);  // no bubble yet
  Pm().SetAirBladderMsg(L"Help", CPoint(600, 400), AIRBLADDER_TYPE_BUTTON, AIRBLADDER_MODE_RIGHT);
  Pm().ShowAirBladder(0, 0);
  EXPECT_EQ(Pm().ShowAirBladder(1, 7), 0);  // the previous visibility
  EXPECT_TRUE(BubbleVisible());
  // A hide for a key other than the one that showed the bubble is refused and returns 0, although
  // the bubble was visible.
  EXPECT_EQ(Pm().ShowAirBladder(0, 8), 0);  // another control's hide is refused
  EXPECT_TRUE(BubbleVisible());
  EXPECT_EQ(Pm().ShowAirBladder(0, 7), 1);
  EXPECT_FALSE(BubbleVisible());
  Pm().ShowAirBladder(1, 7);
  EXPECT_EQ(Pm().ShowAirBladder(0, 0), 1);  // key 0 always hides
  EXPECT_FALSE(BubbleVisible());
}

TEST_F(Tips, DialogBubbleNeedsAnAnchorAndAnchorsPerType) {
  // A 0 in either coordinate of the anchor makes the dialog refuse the message.
  EXPECT_EQ(m_dlg->SetAirBladderMsg(L"x", CPoint(0, 300), 1), 0);
  EXPECT_EQ(m_dlg->SetAirBladderMsg(L"x", CPoint(300, 0), 1), 0);
  EXPECT_EQ(Pm().GetAirBladder(), nullptr) << "nothing was created or shown";

  // The probe is (10, 10, 110, 40) in a dialog at (100, 100): its bottom edge on screen.
  EXPECT_EQ(m_dlg->GetAirBladderPoint(nullptr, 1), CPoint(0, 0));
  const struct {
    int type;
    CPoint point;
  } cases[] = {{0, {110, 140}}, {1, {160, 140}}, {2, {210, 140}}, {3, {110, 140}}};
  for (const auto& c : cases) EXPECT_EQ(m_dlg->GetAirBladderPoint(m_probe, c.type), c.point) << c.type;

  CPoint at = m_dlg->GetAirBladderPoint(m_probe, AIRBLADDER_TYPE_CENTER);
  EXPECT_EQ(m_dlg->SetAirBladderMsg(L"Below", at, AIRBLADDER_TYPE_CENTER), 1);
  EXPECT_TRUE(BubbleVisible());
  EXPECT_EQ(TopLeft(WindowRect(BubbleHwnd())), CPoint(at.x - 25, at.y));  // mode 3
}

// --- both tips: shown without activation, hidden by a press outside ---

TEST_F(Tips, ShownTipsLeaveTheDialogActiveAndAPressOutsideHidesThem) {
  // Hovering first lets the test check that showing the tips takes neither hover, focus nor
  // activation away.
  Move(50, 20);  // over the probe
  ASSERT_EQ(Port::GetActiveWindow(), Hwnd());
  ASSERT_EQ(Pm().GetHoverControl(), m_probe);
  m_dlg->SetAirBladderMsg(L"Bubble", CPoint(700, 500), AIRBLADDER_TYPE_CENTER);
  KeyTips().SetAirBladderMsg(L"Key", L"Q", L"100", CPoint(700, 300));
  KeyTips().ShowWindow(SW_SHOW);
  Pump();
  EXPECT_TRUE(BubbleVisible());
  EXPECT_TRUE(KeyTips().IsWindowVisible());
  EXPECT_EQ(Port::GetActiveWindow(), Hwnd());
  EXPECT_NE(Port::GetFocus(), BubbleHwnd());
  EXPECT_NE(Port::GetFocus(), KeyTips().GetSafeHwnd());
  EXPECT_EQ(Pm().GetHoverControl(), m_probe);

  // Client (300, 200) is screen (400, 300): inside the dialog, well left of both tips at x 700.
  Press(300, 200);  // on the dialog, outside both tips
  EXPECT_FALSE(BubbleVisible());
  EXPECT_FALSE(KeyTips().IsWindowVisible());
  EXPECT_EQ(Port::GetActiveWindow(), Hwnd());
}

TEST_F(Tips, OnlyABubbleInMode5OutlivesAPressOutside) {
  for (int mode : {AIRBLADDER_MODE_BELOW, AIRBLADDER_MODE_KEEP}) {
    Pm().SetAirBladderMsg(L"mode " + std::to_wstring(mode), CPoint(600, 400), AIRBLADDER_TYPE_STAY, mode);
    Pm().ShowAirBladder(1, 0);
    // The outside-press notice is sent straight to the bubble, without a real click.
    Port::SendMessage(BubbleHwnd(), WM_VEX_OUTSIDEPRESS, 0, 0);
    EXPECT_EQ(BubbleVisible(), mode == AIRBLADDER_MODE_KEEP) << mode;
  }
}

// --- key tips ---

TEST_F(Tips, KeyTipsSitAboveThePointAndIgnoreAnEmptyTitle) {
  CKeyboardTips& tips = KeyTips();
  // Returns 1 yet moves nothing. The window keeps the empty rectangle it was created with.
  EXPECT_EQ(tips.SetAirBladderMsg(L"", L"text", L"1", CPoint(500, 400)), 1);
  EXPECT_TRUE(WindowRect(tips.GetSafeHwnd()).IsRectEmpty()) << "an empty title moves nothing";
  EXPECT_EQ(tips.SetAirBladderMsg(L"Title", L"text", L"1", CPoint(500, 400)), 1);
  // 190 wide, centred on x 500 (405 to 595), and 100 tall, ending at the point's y.
  EXPECT_EQ(WindowRect(tips.GetSafeHwnd()), CRect(405, 300, 595, 400));
}

TEST_F(Tips, TipPictures) {
  Pm().SetAirBladderMsg(L"Profile saved", CPoint(600, 400), AIRBLADDER_TYPE_STAY, AIRBLADDER_MODE_BELOW);
  Pm().ShowAirBladder(1, 0);
  KeyTips().SetAirBladderMsg(L"Lighting", L"Brightness", L"75%", CPoint(500, 300));
  KeyTips().ShowWindow(SW_SHOW);
  Pump();
  for (auto [hwnd, name] : {std::pair{BubbleHwnd(), "tips_bubble"}, {KeyTips().GetSafeHwnd(), "tips_keyboard"}}) {
    Surface p = Picture(hwnd);
    EXPECT_TRUE(MatchesGolden(p, name, 2));
    // Per-pixel alpha survives: the cut corner is clear, the panel translucent.
    EXPECT_EQ(p.GetPixel(0, 0) >> 24, 0u) << name;
    // x 4 at half height lies inside the border, on the skin's translucent fill.
    uint32_t alpha = p.GetPixel(4, p.Height() / 2) >> 24;
    EXPECT_GT(alpha, 180u) << name;
    EXPECT_LT(alpha, 255u) << name;
  }
}

// --- the window tooltip ---

class Tooltip : public Tips {
 protected:
  HWND TipHwnd() { return Pm().GetTooltipWindow(); }
  bool TipVisible() { return Port::IsWindowVisible(TipHwnd()); }
  // Points the mouse at the probe and waits the tooltip's delay out.
  void HoverProbe() {
    Move(50, 20);
    Advance(Port::kTooltipInitialMs);
    ASSERT_TRUE(TipVisible());
  }
};

TEST_F(Tooltip, AppearsAfterTheDelayBelowThePointerAndFollowsTextChanges) {
  m_probe->SetTooltip(L"Delete the profile");
  uint64_t before = Port::Clock::NowMs();
  Move(50, 20);
  // The delay is counted from the move, so the clock must not have moved during it.
  ASSERT_EQ(Port::Clock::NowMs(), before) << "no paint pass may move the clock here";
  ASSERT_TRUE(Port::IsWindow(TipHwnd()));
  EXPECT_EQ(Port::GetWindowLong(TipHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  // One millisecond short of the delay the tip is still hidden. It appears exactly at the delay.
  Advance(Port::kTooltipInitialMs - 1);
  EXPECT_FALSE(TipVisible());
  Advance(1);
  ASSERT_TRUE(TipVisible());
  EXPECT_EQ(Port::GetActiveWindow(), Hwnd());
  CRect shown = WindowRect(TipHwnd());
  EXPECT_EQ(TopLeft(shown), CPoint(kLeft + 50, kTop + 20 + Port::kTooltipBelowPointer));
  // White inside a one-pixel frame.
  Surface* s = Port::GetWindowSurface(TipHwnd());
  EXPECT_EQ(s->GetPixel(1, 1), 0xFFFFFFFFu);
  EXPECT_NE(s->GetPixel(0, 0), 0xFFFFFFFFu);

  // Changing the text while the tip shows keeps its top-left and grows it to the wrapped text.
  Pm().SetTooltip(L"Delete the profile and every macro assigned in it", CRect());
  Pump();
  EXPECT_TRUE(TipVisible());
  CRect changed = WindowRect(TipHwnd());
  EXPECT_EQ(TopLeft(changed), TopLeft(shown));
  EXPECT_GT(changed.Width(), shown.Width());
  EXPECT_LE(changed.Width(), PaintManager::kTooltipMaxWidth + 20) << "wrapped at 256 pixels";
  EXPECT_GT(changed.Height(), shown.Height());
}

TEST_F(Tooltip, HidesOnLeavePressClearAndAfterFiveSeconds) {
  m_probe->SetTooltip(L"Rename");
  HoverProbe();
  Port::Input::MouseLeave(Hwnd());
  Pump();
  EXPECT_FALSE(TipVisible()) << "leave";

  HoverProbe();
  Press(50, 20);
  EXPECT_FALSE(TipVisible()) << "press";
  // After a press the tip stays hidden while the pointer stays put. A leave and a new hover re-arm
  // it.
  Advance(Port::kTooltipInitialMs);
  EXPECT_FALSE(TipVisible()) << "stays away after a press";

  Port::Input::MouseLeave(Hwnd());
  Pump();
  HoverProbe();
  Pm().ClearTooltip();
  Pump();
  EXPECT_FALSE(TipVisible()) << "ClearTooltip";
  // Clearing also forgets which control the tip belonged to.
  EXPECT_EQ(Pm().GetTooltipCtrlID(), 0u);

  Move(60, 20);  // the probe shows its text again
  Advance(Port::kTooltipInitialMs);
  ASSERT_TRUE(TipVisible());
  // The auto-pop time is counted from the show, not from the move.
  Advance(Port::kTooltipAutoPopMs - 1);
  EXPECT_TRUE(TipVisible());
  Advance(1);
  EXPECT_FALSE(TipVisible()) << "5 s";
}

TEST_F(Tooltip, MarginsOnlyUnderAChineseLocale) {
  // LC_ALL is saved here and restored after the loop, so later tests see the original locale.
  const char* saved = std::getenv("LC_ALL");
  std::string keep = saved ? saved : "";
  const struct {
    const char* locale;
    RECT margin;
  } cases[] = {{"zh_CN.UTF-8", {2, 3, 0, 0}}, {"en_US.UTF-8", {0, 0, 0, 0}}};
  for (const auto& c : cases) {
    setenv("LC_ALL", c.locale, 1);
    m_dlg.reset();
    Open();
    Pm().SetTooltip(L"tip", CRect());
    // Pre-filled with 9s, so a reply that writes nothing cannot pass.
    RECT margin{9, 9, 9, 9};
    Port::SendMessage(TipHwnd(), Port::TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    EXPECT_EQ(margin, c.margin) << c.locale;
  }
  if (saved)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

// --- the drop shadow ---

TEST_F(Tips, ShadowSettersRejectOutOfRangeValues) {
  // Every setter returns 0 before a shadow exists.
  EXPECT_EQ(m_dlg->SetSize(3), 0) << "no shadow yet";
  ASSERT_EQ(m_dlg->CreateShadow(1, 0), 1);
  MShadow* shadow = Pm().GetShadow();
  const struct {
    const char* what;
    int (*set)(MDialog&, int);
    int (*get)(const MShadow&);
    int low, high;
  } cases[] = {
      {"size", [](MDialog& d, int v) { return d.SetSize(v); }, [](const MShadow& s) { return s.GetSize(); }, -35, 35},
      {"sharpness", [](MDialog& d, int v) { return d.SetSharpness(v); }, [](const MShadow& s) { return s.GetSharpness(); }, 0, 35},
      {"darkness", [](MDialog& d, int v) { return d.SetDarkness(v); }, [](const MShadow& s) { return s.GetDarkness(); }, 0, 255},
      {"x", [](MDialog& d, int v) { return d.SetPosition(v, 0); }, [](const MShadow& s) { return s.GetPosition().x; }, -35, 35},
      {"y", [](MDialog& d, int v) { return d.SetPosition(0, v); }, [](const MShadow& s) { return s.GetPosition().y; }, -35, 35},
  };
  // Each bound is accepted and the value one past it is rejected. The last accepted value, the
  // high bound, must survive both rejections.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.set(*m_dlg, c.low), 1);
    EXPECT_EQ(c.get(*shadow), c.low);
    EXPECT_EQ(c.set(*m_dlg, c.high), 1);
    EXPECT_EQ(c.set(*m_dlg, c.low - 1), 0);
    EXPECT_EQ(c.set(*m_dlg, c.high + 1), 0);
    EXPECT_EQ(c.get(*shadow), c.high) << "unchanged by a value out of range";
  }
}

TEST_F(Tips, ShadowFollowsItsDialogWithoutTakingInput) {
  ASSERT_EQ(m_dlg->CreateShadow(1, 0), 1);
  m_dlg->SetSize(0);
  m_dlg->SetSharpness(4);
  m_dlg->SetPosition(3, 5);
  HWND shadow = Pm().GetShadow()->GetSafeHwnd();
  Pump();
  ASSERT_TRUE(Port::IsWindowVisible(shadow));
  EXPECT_EQ(Port::GetWindowLong(shadow, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
            WS_EX_LAYERED | WS_EX_TRANSPARENT);
  // Sharpness 4 with size 0 widens the dialog by 4 on each side, then offsets it by (3, 5). So
  // (100, 100, 500, 400) gives (99, 101, 507, 409).
  EXPECT_EQ(WindowRect(shadow), CRect(kLeft - 4 + 3, kTop - 4 + 5, kLeft + 404 + 3, kTop + 304 + 5));
  m_dlg->MoveWindow(200, 150, 300, 200);
  Pump();
  // After the move to 300 x 200 at (200, 150), the same rule gives (199, 151, 507, 359).
  EXPECT_EQ(WindowRect(shadow), CRect(200 - 4 + 3, 150 - 4 + 5, 504 + 3, 354 + 5));
  EXPECT_EQ(Port::GetActiveWindow(), Hwnd());
  m_dlg->ShowWindow(SW_HIDE);
  EXPECT_FALSE(Port::IsWindowVisible(shadow));
  m_dlg->ShowWindow(SW_SHOW);
  EXPECT_TRUE(Port::IsWindowVisible(shadow));
  // Hides the shadow while the dialog itself stays shown.
  m_dlg->SetShadowShow(0);
  EXPECT_FALSE(Port::IsWindowVisible(shadow));
}

TEST(SoftShadow, DarknessInsideFadingAcrossTheEdgeInTheShadowColour) {
  // A 40 x 20 shape blurred over 6 pixels, in pure red (COLORREF 0x0000FF) at 200.
  Surface out(40 + 12, 20 + 12);
  // COLORREF stores blue, green, red from the high byte down, so 0x0000FF is red. Darkness 200 is
  // alpha 0xC8; the shape's left edge lands at x 6, a blur width in.
  MShadow::DrawSoftShadow(out, SIZE{40, 20}, 6, 200, 0x0000FF);
  EXPECT_EQ(out.GetPixel(26, 16), Surface::Premultiply(0xC8FF0000));  // well inside
  EXPECT_LE(out.GetPixel(0, 16) >> 24, 2u);                           // a blur's width out
  uint32_t last = 255;
  // Stepping outward from x 12 to 0, the alpha never rises.
  for (int x = 12; x >= 0; --x) {  // across the left edge at x = 6
    uint32_t a = out.GetPixel(x, 16) >> 24;
    EXPECT_LE(a, last) << x;
    last = a;
  }
  EXPECT_NEAR(static_cast<int>(out.GetPixel(6, 16) >> 24), 100, 20) << "half dark on the edge";
  // A sharpness of 0 is a hard edge.
  MShadow::DrawSoftShadow(out, SIZE{40, 20}, 0, 255, 0);
  EXPECT_EQ(out.GetPixel(10, 10) >> 24, 255u);
  EXPECT_EQ(out.GetPixel(40, 10) >> 24, 0u);
}

}  // namespace
