// ctest-label: vexui-port
// Popups in the platform layer: the pointer grab of an active owned popup, presses outside
// it (on another program, in the owner, enabled or disabled) under each popup's rule,
// windows shown without activation and WM_VEX_OUTSIDEPRESS, windows created without a
// size, the frame re-applied on WM_WINDOWPOSCHANGED, and finding windows by class and
// title (headless backend).
#include <gtest/gtest.h>

#include "tests/support/PortRecorder.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"

using namespace VexUI;
using namespace VexUI::Port;
using Input::Button;

namespace {

class PopupRules : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::RegisterClasses();
    PortRecorder::s_handler = nullptr;
    m_owner = PortRecorder::CreateTop(100, 100, 300, 200);
    SetActiveWindow(m_owner);
    Clock::Advance(10000);
    PumpPending();
    PortRecorder::Clear();
  }
  void TearDown() override {
    PortRecorder::s_handler = nullptr;
    DestroyWindow(m_owner);  // and every window it owns
    PumpPending();
    PortRecorder::Clear();
  }
  HWND Popup(DWORD exStyle = 0, bool visible = true) {
    HWND h = CreateWindowEx(exStyle, L"PortRecorder", L"popup", WS_POPUP | (visible ? WS_VISIBLE : 0),
                            150, 150, 80, 60, m_owner, nullptr, nullptr, nullptr);
    PumpPending();
    return h;
  }
  // A press and release at a point relative to `top`'s client area, as the backend
  // delivers them (a point outside `top` comes from a pointer grab).
  void Click(HWND top, int x, int y) {
    Input::MouseButton(top, Button::Left, true, x, y);
    Input::MouseButton(top, Button::Left, false, x, y);
    Clock::Advance(1000);  // no double clicks between cases
    PumpPending();
  }
  static HWND Grab() { return HeadlessBackend::Active()->GetPointerGrab(); }

  HWND m_owner = nullptr;
};

TEST_F(PopupRules, ThePointerIsGrabbedWhileAPopupThatClosesOnOutsidePressesIsActive) {
  EXPECT_EQ(Grab(), nullptr);  // a window without an owner
  HWND popup = Popup();
  EXPECT_EQ(GetActiveWindow(), popup);
  // An owned window that keeps its activation on outside presses (a modal dialog) leaves
  // the pointer to other programs.
  EXPECT_EQ(Grab(), nullptr);
  SetOutsidePress(popup, OutsidePress::PassOn);
  EXPECT_EQ(Grab(), popup);
  // Hiding the active popup deactivates it, as on Windows, and ends the grab.
  PortRecorder::Clear();
  ShowWindow(popup, SW_HIDE);
  auto nc = PortRecorder::Filter({WM_NCACTIVATE});
  ASSERT_FALSE(nc.empty());
  EXPECT_EQ(nc[0].hwnd, popup);
  EXPECT_EQ(nc[0].wParam, 0u);
  EXPECT_EQ(GetActiveWindow(), m_owner);
  EXPECT_EQ(Grab(), nullptr);
  // The grab goes with the window.
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(Grab(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(Grab(), nullptr);
}

TEST_F(PopupRules, APressOnNoWindowOfThisProgramDeactivatesTheActiveWindow) {
  for (bool popupActive : {true, false}) {
    SCOPED_TRACE(popupActive ? "owned popup" : "plain window");
    HWND popup = popupActive ? Popup() : nullptr;
    HWND active = popupActive ? popup : m_owner;
    SetActiveWindow(active);
    PortRecorder::Clear();
    // Under the grab, the sdl backend delivers such a press on the popup, outside it.
    Click(active, 1000, 700);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    auto ms = PortRecorder::Filter({WM_NCACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].message, WM_NCACTIVATE);
    EXPECT_EQ(ms[0].hwnd, active);
    EXPECT_EQ(ms[0].wParam, 0u);
    if (popup) DestroyWindow(popup);
  }
}

struct OwnerPress {
  const char* name;
  OutsidePress rule;
  bool ownerEnabled;
  enum { Owner, Popup, None } active;
  bool delivered;
};

TEST_F(PopupRules, APressInTheOwnerFollowsTheActivePopupsRule) {
  const OwnerPress cases[] = {
      {"dialog rule, enabled owner", OutsidePress::Activate, true, OwnerPress::Owner, true},
      {"dialog rule, disabled owner", OutsidePress::Activate, false, OwnerPress::Popup, false},
      {"pass on, enabled owner", OutsidePress::PassOn, true, OwnerPress::Owner, true},
      {"pass on, disabled owner", OutsidePress::PassOn, false, OwnerPress::None, false},
      {"consume, enabled owner", OutsidePress::Consume, true, OwnerPress::Owner, false},
      {"consume, disabled owner", OutsidePress::Consume, false, OwnerPress::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ways a press in the owner arrives: from X on the owner's own window, and from a
    // test (or a stacking the grab reports) on the popup at a point over the owner.
    for (bool viaPopup : {false, true}) {
      HWND popup = Popup();
      ASSERT_TRUE(SetOutsidePress(popup, c.rule));
      EXPECT_EQ(GetOutsidePress(popup), c.rule);
      EnableWindow(m_owner, c.ownerEnabled);
      PumpPending();
      PortRecorder::Clear();
      if (viaPopup)
        Click(popup, -40, -40);  // owner client (10, 10)
      else
        Click(m_owner, 10, 10);
      HWND expected = c.active == OwnerPress::Owner ? m_owner : c.active == OwnerPress::Popup ? popup : nullptr;
      EXPECT_EQ(GetActiveWindow(), expected);
      auto presses = PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONUP});
      EXPECT_EQ(presses.size(), c.delivered ? 2u : 0u);
      for (auto& p : presses) {
        EXPECT_EQ(p.hwnd, m_owner);
        EXPECT_EQ(p.lParam, MAKELPARAM(10, 10));
      }
      EnableWindow(m_owner, true);
      DestroyWindow(popup);
      SetActiveWindow(m_owner);
      PumpPending();
    }
  }
}

TEST_F(PopupRules, AConsumedPressDoesNotSwallowTheNextClick) {
  HWND popup = Popup();
  SetOutsidePress(popup, OutsidePress::Consume);
  Click(m_owner, 10, 10);
  DestroyWindow(popup);
  PortRecorder::Clear();
  Click(m_owner, 10, 10);
  EXPECT_EQ(PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u);
}

TEST_F(PopupRules, WindowsWithoutActivationHearOfPressesOutsideAndOfTheirOwner) {
  HWND tip = Popup(WS_EX_NOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), m_owner);
  EXPECT_EQ(SetFocus(tip), nullptr);
  EXPECT_NE(GetFocus(), tip);
  SetActiveWindow(tip);
  EXPECT_EQ(GetActiveWindow(), m_owner);
  auto outside = [&] {
    std::vector<WPARAM> out;
    for (auto& m : PortRecorder::Filter({WM_VEX_OUTSIDEPRESS})) {
      EXPECT_EQ(m.hwnd, tip);
      out.push_back(m.wParam);
    }
    return out;
  };
  PortRecorder::Clear();
  // A press in the tip itself: delivered, no activation, not outside.
  Click(tip, 5, 5);
  EXPECT_EQ(GetActiveWindow(), m_owner);
  EXPECT_TRUE(outside().empty());
  // In the owner, then on no window of this program (the owner's grab-less press would not
  // arrive there; an active popup's grab delivers it).
  Click(m_owner, 10, 10);
  EXPECT_EQ(outside(), std::vector<WPARAM>{0});
  HWND menu = CreateWindowEx(0, L"PortRecorder", L"menu", WS_POPUP | WS_VISIBLE, 400, 100, 50, 50,
                             m_owner, nullptr, nullptr, nullptr);
  // The owner lost the activation to the menu.
  EXPECT_EQ(outside(), std::vector<WPARAM>{1});
  Click(menu, 900, 600);
  EXPECT_EQ(outside(), std::vector<WPARAM>{0});
  DestroyWindow(menu);
  SetActiveWindow(m_owner);
  PortRecorder::Clear();
  // The owner losing the focus to another program.
  Input::FocusChanged(m_owner, false);
  EXPECT_EQ(outside(), std::vector<WPARAM>{1});
  // A hidden tip hears nothing.
  ShowWindow(tip, SW_HIDE);
  Input::FocusChanged(m_owner, true);
  Click(m_owner, 10, 10);
  EXPECT_TRUE(outside().empty());
}

TEST_F(PopupRules, AWindowWithoutASizeStaysUnmappedUntilAMoveGivesItOne) {
  HWND h = CreateWindowEx(0, L"PortRecorder", L"bubble", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, m_owner,
                          nullptr, nullptr, nullptr);
  ASSERT_TRUE(h);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_FALSE(HeadlessBackend::Active()->IsShown(h));
  MoveWindow(h, 300, 300, 120, 40, true);
  EXPECT_TRUE(HeadlessBackend::Active()->IsShown(h));
  MoveWindow(h, 300, 300, 0, 0, true);
  EXPECT_FALSE(HeadlessBackend::Active()->IsShown(h));
  DestroyWindow(h);
}

TEST_F(PopupRules, ReapplyingTheFrameOnAPositionChangeCausesNoOther) {
  int changed = 0;
  PortRecorder::s_handler = [&](const RecordedMessage& m, LRESULT&) {
    if (m.message == WM_WINDOWPOSCHANGED && ++changed < 50)
      SetWindowPos(m.hwnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return false;
  };
  MoveWindow(m_owner, 120, 110, 300, 200, true);
  EXPECT_EQ(changed, 1);
  auto sizes = PortRecorder::Filter({WM_SIZE, WM_MOVE});
  EXPECT_EQ(sizes.size(), 1u);  // moved, not sized
}

TEST_F(PopupRules, FindWindowMatchesClassAndTitle) {
  HWND popup = Popup(0, false);
  EXPECT_EQ(FindWindow(L"PortRecorder", L"popup"), popup);  // hidden windows too
  EXPECT_EQ(FindWindow(nullptr, L"popup"), popup);
  EXPECT_EQ(FindWindow(L"PortRecorder", nullptr), popup);  // the topmost of the class
  EXPECT_EQ(FindWindow(L"PortRecorderNoDbl", L"popup"), nullptr);
  EXPECT_EQ(FindWindow(L"PortRecorder", L"Popup"), nullptr);
  DestroyWindow(popup);
  EXPECT_EQ(FindWindow(L"PortRecorder", L"popup"), nullptr);
}

}  // namespace
