// ctest-label: vexui-core
// A dialog driven through the path real input takes: raw events into the headless
// backend, the queue pumped, notifications and control state checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PortRecorder.h"
#include "vexui/core/CArea.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;
using Port::Input::Button;

namespace {

struct Note {
  UINT id, code;
  WPARAM wParam;
  LPARAM lParam;
};

// A button-like control: reports CN_PRESSED on a press and CN_CLICKED on a release over
// itself, and logs every handler call.
class Probe : public MControlFont {
 public:
  Probe(MObject* parent, UINT id, const CRect& rect, bool container = false)
      : MControlFont(parent, id, rect, L"", 1, 1, 1) {
    m_bDblClk = container ? 1 : 0;
  }
  void DrawControl(Surface&, const CRect&) override {}
  int OnControlMouseMove(UINT, const CPoint& p) override {
    moves.push_back(p);
    return 1;
  }
  int OnControlLButtonDown(UINT, const CPoint&) override {
    log.push_back("down");
    SendMessageW(CN_PRESSED, 0, 0);
    UpdateControl(1, 0);  // a redraw request from inside the routing (re-entrant lock)
    return 1;
  }
  int OnControlLButtonUp(UINT, const CPoint& p) override {
    log.push_back("up");
    lastUp = p;
    if (m_rect.PtInRect(p)) SendMessageW(CN_CLICKED, 0, 0);
    return 1;
  }
  int OnControlLButtonDblClk(UINT, const CPoint&) override {
    log.push_back("dbl");
    return 1;
  }
  int OnControlScroll(int, int direction, const CPoint&) override {
    scrolls.push_back(direction);
    return 1;
  }
  int OnControlKeyDown(UINT key, UINT, UINT modifiers) override {
    keys.emplace_back(key, modifiers);
    return 1;
  }
  int SetControlFocus(int focus) override {
    m_bFocused = focus;
    return 1;
  }
  LRESULT OnWindowMessage(UINT msg, WPARAM, LPARAM) override { return msg == swallow ? 1 : 0; }

  std::vector<std::string> log;
  std::vector<CPoint> moves;
  std::vector<int> scrolls;
  std::vector<std::pair<UINT, UINT>> keys;
  CPoint lastUp;
  UINT swallow = 0;
};

class TestDialog : public MDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    notes.push_back({id, code, wParam, lParam});
    return 0;
  }
  int OnLButtonUp(UINT, const CPoint&) override {
    ++lButtonUps;
    return 0;
  }
  Probe* AddProbe(UINT id, const CRect& rect, bool container = false) {
    auto* p = new Probe(this, id, rect, container);
    p->SetManager(&GetPaintManager());
    GetPaintManager().GetControls().push_back(p);
    return p;
  }
  std::vector<UINT> Codes(UINT id) const {
    std::vector<UINT> out;
    for (auto& n : notes)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  std::vector<Note> notes;
  int lButtonUps = 0;
};

class DialogDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::UseHeadless();
    Port::Clock::Advance(10000);
    m_dlg = std::make_unique<TestDialog>();
    m_dlg->Create(nullptr, L"dialog", WS_POPUP, 0, CRect(100, 100, 500, 400));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    m_a = m_dlg->AddProbe(10, CRect(10, 10, 60, 40));
    m_b = m_dlg->AddProbe(11, CRect(100, 10, 150, 40));
    Pump();
  }
  void TearDown() override {
    m_dlg.reset();
    Pump();
  }
  HWND Hwnd() { return m_dlg->GetSafeHwnd(); }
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
  void Move(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  void Press(int x, int y, bool down, Button b = Button::Left) {
    Port::Input::MouseButton(Hwnd(), b, down, x, y);
    Pump();
  }
  void Click(int x, int y) {
    Press(x, y, true);
    Press(x, y, false);
  }
  void Key(UINT vk, bool down) {
    Port::Input::Key(Hwnd(), vk, down);
    Pump();
  }

  std::unique_ptr<TestDialog> m_dlg;
  Probe* m_a = nullptr;
  Probe* m_b = nullptr;
};

TEST(ControlFactoryRows, EachFactoryCreatesOnlyItsRows) {
  struct Row {
    const wchar_t* name;
    bool window, panel;
  } rows[] = {
      {L"CArea", true, true},          {L"MButton", true, true},
      {L"DListBox", false, true},      {L"KeyFuncControl", false, true},
      {L"CRecordList", false, true},   {L"UpgradeButton", false, true},
      {L"BatteryCtrl", true, false},   {L"CComboBoxList", true, false},
      {L"mbutton", false, false},      {L"", false, false},
      {L"NoSuchControl", false, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(Utf8FromWide(r.name));
    for (auto kind : {FactoryKind::Window, FactoryKind::Panel}) {
      std::unique_ptr<MControl> c(
          ControlFactory::Construct(kind, r.name, nullptr, 5, CRect(0, 0, 1, 1), L"t", 1, 1));
      EXPECT_EQ(c != nullptr, kind == FactoryKind::Window ? r.window : r.panel);
    }
  }
}

TEST(ControlFactoryRows, ConstructorArgumentsFollowTheRow) {
  std::unique_ptr<MControl> text(ControlFactory::Construct(
      FactoryKind::Window, L"MText", nullptr, 1, CRect(), L"hello", 1, 1));
  EXPECT_EQ(text->IsEnabled(), 0);  // MText is created disabled
  EXPECT_EQ(static_cast<MControlFont*>(text.get())->GetTitle(), L"hello");
  std::unique_ptr<MControl> hidden(ControlFactory::Construct(
      FactoryKind::Panel, L"MButton", nullptr, 1, CRect(), L"b", 0, 1));
  EXPECT_EQ(hidden->IsVisible(), 0);
  EXPECT_EQ(hidden->IsEnabled(), 1);
  std::unique_ptr<MControl> list(ControlFactory::Construct(
      FactoryKind::Panel, L"MTabLayout", nullptr, 1, CRect(), nullptr, 1, 0));
  EXPECT_EQ(list->GetDblClk(), 1);  // a container
  EXPECT_EQ(list->GetRresponse(), 1);
  std::unique_ptr<MControl> radio(ControlFactory::Construct(
      FactoryKind::Window, L"CRadioButton", nullptr, 1, CRect(), L"r", 1, 1));
  EXPECT_STREQ(radio->GetClassNameW(), L"RadioButton");
  EXPECT_EQ(radio->IsTabStop(), 1);
  std::unique_ptr<MControl> area(ControlFactory::Construct(
      FactoryKind::Window, L"CArea", nullptr, 1, CRect(), nullptr, 0, 0));
  EXPECT_NE(dynamic_cast<CArea*>(area.get()), nullptr);
  EXPECT_EQ(area->IsEnabled(), 1);
}

TEST_F(DialogDispatch, FactoryPutsControlsInTheRightListAndLookupIsDepthFirst) {
  MControl* area = m_dlg->CreateArea(L"CArea", 7, CRect(0, 0, 10, 10), nullptr, 1, 1);
  MControl* control = m_dlg->CreateControl(L"MButton", 20, CRect(0, 0, 10, 10), L"b", 1, 1);
  ASSERT_TRUE(area && control);
  EXPECT_EQ(area->GetManager(), &m_dlg->GetPaintManager());
  EXPECT_EQ(m_dlg->GetPaintManager().GetAreas().back(), area);
  EXPECT_EQ(m_dlg->GetControls().back(), control);
  EXPECT_EQ(m_dlg->CreateControl(L"DListBox", 21, CRect(), nullptr, 1, 1), nullptr);
  // Same id on a nested control of an earlier top-level control, on a later control and
  // on an area: controls before areas, each entry before its own subtree's successors.
  auto* nested = new Probe(m_a, 7, CRect());
  m_a->AddOwned(nested, CONTROL_KIND_CONTROL);
  m_dlg->AddProbe(7, CRect());
  EXPECT_EQ(m_dlg->GetControl(7), nested);
  EXPECT_EQ(m_dlg->GetControl(999), nullptr);
}

TEST_F(DialogDispatch, VisibilityChangesRequestRedraws) {
  struct Parent : MObject {
    LRESULT OnControlUpdate(const CRect& r, int update, MControl*) override {
      requests.push_back({r, update});
      return 0;
    }
    std::vector<std::pair<CRect, int>> requests;
  } parent;
  Probe p(&parent, 1, CRect(1, 2, 3, 4));
  p.SetVisible(1);  // unchanged: nothing
  EXPECT_TRUE(parent.requests.empty());
  p.SetVisible(0);  // hiding still repaints what was under it
  ASSERT_EQ(parent.requests.size(), 1u);
  EXPECT_EQ(parent.requests[0].first, CRect(1, 2, 3, 4));
  p.SetVisible(0);
  p.SetRect(10, 10, 5, 5);  // hidden: no request
  EXPECT_EQ(parent.requests.size(), 1u);
  p.SetVisible(1, 0);       // without redraw
  EXPECT_EQ(parent.requests.size(), 1u);
  p.SetRect(CRect(20, 20, 30, 30));
  ASSERT_EQ(parent.requests.size(), 2u);
  EXPECT_EQ(parent.requests[1].first, CRect(10, 10, 30, 30));  // old and new together
}

TEST_F(DialogDispatch, ClickReportsAndHoverFollowsThePointer) {
  Move(20, 20);
  EXPECT_EQ(m_dlg->GetPaintManager().GetHoverControl(), m_a);
  Click(20, 20);
  EXPECT_EQ(m_dlg->Codes(10), (std::vector<UINT>{CN_PRESSED, CN_CLICKED}));
  EXPECT_EQ(m_dlg->GetPaintManager().GetFocusControl(), m_a);
  EXPECT_TRUE(m_dlg->Codes(11).empty());
}

TEST_F(DialogDispatch, ResponseZeroTakesNoInput) {
  m_a->SetRresponse(0);
  Move(20, 20);
  Click(20, 20);
  Key('A', true);
  Key('A', false);
  EXPECT_EQ(m_dlg->GetPaintManager().GetHoverControl(), nullptr);
  EXPECT_TRUE(m_a->log.empty());
  EXPECT_TRUE(m_a->moves.empty());
  EXPECT_TRUE(m_a->keys.empty());
}

TEST_F(DialogDispatch, DoubleClickIsASecondPressExceptOnContainers) {
  Probe* box = m_dlg->AddProbe(12, CRect(200, 10, 250, 40), true);
  for (Probe* p : {m_a, box}) {
    int x = p->GetRect().left + 5;
    Move(x, 20);
    Click(x, 20);
    Port::Clock::Advance(100);
    Click(x, 20);
    Port::Clock::Advance(100);
    Click(x, 20);  // a third click is a plain press again
    Port::Clock::Advance(1000);
  }
  EXPECT_EQ(m_a->log, (std::vector<std::string>{"down", "up", "down", "up", "down", "up"}));
  EXPECT_EQ(box->log, (std::vector<std::string>{"down", "up", "dbl", "up", "down", "up"}));

  // The second press of a double click holds the mouse like the first: released after a
  // drag onto another control, it reaches the control it pressed, not the other one.
  m_a->log.clear();
  m_b->log.clear();
  Move(15, 20);
  Click(15, 20);
  Port::Clock::Advance(100);
  Press(15, 20, true);
  Move(120, 20);
  Press(120, 20, false);
  EXPECT_EQ(m_a->log, (std::vector<std::string>{"down", "up", "down", "up"}));
  EXPECT_TRUE(m_b->log.empty());
  EXPECT_EQ(m_a->lastUp, CPoint(120, 20));
}

TEST_F(DialogDispatch, PressAndDragOutsideKeepsThePressedControl) {
  // Inside a container the pressed child keeps receiving moves outside itself.
  Probe* box = m_dlg->AddProbe(12, CRect(200, 10, 300, 100), true);
  auto* inner = new Probe(box, 13, CRect(210, 20, 230, 40));
  inner->SetManager(&m_dlg->GetPaintManager());
  box->AddOwned(inner, CONTROL_KIND_CONTROL);
  Move(215, 25);
  Press(215, 25, true);
  inner->moves.clear();
  Move(280, 90);
  ASSERT_EQ(inner->moves.size(), 1u);
  EXPECT_EQ(inner->moves[0], CPoint(280, 90));
  Press(280, 90, false);
  EXPECT_EQ(inner->lastUp, CPoint(280, 90));
  // In the window no other control sees moves until the release, which reaches the pressed
  // control with negative coordinates under capture; the hover control is then cleared.
  Port::Clock::Advance(1000);
  Move(20, 20);
  Press(20, 20, true);
  m_b->moves.clear();
  Move(120, 20);
  Move(-10, -20);
  EXPECT_TRUE(m_b->moves.empty());
  Press(-10, -20, false);
  EXPECT_EQ(m_a->lastUp, CPoint(-10, -20));
  EXPECT_EQ(m_dlg->Codes(10), (std::vector<UINT>{CN_PRESSED}));  // no click outside
  EXPECT_EQ(m_dlg->GetPaintManager().GetHoverControl(), nullptr);
}

TEST_F(DialogDispatch, ModifierCodes) {
  struct Case {
    std::vector<UINT> held;
    UINT code;
  } cases[] = {
      {{}, 0},
      {{VK_LSHIFT}, 0x10},
      {{VK_LCONTROL}, 0x11},
      {{VK_LSHIFT, VK_LCONTROL}, 0x11},
      {{VK_LMENU}, 0x12},
      {{VK_LMENU, VK_LCONTROL}, 0x13},
  };
  Move(20, 20);
  for (const auto& c : cases) {
    m_a->keys.clear();
    for (UINT k : c.held) Key(k, true);
    Key('Q', true);
    Key('Q', false);
    for (UINT k : c.held) Key(k, false);
    ASSERT_FALSE(m_a->keys.empty());
    EXPECT_EQ(m_a->keys.back().first, UINT('Q'));
    EXPECT_EQ(m_a->keys.back().second, c.code);
  }
}

TEST_F(DialogDispatch, EmptySpotDragsTheWindowAndAPlainClickIsNotSwallowed) {
  Move(300, 200);
  Click(300, 200);
  EXPECT_EQ(m_dlg->lButtonUps, 1);
  CRect r;
  m_dlg->GetWindowRect(r);
  EXPECT_EQ(r.left, 100);
  Port::Clock::Advance(1000);
  Press(300, 200, true);
  Move(340, 230);
  Press(340, 230, false);
  m_dlg->GetWindowRect(r);
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 130);
  m_dlg->EnableWndDrag(0);
  Port::Clock::Advance(1000);
  Press(300, 200, true);
  Move(360, 260);
  Press(360, 260, false);
  m_dlg->GetWindowRect(r);
  EXPECT_EQ(r.left, 140);
}

TEST_F(DialogDispatch, RawMessageTakenByAControlStillReachesTheDefaultProcedure) {
  m_a->swallow = WM_CLOSE;
  HWND h = Hwnd();
  Port::PostMessage(h, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(Port::IsWindow(h));  // the default procedure destroyed it
}

TEST_F(DialogDispatch, TabMovesFocusInOrderAndWraps) {
  Probe* c = m_dlg->AddProbe(12, CRect(200, 10, 250, 40));
  Probe* hidden = m_dlg->AddProbe(13, CRect(300, 10, 350, 40));
  for (Probe* p : {m_a, m_b, c, hidden}) p->SetTabStop(1);
  m_b->SetTabStop(0);
  hidden->SetVisible(0);
  auto& pm = m_dlg->GetPaintManager();
  auto tab = [&](std::vector<UINT> mods) {
    for (UINT k : mods) Key(k, true);
    Key(VK_TAB, true);
    Key(VK_TAB, false);
    for (UINT k : mods) Key(k, false);
    return pm.GetFocusControl();
  };
  EXPECT_EQ(tab({}), m_a);  // no focus yet: the first
  EXPECT_EQ(tab({}), c);
  EXPECT_EQ(tab({}), m_a);  // wraps
  EXPECT_EQ(tab({VK_LSHIFT}), c);  // backwards, wrapping
  EXPECT_EQ(tab({VK_LSHIFT}), m_a);
  EXPECT_EQ(tab({VK_LCONTROL}), m_a);  // not consumed
  EXPECT_EQ(m_a->IsFocused(), 1);
  EXPECT_EQ(c->IsFocused(), 0);
}

TEST_F(DialogDispatch, WheelStepsFollowTheDelta) {
  Move(20, 20);
  Port::Input::MouseWheel(Hwnd(), 0, false, 20, 20);  // no notch
  Pump();
  // A raw delta of 60 (half a notch, from a high-resolution wheel) does nothing.
  Port::PostMessage(Hwnd(), WM_MOUSEWHEEL, static_cast<WPARAM>(60) << 16, MAKELPARAM(120, 120));
  Pump();
  EXPECT_TRUE(m_a->scrolls.empty());
  Port::Input::MouseWheel(Hwnd(), -2, false, 20, 20);  // -240: two steps towards the user
  Pump();
  EXPECT_EQ(m_a->scrolls, (std::vector<int>{1, 1}));
  Port::Input::MouseWheel(Hwnd(), 1, false, 20, 20);
  Pump();
  EXPECT_EQ(m_a->scrolls.back(), 0);
}

TEST_F(DialogDispatch, DeactivationWhilePressedReleasesAtNowhere) {
  Move(20, 20);
  Press(20, 20, true);
  Port::SetActiveWindow(nullptr);
  Pump();
  EXPECT_EQ(m_a->lastUp, CPoint(-1, -1));
  EXPECT_EQ(m_dlg->GetPaintManager().IsMousePressed(), 0);
  EXPECT_EQ(m_dlg->GetPaintManager().GetHoverControl(), nullptr);
  Press(20, 20, false);
}

TEST_F(DialogDispatch, ModalResultCodes) {
  m_dlg->DoCancel();
  EXPECT_EQ(m_dlg->ShowModal(SW_SHOW), IDCANCEL);
  EXPECT_FALSE(Port::IsWindow(m_dlg->GetSafeHwnd()));
  // A close request from the window manager ends the loop with 0 (key routing answers
  // WM_SYSKEYDOWN itself, so Alt+F4 does not reach the default procedure here).
  TestDialog second;
  second.Create(nullptr, L"second", WS_POPUP, 0, CRect(0, 0, 100, 100));
  Port::Input::CloseRequest(second.GetSafeHwnd());
  EXPECT_EQ(second.ShowModal(SW_SHOW), 0u);
  TestDialog none;
  EXPECT_EQ(none.ShowModal(SW_SHOW), 0xFFFFFFFFu);
}

TEST_F(DialogDispatch, ModalLoopDisablesTheOwnerAndKeepsWmQuit) {
  TestDialog child;
  child.Create(Hwnd(), L"child", WS_POPUP, 0, CRect(0, 0, 50, 50));
  // A timer of the dialog looks at the owner from inside the loop, then quits.
  static bool ownerDisabledInLoop;
  static HWND owner;
  ownerDisabledInLoop = false;
  owner = Hwnd();
  Port::SetTimer(child.GetSafeHwnd(), 2, 10, [](HWND, UINT, uintptr_t, DWORD) {
    ownerDisabledInLoop = !Port::IsWindowEnabled(owner);
    Port::PostQuitMessage(4);
  });
  Port::Clock::Advance(10);
  child.ShowModal(SW_SHOW);  // ends at WM_QUIT, which stays for the outer loop
  EXPECT_TRUE(ownerDisabledInLoop);
  EXPECT_TRUE(m_dlg->IsWindowEnabled());
  MSG msg;
  ASSERT_TRUE(Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(DialogDispatch, ControlCursorShowsWhileHovering) {
  m_a->SetCursorEx(L"help");
  m_b->SetCursorEx(L"no-such-cursor");  // leaves the cursor unchanged
  Move(20, 20);
  EXPECT_EQ(Port::HeadlessBackend::Active()->GetCursor(), Port::CursorId::Help);
  Port::SetCursor(Port::CursorId::Arrow);
  Move(120, 20);
  EXPECT_EQ(Port::HeadlessBackend::Active()->GetCursor(), Port::CursorId::Arrow);
}

TEST_F(DialogDispatch, MessageLoopDropsMessagesWhileAltF4IsHeld) {
  Key(VK_LMENU, true);
  Port::Input::Key(Hwnd(), VK_F4, true);  // queued, not pumped: the loop gets it
  Port::PostQuitMessage(9);
  EXPECT_EQ(Manager::MessageLoop(), 9);
  EXPECT_TRUE(Port::IsWindow(Hwnd()));  // Alt+F4 did not close the dialog
  Port::Input::Key(Hwnd(), VK_F4, false);
  Key(VK_LMENU, false);
}

TEST_F(DialogDispatch, CentringStaysInTheWorkArea) {
  Port::HeadlessBackend::Active()->SetWorkArea(RECT{0, 0, 1000, 800});
  m_dlg->CenterWindow();
  CRect r;
  m_dlg->GetWindowRect(r);
  EXPECT_EQ(r, CRect(300, 250, 700, 550));
  TestDialog big;
  big.Create(Hwnd(), L"big", WS_POPUP, 0, CRect(0, 0, 1200, 100));
  big.CenterWindow();  // centred on its owner, then pushed back inside the work area
  big.GetWindowRect(r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 350);
  Port::HeadlessBackend::Active()->SetWorkArea(RECT{0, 0, 1920, 1040});
}

TEST_F(DialogDispatch, PresentedFrameShowsTheAreasInTheirColours) {
  auto* red = static_cast<CArea*>(m_dlg->CreateArea(L"CArea", 30, CRect(10, 50, 60, 90), nullptr, 1, 1));
  auto* blue = static_cast<CArea*>(m_dlg->CreateArea(L"CArea", 31, CRect(40, 70, 90, 120), nullptr, 1, 1));
  red->SetColor(0x0000FF);   // COLORREF red
  blue->SetColor(0xFF0000);  // COLORREF blue, drawn after red
  Pump();
  Port::Surface frame;
  ASSERT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(Hwnd(), frame));
  EXPECT_EQ(frame.GetPixel(15, 55), 0xFFFF0000u);
  EXPECT_EQ(frame.GetPixel(80, 110), 0xFF0000FFu);
  EXPECT_EQ(frame.GetPixel(45, 75), 0xFF0000FFu);  // the later area lies on top
  EXPECT_EQ(frame.GetPixel(0, 0) >> 24, 254u);     // the border
  red->SetVisible(0);
  Pump();
  ASSERT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(Hwnd(), frame));
  EXPECT_NE(frame.GetPixel(15, 55), 0xFFFF0000u);
}

}  // namespace
