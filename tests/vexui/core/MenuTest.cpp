// ctest-label: vexui-core
// Popup menus and popup hosts driven through raw input on the headless backend, with a
// recording owner window: layout and width, placement in the work area, item and
// checkable-item notifications, closing on a press outside or a lost activation, the
// modal loop, and the picture of a hovered menu.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/support/PortRecorder.h"
#include "vexui/controls/MenuItem.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MPopupWnd.h"
#include "vexui/core/MRender.h"
#include "vexui/core/MenuWnd.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;
using Port::Input::Button;

namespace {

constexpr UINT kMenuMessage = 1825;
constexpr UINT kRunInside = WM_USER + 300;  // runs a test's action inside a modal loop
constexpr UINT kWatchdog = WM_USER + 301;
constexpr RECT kWorkArea{0, 0, 1920, 1040};

// Records whether the owner was still disabled when the menu window went.
class WatchedMenu : public MenuWnd {
 public:
  WatchedMenu() : MenuWnd(nullptr) {}
  int OnDestroy() override {
    ownerEnabledAtDestroy = Port::IsWindowEnabled(Port::GetOwner(m_hWnd)) ? 1 : 0;
    return 0;
  }
  int ownerEnabledAtDestroy = -1;
};

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::RegisterClasses();
    PortRecorder::s_handler = nullptr;
    Port::HeadlessBackend::Active()->SetWorkArea(kWorkArea);
    m_owner = PortRecorder::CreateTop(100, 100, 600, 400);
    Port::SetActiveWindow(m_owner);
    Port::Clock::Advance(10000);
    Port::PumpPending();
    PortRecorder::Clear();
  }
  void TearDown() override {
    PortRecorder::s_handler = nullptr;
    m_menu.reset();
    Port::DestroyWindow(m_owner);
    Port::PumpPending();
    PortRecorder::Clear();
  }
  // A menu as the application makes it: at a point, message 1825, no background image,
  // corner 30, width 200, back mode 1; items with ids 101, 102, ...
  MenuWnd& Open(CPoint at, const std::vector<std::wstring>& texts) {
    if (!m_menu) m_menu = std::make_unique<WatchedMenu>();
    EXPECT_EQ(m_menu->Create(m_owner, at, kMenuMessage, L"", 30, 200, 1), 1);
    for (size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(m_menu->AddMenu(texts[i], 101 + static_cast<UINT>(i), L"", 0, -1), -1);
    return *m_menu;
  }
  HWND MenuHwnd() { return m_menu->GetSafeHwnd(); }
  CRect MenuRect() {
    CRect r;
    m_menu->GetWindowRect(r);
    return r;
  }
  MenuItem* Item(UINT id) { return dynamic_cast<MenuItem*>(m_menu->GetControl(id)); }
  void Show() {
    m_menu->ShowWindow(SW_SHOW);
    Port::PumpPending();
  }
  // Moves onto row `index` of the menu and clicks it.
  void ClickItem(int index) {
    int y = 6 + 35 * index + 17;
    Port::Input::MouseMove(MenuHwnd(), 50, y);
    Port::PumpPending();
    Click(MenuHwnd(), 50, y);
  }
  void Click(HWND top, int x, int y) {
    Port::Input::MouseButton(top, Button::Left, true, x, y);
    Port::Input::MouseButton(top, Button::Left, false, x, y);
    Port::Clock::Advance(1000);  // never a double click
    Port::PumpPending();
  }
  std::vector<RecordedMessage> Posted() { return PortRecorder::Filter({kMenuMessage}); }
  // Runs the menu modally; `inside` runs from the loop once the menu shows. A menu that
  // does not close after many rounds of the queue is closed by force, as a failure.
  UINT RunModal(const std::function<void()>& inside) {
    int rounds = 0;
    PortRecorder::s_handler = [&](const RecordedMessage& m, LRESULT&) {
      if (m.hwnd != m_owner) return false;
      if (m.message == kRunInside) {
        inside();
        Port::PostMessage(m_owner, kWatchdog, 0, 0);
      } else if (m.message == kWatchdog && Port::IsWindow(MenuHwnd())) {
        if (++rounds < 20) {
          Port::PostMessage(m_owner, kWatchdog, 0, 0);
        } else {
          ADD_FAILURE() << "the menu did not close";
          Port::DestroyWindow(MenuHwnd());
        }
      }
      return false;
    };
    Port::PostMessage(m_owner, kRunInside, 0, 0);
    UINT result = m_menu->ShowModal(1);
    PortRecorder::s_handler = nullptr;
    return result;
  }

  HWND m_owner = nullptr;
  std::unique_ptr<WatchedMenu> m_menu;
};

TEST_F(Menu, WidthStaysForShortTextsAndGrowsForALongOne) {
  const std::wstring longText = L"Export every profile and macro of this keyboard to a file";
  TextFont font{L"", 14, 0};
  struct Case {
    const char* name;
    std::vector<std::wstring> texts;
    bool widened;
  } cases[] = {
      {"short texts", {L"Open", L"Rename", L"Delete"}, false},
      {"one long text", {L"Open", longText}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(CPoint(300, 300), c.texts);
    font.family = m_menu->GetPaintManager().GetDrawFamily();
    int expected = 200;
    if (c.widened) {
      // The text's width plus the left indent (5) and 4.
      expected = MRender::GetTextBounds(font, DT_LEFT | DT_SINGLELINE, longText).cx + 9;
      EXPECT_GT(expected, 200);
    }
    EXPECT_EQ(m_menu->GetMenuWidth(), expected);
    EXPECT_EQ(MenuRect().Width(), expected);
    // Every item spans the menu but for 2 pixels on each side.
    EXPECT_EQ(Item(101)->GetRect(), CRect(2, 6, expected - 2, 41));
    m_menu.reset();
  }
}

TEST_F(Menu, HeightIsTheMarginsPlusEveryRow) {
  // Without rows the menu keeps its creation size, width x width.
  Open(CPoint(300, 300), {});
  EXPECT_EQ(MenuRect(), CRect(300, 300, 500, 500));
  m_menu.reset();
  Open(CPoint(300, 300), {L"Open", L"Rename"});
  m_menu->AddSeparator(150, L"");
  m_menu->AddMenu(L"Delete", 103, L"", 0, -1);
  EXPECT_EQ(MenuRect(), CRect(300, 300, 500, 300 + 12 + 3 * 35 + 4));
  MenuItem* separator = Item(150);
  ASSERT_TRUE(separator);
  EXPECT_TRUE(separator->IsSeparator());
  EXPECT_EQ(separator->GetRect(), CRect(6, 6 + 2 * 35 + 1, 199, 6 + 2 * 35 + 2));
  EXPECT_EQ(Item(103)->GetRect().top, 6 + 2 * 35 + 4);
}

TEST_F(Menu, OpensInsideTheWorkAreaLeftOfOrAboveThePoint) {
  struct Case {
    const char* name;
    CPoint at;
    CPoint topLeft;
  } cases[] = {
      {"room right and below", CPoint(100, 100), CPoint(100, 100)},
      {"near the right edge", CPoint(1900, 300), CPoint(1700, 300)},
      {"near the bottom edge", CPoint(300, 1000), CPoint(300, 1000 - 152)},
      {"bottom-right corner", CPoint(1915, 1035), CPoint(1715, 1035 - 152)},
      {"past the corner", CPoint(1950, 1080), CPoint(1720, 1040 - 152)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.at, {L"Open", L"Rename", L"Export", L"Delete"});
    CRect r = MenuRect();
    EXPECT_EQ(r, CRect(c.topLeft.x, c.topLeft.y, c.topLeft.x + 200, c.topLeft.y + 152));
    EXPECT_TRUE(CRect(kWorkArea).Intersect(r) == r);
    m_menu.reset();
  }
}

TEST_F(Menu, AnItemClickPostsItsIdAndCloses) {
  Open(CPoint(300, 300), {L"Open", L"Rename", L"Delete"});
  Show();
  EXPECT_EQ(Port::GetActiveWindow(), MenuHwnd());
  ClickItem(1);
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, m_owner);
  EXPECT_EQ(posted[0].wParam, 0u);
  EXPECT_EQ(posted[0].lParam, 102);
  EXPECT_FALSE(Port::IsWindow(MenuHwnd()));
}

TEST_F(Menu, ACheckableItemPostsItsCheckAtThePressAndStaysOpen) {
  struct Case {
    const char* name;
    std::wstring group;
    std::vector<WPARAM> checks;  // posted by three clicks
    int checkAfter;
  } cases[] = {
      {"in the menu group: checks", L"Menu Group", {0, 1, 1}, 1},
      {"without a group: toggles", L"", {0, 1, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(CPoint(300, 300), {L"Open", L"Show hints"});
    Item(102)->SetCheckable(1);
    Item(102)->SetGroupName(c.group);
    Show();
    PortRecorder::Clear();
    for (int i = 0; i < 3; ++i) ClickItem(1);
    std::vector<WPARAM> checks;
    for (auto& m : Posted()) {
      EXPECT_EQ(m.lParam, 102);
      checks.push_back(m.wParam);
    }
    EXPECT_EQ(checks, c.checks);
    EXPECT_EQ(Item(102)->GetCheck(), c.checkAfter);
    EXPECT_EQ(Item(102)->GetState(), 6);  // hovered while checked
    EXPECT_TRUE(Port::IsWindow(MenuHwnd()));
    m_menu.reset();
  }
}

TEST_F(Menu, ADisabledItemTakesNoClick) {
  Open(CPoint(300, 300), {L"Open", L"Delete"});
  Item(102)->SetEnabled(0);
  EXPECT_EQ(Item(102)->GetState(), 3);
  Show();
  ClickItem(1);
  EXPECT_TRUE(Posted().empty());
  EXPECT_TRUE(Port::IsWindow(MenuHwnd()));
}

TEST_F(Menu, LosingTheActivationClosesTheModalMenuAndPostsNothing) {
  struct Case {
    const char* name;
    std::function<void()> action;
  } cases[] = {
      {"a press in the owner", [this] { Click(m_owner, 20, 20); }},
      // What the backend's pointer grab delivers for a press on another program.
      {"a press on no window", [this] { Click(MenuHwnd(), 1200, 700); }},
      {"the owner losing the focus", [this] { Port::Input::FocusChanged(m_owner, false); }},
      {"Escape", [this] {
         Port::Input::Key(MenuHwnd(), VK_ESCAPE, true);
         Port::Input::Key(MenuHwnd(), VK_ESCAPE, false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(CPoint(300, 300), {L"Open", L"Rename"});
    PortRecorder::Clear();
    EXPECT_EQ(RunModal(c.action), 0u);
    EXPECT_FALSE(Port::IsWindow(MenuHwnd()));
    EXPECT_TRUE(Posted().empty());
    // The press that closed the menu is consumed, its release too.
    Port::PumpPending();
    EXPECT_TRUE(PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
    m_menu.reset();
    Port::Input::FocusChanged(m_owner, true);
    Port::SetActiveWindow(m_owner);
  }
}

TEST_F(Menu, AClosePostedToTheWindowFoundByClassAndTitleEndsTheModalLoop) {
  Open(CPoint(300, 300), {L"Open"});
  HWND menu = MenuHwnd();
  UINT result = RunModal([&] {
    EXPECT_FALSE(Port::IsWindowEnabled(m_owner));
    HWND found = Port::FindWindow(L"VexClient", L"Menu Window");
    EXPECT_EQ(found, menu);
    Port::PostMessage(found, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(result, 0u);
  EXPECT_FALSE(Port::IsWindow(menu));
  // The owner stayed disabled until the menu window was gone, then took the activation.
  EXPECT_EQ(m_menu->ownerEnabledAtDestroy, 0);
  EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
  EXPECT_EQ(Port::GetActiveWindow(), m_owner);
}

TEST_F(Menu, APopupHostClosedByAPressInItsOwnerPassesThePressOn) {
  MPopupWnd host;
  ASSERT_TRUE(host.Create(m_owner, L"ComboWnd", 0x96000000, 0x80, CRect(200, 200, 320, 260)));
  Port::PumpPending();
  HWND hwnd = host.GetSafeHwnd();
  EXPECT_EQ(Port::GetActiveWindow(), hwnd);
  PortRecorder::Clear();
  Click(m_owner, 20, 20);
  EXPECT_FALSE(Port::IsWindow(hwnd));
  EXPECT_EQ(Port::GetActiveWindow(), m_owner);
  auto presses = PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[0].hwnd, m_owner);
  EXPECT_EQ(presses[0].lParam, MAKELPARAM(20, 20));
}

TEST_F(Menu, PictureOfAHoveredMenu) {
  // The manager's fill (border and back colour), white titles, the hovered row on the
  // hover colour, a disabled row in grey.
  Open(CPoint(300, 300), {L"Open", L"Rename", L"Delete"});
  Item(103)->SetEnabled(0);
  Show();
  Port::Input::MouseMove(MenuHwnd(), 60, 6 + 35 + 17);
  Port::PumpPending();
  EXPECT_TRUE(Item(102)->IsHover());
  Port::Surface frame;
  ASSERT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(MenuHwnd(), frame));
  EXPECT_EQ(frame.Width(), 200);
  EXPECT_EQ(frame.Height(), 12 + 3 * 35);
  EXPECT_TRUE(MatchesGolden(frame, "menu_hover", 8));
}

}  // namespace
