// ctest-label: vexui-device
// The keyboard view on the headless backend with the fixture keyboard: per-code operations,
// left and right clicks with their reports, painting in mode 103, the rubber band, the light
// animation on the controllable clock, key tips, pictures of every mode, and the threads
// that share the items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "tools/fixture_keyboard.h"
#include "vexui/core/CKeyboardTips.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/device/KeyboardCtrl.h"
#include "vexui/port/Clock.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Window.h"

using namespace VexUI;

namespace {

constexpr UINT kViewId = 40;
const CRect kDialogRect(120, 80, 1120, 400);
const CRect kViewRect(13, 10, 13 + FixtureKeyboard::kWidth, 10 + FixtureKeyboard::kHeight);

struct Report {
  UINT id, code;
  long wParam, lParam;
  bool operator==(const Report&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << r.id << ", " << r.code << ", " << r.wParam << ", " << r.lParam << "}";
}

// Records the arguments of every notification, which the keyboard view's reports carry.
class ReportingDialog : public RecordingDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    reports.push_back({id, code, static_cast<long>(wParam), static_cast<long>(lParam)});
    return RecordingDialog::OnMessage(id, code, wParam, lParam);
  }
  std::vector<Report> reports;
};

class KeyboardView : public ControlDialogTest {
 protected:
  void SetUp() override {
    ControlDialogTest::SetUp();
    mkdir(m_temp.Sub("skins/theme1/keyboard").c_str(), 0755);
    ASSERT_TRUE(FixtureKeyboard::WriteFixtureKeyboard(m_temp.Sub(std::string("skins/theme1/") +
                                                                 FixtureKeyboard::kPictureName)));
    m_dlg = std::make_unique<ReportingDialog>();
    m_dlg->Create(nullptr, L"dialog", WS_POPUP, 0, kDialogRect);
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->SetBackColor(0x130D09, 0x130D09);
    m_dlg->ShowWindow(SW_SHOW);
    m_view = static_cast<KeyboardCtrl*>(m_dlg->CreateControl(L"KeyboardCtrl", kViewId, kViewRect, nullptr, 1, 1));
    ASSERT_NE(m_view, nullptr);
    LoadFixture(true);
    Pump();
  }
  void TearDown() override {
    m_dlg->KillMTimer();
    ControlDialogTest::TearDown();
  }
  // What the application does for a layout: items, then the picture and its size.
  void LoadFixture(bool picture) {
    m_view->ClearItem();
    for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys()) {
      const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(k);
      m_view->AddKeyItem(FixtureKeyboard::Wide(k.name), FixtureKeyboard::Wide(k.name) + L" key", k.code,
                         CRect(r.left, r.top, r.right, r.bottom), L"");
    }
    if (picture) m_view->SetKeyboardImage(WideFromUtf8(FixtureKeyboard::kPictureName));
    m_view->SetWidthAndHeight(FixtureKeyboard::kWidth, FixtureKeyboard::kHeight);
  }
  ReportingDialog& Dlg() { return static_cast<ReportingDialog&>(*m_dlg); }
  std::vector<Report> TakeReports() { return std::exchange(Dlg().reports, {}); }
  // The first fixture key with this legend.
  static int IndexOf(const char* name) {
    const auto& keys = FixtureKeyboard::Keys();
    for (size_t i = 0; i < keys.size(); ++i)
      if (std::string(keys[i].name) == name) return static_cast<int>(i);
    ADD_FAILURE() << name;
    return 0;
  }
  static DWORD CodeOf(const char* name) { return FixtureKeyboard::Keys()[IndexOf(name)].code; }
  // A key's rectangle in window coordinates.
  CRect KeyRect(const char* name) {
    const FixtureKeyboard::Rect r = FixtureKeyboard::CapRect(FixtureKeyboard::Keys()[IndexOf(name)]);
    const CPoint o = m_view->GetImageOffset();
    return CRect(r.left + kViewRect.left + o.x, r.top + kViewRect.top + o.y, r.right + kViewRect.left + o.x,
                 r.bottom + kViewRect.top + o.y);
  }
  CPoint Centre(const char* name) {
    const CRect r = KeyRect(name);
    return CPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
  }
  void Move(CPoint p) {
    Port::Input::MouseMove(Hwnd(), p.x, p.y);
    Pump();
  }
  void ClickAt(CPoint p) { Click(p.x, p.y); }
  void Right(CPoint p, bool down) {
    Port::Input::MouseButton(Hwnd(), Port::Input::Button::Right, down, p.x, p.y);
    Pump();
  }
  uint32_t PixelAt(CPoint p) { return Composed().GetPixel(p.x, p.y); }

  KeyboardCtrl* m_view = nullptr;
};

// A point in the case between keys: left of Q, in the gap under the Tab key's row start.
CPoint GapLeftOf(const CRect& key) { return CPoint(key.left - 2, key.top + key.Height() / 2); }

TEST_F(KeyboardView, PerCodeOperationsReachOnlyTheFirstItemOfACode) {
  ASSERT_EQ(m_view->GetItemCount(), 110);
  const std::vector<KEY_INFO> before = m_view->GetKeyItems();
  m_view->SetKeyColor(0x7777, 0x123456);
  m_view->SetKeyCheck(0x7777, 1);
  m_view->SetKeyDesc(0x7777, L"nothing");
  const std::vector<KEY_INFO> after = m_view->GetKeyItems();
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].color, before[i].color);
    EXPECT_EQ(after[i].checked, 0);
    EXPECT_EQ(after[i].name, before[i].name);
  }
  EXPECT_EQ(m_view->GetKeyColor(0x7777), 0u);
  EXPECT_EQ(before[0].color, KeyboardCtrl::kInitialKeyColor);

  // A second item with the code of "A".
  const DWORD a = CodeOf("A");
  const int twin = m_view->AddKeyItem(L"A2", L"", a, CRect(0, 0, 10, 10), L"");
  EXPECT_EQ(twin, 110);
  m_view->SetKeyColor(a, 0x00FF00);
  m_view->SetKeyCheck(a, 1);
  m_view->SetKeyDesc(a, L"Ay");
  m_view->SetTipKey(a, L"title", L"text");
  const std::vector<KEY_INFO> items = m_view->GetKeyItems();
  const KEY_INFO& first = items[IndexOf("A")];
  EXPECT_EQ(first.color, 0x00FF00u);
  EXPECT_EQ(first.checked, 1);
  EXPECT_EQ(first.name, L"Ay");
  EXPECT_EQ(first.desc, L"Ay");
  EXPECT_EQ(first.tipTitle, L"title");
  EXPECT_EQ(items[twin].color, KeyboardCtrl::kInitialKeyColor);
  EXPECT_EQ(items[twin].checked, 0);
  EXPECT_EQ(items[twin].name, L"A2");
  EXPECT_EQ(items[twin].tipTitle, L"");
  EXPECT_EQ(m_view->GetCheckItemCount(), 1);
  m_view->ResetTipKey();
  EXPECT_EQ(m_view->GetKeyItems()[IndexOf("A")].tipTitle, L"");
}

TEST_F(KeyboardView, LeftClicksReportTheKeyOrMinusOneAndARelaseOutsideNothing) {
  m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModePick);
  ClickAt(Centre("Q"));
  EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_CLICKED, IndexOf("Q"), 0x14})});
  EXPECT_EQ(m_view->GetCurrentKeyValue(), 0x14u);
  EXPECT_EQ(m_view->GetSelectItem(), IndexOf("Q"));

  ClickAt(GapLeftOf(KeyRect("Q")));
  EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_CLICKED, -1, 0})});
  EXPECT_EQ(m_view->GetCurrentKeyValue(), 0u);

  // Pressed on a key, released outside the view.
  Move(Centre("W"));
  Press(Centre("W").x, Centre("W").y, true);
  Press(kViewRect.left + 5, kViewRect.bottom + 10, false);
  EXPECT_TRUE(TakeReports().empty());
}

TEST_F(KeyboardView, PaintingTogglesTheCustomColourAndTwoClicksRestoreTheDarkKey) {
  m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModePaint);
  m_view->ResetAllItemsColor(0);
  m_view->SetCustomColor(0x0000FF);  // red
  const CPoint g = Centre("G");
  const uint32_t dark = PixelAt(g);
  EXPECT_EQ(dark, 0xFF000000u);
  ClickAt(g);
  EXPECT_EQ(m_view->GetKeyColor(CodeOf("G")), 0x0000FFu);
  EXPECT_EQ(PixelAt(g), 0xFFFF0000u);
  ClickAt(g);
  EXPECT_EQ(m_view->GetKeyColor(CodeOf("G")), 0u);
  EXPECT_EQ(PixelAt(g), dark);
  // A click between keys toggles nothing.
  const std::vector<KEY_INFO> before = m_view->GetKeyItems();
  ClickAt(GapLeftOf(KeyRect("A")));
  const std::vector<KEY_INFO> after = m_view->GetKeyItems();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].color, before[i].color) << i;
  EXPECT_EQ(TakeReports().size(), 3u);
}

TEST_F(KeyboardView, WithoutAPictureOnlyNamesAreDrawn) {
  m_view->ClearItem();
  m_view->SetKeyboardImage(L"keyboard/missing.png");
  EXPECT_EQ(m_view->HasKeyboardImage(), 0);
  LoadFixture(false);
  m_view->SetKeyboardCtrlMode(999);
  const Port::Surface background = Composed(kViewRect);
  for (int mode : {101, 102, 103, 104}) {
    m_view->SetKeyboardCtrlMode(mode);
    const Port::Surface drawn = Composed(kViewRect);
    int differing = 0;
    for (int y = 0; y < drawn.Height(); ++y)
      for (int x = 0; x < drawn.Width(); ++x) differing += drawn.GetPixel(x, y) != background.GetPixel(x, y);
    EXPECT_EQ(differing, 0) << "mode " << mode;
  }
  m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModeNames);
  EXPECT_EQ(PixelAt(CPoint(KeyRect("Q").left + 2, KeyRect("Q").top + 2)), 0xFF007ACCu);
}

// The band: steps of more than 20 pixels, exact intersections, too thin a band, the report.
TEST_F(KeyboardView, RubberBand) {
  m_view->EnableFrameSelect(1);
  const CRect q = KeyRect("Q"), d = KeyRect("D");
  const CPoint start(q.left - 1, q.top - 1);  // in the case, just outside Q
  struct Case {
    const char* what;
    std::vector<CPoint> moves;
    std::vector<const char*> checked;
    UINT report;
  };
  const std::vector<Case> cases = {
      {"20 pixels do not move the band", {CPoint(start.x + 20, start.y + 20)}, {}, CN_RCLICKED},
      {"21 pixels do", {CPoint(start.x + 21, start.y + 21)}, {"Q"}, CN_KEYBOARD_VIEW},
      {"right edge on D's left edge leaves D out",
       {CPoint(d.left, d.top + 1)},
       {"Q", "W", "E", "Caps", "A", "S"},
       CN_KEYBOARD_VIEW},
      {"one pixel more takes D", {CPoint(d.left + 1, d.top + 1)}, {"Q", "W", "E", "Caps", "A", "S", "D"}, CN_KEYBOARD_VIEW},
      {"a band 5 pixels high checks nothing", {CPoint(start.x + 200, start.y + 5)}, {}, CN_KEYBOARD_VIEW},
      {"the band follows only from its last corner",
       {CPoint(start.x + 30, start.y + 30), CPoint(d.left + 1, d.top + 1), CPoint(d.left + 15, d.top + 15)},
       {"Q", "W", "E", "Caps", "A", "S", "D"},
       CN_KEYBOARD_VIEW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_view->ResetAllItemCheck(0);
    m_view->SetKeyCheck(CodeOf("P"), 1);  // a check the band replaces
    Move(start);
    Right(start, true);
    for (CPoint p : c.moves) Move(p);
    const CPoint end = c.moves.back();
    Right(end, false);
    std::vector<int> expected;
    for (const char* name : c.checked) expected.push_back(IndexOf(name));
    std::sort(expected.begin(), expected.end());
    std::vector<int> checked;
    for (const KEY_INFO& k : m_view->GetKeyItems())
      if (k.checked) checked.push_back(k.index);
    if (c.report == CN_RCLICKED) {
      EXPECT_EQ(checked, std::vector<int>{IndexOf("P")});
      EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_RCLICKED, IndexOf("Q"), 0x14})});
    } else {
      EXPECT_EQ(checked, expected);
      EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_KEYBOARD_VIEW, 0, 0})});
    }
  }
  // A right click without a drag on a key selects it and records its code.
  Move(Centre("M"));
  Right(Centre("M"), true);
  Right(Centre("M"), false);
  EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_RCLICKED, IndexOf("M"), 0x10})});
  EXPECT_EQ(m_view->GetSelectItem(), IndexOf("M"));
  EXPECT_EQ(m_view->GetCurrentKeyValue(), 0x10u);
  // Without frame selection a drag is a right click where it ends.
  m_view->EnableFrameSelect(0);
  m_view->ResetAllItemCheck(0);
  Right(start, true);
  Move(Centre("D"));
  Right(Centre("D"), false);
  EXPECT_EQ(m_view->GetCheckItemCount(), 0);
  EXPECT_EQ(TakeReports(), std::vector<Report>{Report({kViewId, CN_RCLICKED, IndexOf("D"), 0x07})});
}

TEST_F(KeyboardView, LightFrameAdvancesEveryLightSpeedTicks) {
  // Three frames; the tick is the window's 10 ms timer on the controllable clock.
  std::vector<uint8_t> data(3 * 110, 0);
  m_view->SetLightModeData(data.data(), static_cast<int>(data.size()));
  ASSERT_EQ(m_view->GetLightFrameCount(), 3);
  m_dlg->SetMTimer(10);
  for (auto [speed, ticks] : {std::pair{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {-1, 1}, {9, 1}}) {
    SCOPED_TRACE(speed);
    m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModePick);
    m_view->SetLightModeData(data.data(), static_cast<int>(data.size()));  // frame 0, count 0
    m_view->SetLightSpeed(speed);
    EXPECT_EQ(m_view->GetLightSpeedTicks(), ticks);
    Port::Clock::Advance(10 * 7);
    EXPECT_EQ(m_view->GetLightFrame(), 0) << "only mode 102 animates";
    m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLightPreview);
    for (int tick = 1; tick <= 12; ++tick) {
      Port::Clock::Advance(10);
      ASSERT_EQ(m_view->GetLightFrame(), (tick / ticks) % 3) << "tick " << tick;
    }
  }
  m_dlg->KillMTimer();
}

// Data taken with its frame count: none without items, alpha 255 for items added later,
// and a reload that changes the count reads nothing past the copy.
TEST_F(KeyboardView, LightDataKeepsItsOwnFrameCount) {
  m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLightPreview);
  m_view->ClearItem();
  const std::vector<uint8_t> data(40, 0);
  m_view->SetLightModeData(data.data(), static_cast<int>(data.size()));
  EXPECT_EQ(m_view->GetLightFrameCount(), 0);

  // Two items, two frames of alpha 0; then a third item and a reload to the whole board.
  m_view->AddKeyItem(L"a", L"", 1, CRect(20, 20, 60, 60), L"");
  m_view->AddKeyItem(L"b", L"", 2, CRect(80, 20, 120, 60), L"");
  m_view->SetLightModeData(data.data(), 5);  // 2 frames of 2, the odd byte dropped
  EXPECT_EQ(m_view->GetLightFrameCount(), 2);
  m_view->AddKeyItem(L"c", L"", 3, CRect(140, 20, 180, 60), L"");
  const CPoint o(kViewRect.left + m_view->GetImageOffset().x, kViewRect.top + m_view->GetImageOffset().y);
  const uint32_t picture = PixelAt(CPoint(o.x + 40, o.y + 40));
  EXPECT_EQ(PixelAt(CPoint(o.x + 160, o.y + 40)), 0xFF00FFFFu) << "beyond the data: alpha 255";
  EXPECT_NE(picture, 0xFF00FFFFu) << "alpha 0 leaves the picture";
  LoadFixture(true);
  Composed();
  m_dlg->SetMTimer(10);
  Port::Clock::Advance(100);
  Composed();
  EXPECT_EQ(PixelAt(Centre("Enter")), 0xFF00FFFFu);
}

TEST_F(KeyboardView, KeyTipsSitOnTheKeysTopEdgeWithTheKeysTexts) {
  m_view->SetControlTitle(L"Keyboard");
  m_view->SetTipKey(CodeOf("T"), L"Macro", L"Play twice");
  Move(Centre("R"));
  Move(Centre("R"));
  EXPECT_EQ(m_view->GetTipsWindow(), nullptr) << "tips are off";
  m_view->EnableKBTips(1);
  struct Case {
    const char* key;
    std::wstring title, text, value;
  };
  for (const Case& c : {Case{"R", L"R key", L"Keyboard", L""}, Case{"T", L"T key", L"Macro", L"Play twice"}}) {
    SCOPED_TRACE(c.key);
    Move(Centre(c.key));
    Move(CPoint(Centre(c.key).x + 1, Centre(c.key).y));
    CKeyboardTips* tips = m_view->GetTipsWindow();
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsWindowVisible());
    EXPECT_EQ(tips->GetTitle(), c.title);
    EXPECT_EQ(tips->GetText(), c.text);
    EXPECT_EQ(tips->GetValue(), c.value);
    const CRect key = KeyRect(c.key);
    RECT r;
    Port::GetWindowRect(tips->GetSafeHwnd(), r);
    const int x = kDialogRect.left + key.left + key.Width() / 2, y = kDialogRect.top + key.top;
    EXPECT_EQ(CRect(r), CRect(x - 95, y - 100, x + 95, y));
  }
  Move(GapLeftOf(KeyRect("A")));
  EXPECT_FALSE(m_view->GetTipsWindow()->IsWindowVisible());
}

// One picture per mode: names on tiles; outlines for a checked, the hovered and the
// selected key with the band; light tiles of one frame; painted keys; live colours.
TEST_F(KeyboardView, Pictures) {
  m_view->SetControlTitle(L"");
  struct Case {
    int mode;
    const char* golden;
  };
  for (const Case& c : {Case{100, "keyboard_mode100"}, {101, "keyboard_mode101"}, {102, "keyboard_mode102"},
                        {103, "keyboard_mode103"}, {104, "keyboard_mode104"}}) {
    SCOPED_TRACE(c.golden);
    LoadFixture(true);
    m_view->SetKeyboardCtrlMode(c.mode);
    const auto& keys = FixtureKeyboard::Keys();
    if (c.mode == 101) {
      m_view->EnableFrameSelect(1);
      m_view->SetKeyCheck(CodeOf("Esc"), 1);
      ClickAt(Centre("Space"));
      Move(Centre("H"));
      Right(Centre("1"), true);
      Move(Centre("R"));
    }
    if (c.mode == 102) {
      std::vector<uint8_t> frame(keys.size());
      for (size_t i = 0; i < keys.size(); ++i) frame[i] = static_cast<uint8_t>(i * 255 / keys.size());
      m_view->SetLightModeData(frame.data(), static_cast<int>(frame.size()));
    }
    if (c.mode == 103) {
      m_view->ResetAllItemsColor(0);
      for (const char* k : {"W", "A", "S", "D", "Space"}) m_view->SetKeyColor(CodeOf(k), 0xFDA810);
      m_view->SetKeyColor(CodeOf("Esc"), 0x5F5AFF);
    }
    if (c.mode == 104) {
      for (size_t i = 0; i < keys.size(); ++i) {
        const int x = FixtureKeyboard::CapRect(keys[i]).left * 255 / FixtureKeyboard::kWidth;
        m_view->SetKeyColor(keys[i].code, static_cast<COLORREF>((255 - x) | (x / 2) << 8 | x << 16));
      }
      m_view->UpdateControl(1, 0);
    }
    EXPECT_TRUE(MatchesGolden(Composed(kViewRect), c.golden, 2));
    if (c.mode == 101) {
      Right(Centre("R"), false);
      m_view->EnableFrameSelect(0);
    }
    TakeReports();
  }
}

// The worker paints 110 keys and redraws, the capture thread resets the colours, the tick
// runs mode 102, while the window's thread paints, takes snapshots and reloads the layout.
TEST_F(KeyboardView, ThreadsShareTheItems) {
  m_view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLightPreview);
  std::vector<uint8_t> data(4 * 110, 128);
  m_view->SetLightModeData(data.data(), static_cast<int>(data.size()));
  m_view->SetLightSpeed(4);
  m_dlg->SetMTimer(10);
  std::atomic<bool> stop{false};
  std::vector<DWORD> codes;
  for (const FixtureKeyboard::Key& k : FixtureKeyboard::Keys()) codes.push_back(k.code);
  std::thread worker([&] {
    for (COLORREF c = 1; !stop; ++c) {
      for (DWORD code : codes) m_view->SetKeyColor(code, c);
      m_view->UpdateControl(1, 0);
      for (const KEY_INFO& k : m_view->GetKeyItems()) (void)k.color;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::thread capture([&] {
    for (COLORREF c = 0; !stop; c += 7) {
      m_view->ResetAllItemsColor(c);
      std::this_thread::sleep_for(std::chrono::microseconds(700));
    }
  });
  std::thread clock([&] {
    while (!stop) {
      Port::Clock::Advance(10);
      std::this_thread::yield();
    }
  });
  // Six reloads (three with the picture, three without; two of them into mode 103), each
  // followed by some forty paints while the other threads run. More rounds only repeat the
  // same overlaps (and a paint of 110 tiles is slow under the sanitizers).
  for (int round = 0; round < 24; ++round) {
    // A bounded pump: the worker keeps the window invalid, so the queue never runs dry.
    MSG msg;
    for (int i = 0; i < 10 && Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
    Composed();
    EXPECT_LE(m_view->GetKeyItems().size(), 110u);
    if (round % 4 == 0) {
      LoadFixture(round % 8 == 0);
      m_view->SetKeyboardCtrlMode(round % 12 == 0 ? KeyboardCtrl::kModePaint : KeyboardCtrl::kModeLightPreview);
    }
  }
  stop = true;
  worker.join();
  capture.join();
  clock.join();
  m_dlg->KillMTimer();
  m_view->ResetAllItemsColor(0x123456);
  for (const KEY_INFO& k : m_view->GetKeyItems()) EXPECT_EQ(k.color, 0x123456u);
}

}  // namespace
