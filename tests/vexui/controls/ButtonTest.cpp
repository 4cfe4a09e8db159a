// ctest-label: vexui-controls
// The button family on the headless backend: raw input into the platform layer, the queue
// pumped as the modal loop pumps it, notifications recorded by the dialog, frames read
// back from the window, time on the controllable clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/controls/CCheckButton.h"
#include "vexui/controls/CColorButton.h"
#include "vexui/controls/CHelpButton.h"
#include "vexui/controls/CIconButton.h"
#include "vexui/controls/CImageButton.h"
#include "vexui/controls/CRadioButton.h"
#include "vexui/controls/CSwitchButton.h"
#include "vexui/controls/CTextButton.h"
#include "vexui/controls/CTimerButton.h"
#include "vexui/controls/MButton.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MAirBladder.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Input.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;
using Port::Input::Button;

namespace {

// The fixture strips' frame colours (opaque ARGB), so that a pixel tells the frame shown.
constexpr uint32_t kFrame[8] = {0xFF304A80, 0xFF3C8C50, 0xFFB04040, 0xFF606060,
                                0xFF2090D0, 0xFF40C0F0, 0xFF1060A0, 0xFF808890};

// operator== leaves out the thread. Expected notes built by N carry an empty thread id and still
// match recorded ones, and the thread is checked on its own where it matters.
struct Note {
  UINT id, code;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
  bool operator==(const Note& o) const {
    return id == o.id && code == o.code && wParam == o.wParam && lParam == o.lParam;
  }
};
// Lets gtest print notes in failure messages.
std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.id << ", code " << n.code << ", " << n.wParam << ", " << n.lParam << "}";
}

// Every control notification reaches OnMessage, which appends it to `notes` and then calls
// `onNote` in the same call. A test can therefore read a control's state at the exact moment of
// the report.
class ButtonDialog : public MDialog {
 public:
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override {
    notes.push_back({id, code, wParam, lParam, std::this_thread::get_id()});
    if (onNote) onNote(id, code);
    return 0;
  }
  std::vector<Note> notes;
  std::function<void(UINT, UINT)> onNote;
};

// A timer button that records the text of every picture it builds.
class RecordingTimer : public CTimerButton {
 public:
  // Built directly instead of through the factory, so AddTimer can place it in the control list by
  // hand.
  RecordingTimer(MObject* parent, UINT id, const CRect& rect)
      : CTimerButton(parent, id, rect, L"Resend", 1, 1) {}
  void DrawControl(Surface& dc, const CRect& clip) override {
    // The text is taken before the base class draws, and only on draws where GetUpdate() is false.
    if (!GetUpdate()) texts.push_back(GetShownText());
    CTimerButton::DrawControl(dc, clip);
  }
  std::vector<std::wstring> texts;
};

// A strip of `count` solid frames in the fixture colours, `offset` frames into the table.
Surface Strip(int count, int w, int h, int offset = 0) {
  // Frame i is a solid kFrame[(offset + i) % 8]. Strip(4, 16, 10, 4) therefore holds colours 4 to
  // 7, which the switch test reads as its checked strip.
  Surface s(w * count, h);
  for (int i = 0; i < count; ++i) s.FillRect(RECT{i * w, 0, (i + 1) * w, h}, kFrame[(offset + i) % 8]);
  return s;
}

// A strip of rounded faces with a lighter rim, for the reference pictures.
Surface Faces(int count, int w, int h, int radius) {
  // Each face has fill colour kFrame[i % 8] and a 1-pixel light rim. These strips serve only the
  // reference pictures.
  Surface s(w * count, h);
  for (int i = 0; i < count; ++i)
    MRender::DrawRoundRectange(s, CRect(i * w, 0, (i + 1) * w, h), radius, kFrame[i % 8], 0xFFC8C8C8, 1);
  return s;
}

class Buttons : public ::testing::Test {
 protected:
  // The headless backend is chosen before any window exists. The skin images go under skins/theme1
  // of the temporary folder, which becomes the program folder before the dialog is made, so
  // SetImage calls name them by file alone.
  void SetUp() override {
    PortRecorder::UseHeadless();
    Port::Clock::Advance(10000);
    std::string skins = m_temp.Sub("skins");
    mkdir(skins.c_str(), 0755);
    mkdir((skins + "/theme1").c_str(), 0755);
    WriteSkin("strip4.png", Strip(4, 20, 10));
    WriteSkin("strip8.png", Strip(8, 12, 12));
    WriteSkin("on.png", Strip(4, 16, 10, 4));
    WriteSkin("off.png", Strip(4, 16, 10));
    WriteSkin("faces4.png", Faces(4, 24, 24, 6));
    WriteSkin("faces8.png", Faces(8, 14, 14, 3));
    WriteSkin("plates4.png", Faces(4, 44, 44, 20));
    WriteSkin("round.png", Faces(1, 16, 16, 8));
    Surface tip(24, 24);
    MRender::DrawRoundRectange(tip, CRect(0, 0, 24, 24), 6, 0xE60E1520, 0x24FFFFFF, 1);
    WriteSkin("img_tip_bk.png", tip);
    Manager::SetProgramFolder(m_temp.WPath());
    m_dlg = std::make_unique<ButtonDialog>();
    // The dialog sits at screen (100, 100) and is 400 x 300. kLeft and kTop turn client points
    // into the screen coordinates that bubble and tip windows report.
    m_dlg->Create(nullptr, L"buttons", WS_POPUP, 0, CRect(kLeft, kTop, kLeft + 400, kTop + 300));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->ShowWindow(SW_SHOW);
    // Handles the show and first paint messages before any test input.
    Pump();
  }
  void TearDown() override {
    // The dialog goes first and the pump then flushes its destruction messages. The program folder
    // is reset last, after nothing uses the skins any more.
    m_dlg.reset();
    Pump();
    Manager::SetProgramFolder(L"");
  }
  void WriteSkin(const std::string& name, const Surface& picture) {
    ASSERT_TRUE(picture.SavePng(m_temp.Sub("skins/theme1/" + name)));
  }
  template <class T>
  T* Make(const wchar_t* className, UINT id, const CRect& rect, const wchar_t* text = L"",
          MPanel* panel = nullptr) {
    // Both paths pass 1, 1 for the flags that the factory test reads as visible and enabled.
    // Invalidate makes the next Pixel repaint include the new control. A wrong class is reported
    // with the factory name.
    MControl* c = panel ? panel->CreateControl(className, id, rect, text, 1, 1)
                        : m_dlg->CreateControl(className, id, rect, text, 1, 1);
    Pm().Invalidate();
    auto* t = dynamic_cast<T*>(c);
    EXPECT_NE(t, nullptr) << Utf8FromWide(className);
    return t;
  }
  MPanel* MakePanel(UINT id, const CRect& rect) {
    // Added by hand to the paint manager's control list with the manager set, so it is painted
    // like a control from the factory.
    auto* panel = new MPanel(m_dlg.get(), id, rect, 1);
    panel->SetManager(&Pm());
    Pm().GetControls().push_back(panel);
    return panel;
  }
  HWND Hwnd() { return m_dlg->GetSafeHwnd(); }
  PaintManager& Pm() { return m_dlg->GetPaintManager(); }
  void Pump() {
    MSG msg;
    // Drains the queue without blocking, as the modal loop does. WM_QUIT stops the loop. The
    // dialog's pre-translation sees each message first while its window still exists, and whatever
    // it does not consume is translated and dispatched.
    while (Port::PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (m_dlg && Port::IsWindow(m_dlg->GetSafeHwnd()) && m_dlg->PreTranslateMessage(&msg)) continue;
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
  }
  void Move(CPoint p) {
    Port::Input::MouseMove(Hwnd(), p.x, p.y);
    Pump();
  }
  // A press near the last one within the double-click time would arrive as a double
  // click: the clock moves past it first.
  void Down(CPoint p) {
    const uint64_t now = Port::Clock::NowMs();
    // Two presses at the same point with the clock standing still are within the box and 0 ms
    // apart, so the clock moves kDoubleClickTimeMs + 1 ahead before the second press. The clock
    // only moves forward, so the unsigned difference never wraps.
    if (std::abs(p.x - m_lastDown.x) <= Port::kDoubleClickBox && std::abs(p.y - m_lastDown.y) <= Port::kDoubleClickBox &&
        now - m_lastDownMs <= Port::kDoubleClickTimeMs) {
      Port::Clock::Advance(Port::kDoubleClickTimeMs + 1);
      Pump();
    }
    m_lastDown = p;
    // Taken after any advance, so the next press measures from the time this press really arrived.
    m_lastDownMs = Port::Clock::NowMs();
    Port::Input::MouseButton(Hwnd(), Button::Left, true, p.x, p.y);
    Pump();
  }
  void Up(CPoint p) {
    Port::Input::MouseButton(Hwnd(), Button::Left, false, p.x, p.y);
    Pump();
  }
  // The move comes first so the control is in its hover state at the press, as under a real
  // pointer.
  void Click(CPoint p) {
    Move(p);
    Down(p);
    Up(p);
  }
  // Both key events are queued before one pump, so the dialog handles them in order.
  void Space() {
    Port::Input::Key(Hwnd(), VK_SPACE, true);
    Port::Input::Key(Hwnd(), VK_SPACE, false);
    Pump();
  }
  // Returns the notes and empties the list, so each check sees only what happened since the last
  // take.
  std::vector<Note> TakeNotes() { return std::exchange(m_dlg->notes, {}); }
  // The window's pixel at a client point, after the pending paint.
  uint32_t Pixel(CPoint p) {
    // The pump lets the pending paint land before the frame is copied. The point is in client
    // coordinates of the dialog window.
    Pump();
    Surface frame;
    EXPECT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(Hwnd(), frame));
    return frame.GetPixel(p.x, p.y);
  }
  CRect BubbleRect() {
    RECT r{};
    // The bubble is its own window, so its rectangle is in screen coordinates.
    Port::GetWindowRect(Pm().GetAirBladder()->GetSafeHwnd(), r);
    return CRect(r);
  }
  bool BubbleVisible() {
    // False both when no bubble has been made yet and when it is hidden.
    return Pm().GetAirBladder() && Port::IsWindowVisible(Pm().GetAirBladder()->GetSafeHwnd());
  }

  static constexpr int kLeft = 100;
  static constexpr int kTop = 100;
  // Lies inside the 400 x 300 client area but away from every button the tests place, so moving
  // there leaves hover without leaving the window.
  const CPoint kOutside{390, 290};
  TempDir m_temp;
  std::unique_ptr<ButtonDialog> m_dlg;
  // Starts far from any button, so the first press can never count as a double click.
  CPoint m_lastDown{-100, -100};
  uint64_t m_lastDownMs = 0;
};

// 3 pixels in from the top-left corner, which is inside every button rectangle used here.
CPoint Inside(const MControl* c) { return CPoint(c->GetRect().left + 3, c->GetRect().top + 3); }

// Expected notes carry an empty thread id, which operator== ignores.
Note N(UINT id, UINT code, WPARAM w = 0, LPARAM l = 0) { return {id, code, w, l, {}}; }

// --- the factories ---

TEST_F(Buttons, FactoriesBuildEveryButtonClassWithItsFlags) {
  // One row per factory name, with the class name, tab-stop and timer flags that the built control
  // must report.
  struct Row {
    const wchar_t* factoryName;
    const wchar_t* className;
    bool tabStop, runTimer;
    std::function<bool(MControl*)> isClass;
  } rows[] = {
      {L"MButton", L"QxControl", false, false, [](MControl* c) { return dynamic_cast<MButton*>(c); }},
      {L"CImageButton", L"QxControl", false, false, [](MControl* c) { return dynamic_cast<CImageButton*>(c); }},
      {L"CTextButton", L"QxControl", false, false, [](MControl* c) { return dynamic_cast<CTextButton*>(c); }},
      {L"CCheckButton", L"QxControl", true, false, [](MControl* c) { return dynamic_cast<CCheckButton*>(c); }},
      {L"CRadioButton", L"RadioButton", true, false, [](MControl* c) { return dynamic_cast<CRadioButton*>(c); }},
      {L"CColorButton", L"ColorButton", false, false, [](MControl* c) { return dynamic_cast<CColorButton*>(c); }},
      {L"CSwitchButton", L"QxControl", true, false, [](MControl* c) { return dynamic_cast<CSwitchButton*>(c); }},
      {L"CIconButton", L"IconButton", false, false, [](MControl* c) { return dynamic_cast<CIconButton*>(c); }},
      {L"CTimerButton", L"QxControl", false, true, [](MControl* c) { return dynamic_cast<CTimerButton*>(c); }},
      {L"CHelpButton", L"QxControl", false, false, [](MControl* c) { return dynamic_cast<CHelpButton*>(c); }},
  };
  MPanel* panel = MakePanel(50, CRect(0, 0, 100, 100));
  for (const Row& r : rows) {
    SCOPED_TRACE(Utf8FromWide(r.factoryName));
    // Each factory runs twice, in the dialog with (1, 0) and in the panel with (0, 1). Each check
    // after the inner loop reads back(), the control just made there.
    for (MControl* c : {m_dlg->CreateControl(r.factoryName, 7, CRect(0, 0, 10, 10), L"t", 1, 0),
                        panel->CreateControl(r.factoryName, 7, CRect(0, 0, 10, 10), L"t", 0, 1)}) {
      ASSERT_TRUE(r.isClass(c));
      EXPECT_STREQ(c->GetClassNameW(), r.className);
      EXPECT_EQ(c->IsTabStop(), r.tabStop);
      EXPECT_EQ(c->IsRunTimer(), r.runTimer);
      EXPECT_EQ(c->GetRresponse(), 1);
    }
    // (a, b) are (visible, enabled): the window's one is disabled, the panel's hidden.
    EXPECT_EQ(m_dlg->GetControls().back()->IsEnabled(), 0);
    EXPECT_EQ(panel->GetControls().back()->IsVisible(), 0);
  }
}

// --- push buttons ---

TEST_F(Buttons, PushButtonsClickOnlyOnPressAndReleaseOverThemselves) {
  // Only the push and image buttons get a strip, so only their frames can be read from pixels.
  auto* push = Make<MButton>(L"MButton", 11, CRect(10, 10, 90, 40), L"OK");
  auto* image = Make<CImageButton>(L"CImageButton", 12, CRect(100, 10, 180, 40));
  auto* text = Make<CTextButton>(L"CTextButton", 13, CRect(190, 10, 270, 40), L"Link");
  auto* timer = Make<CTimerButton>(L"CTimerButton", 14, CRect(280, 10, 360, 40), L"Send");
  push->SetImage(L"strip4.png", 4);
  image->SetImage(L"strip4.png", 4);
  struct Case {
    MControlFont* button;
    std::function<int()> state;
    bool framesFromStrip;
  } cases[] = {{push, [&] { return push->GetState(); }, true},
               {image, [&] { return image->GetState(); }, true},
               {text, [&] { return text->GetState(); }, false},
               {timer, [&] { return timer->GetState(); }, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button->GetControlID());
    const UINT id = c.button->GetControlID();
    const CPoint in = Inside(c.button);
    // The state, and with a skin strip the frame the window shows for it.
    auto expectState = [&](int state) {
      EXPECT_EQ(c.state(), state);
      if (c.framesFromStrip) {
        EXPECT_EQ(Pixel(CPoint(c.button->GetRect().left + 1, c.button->GetRect().top + 1)), kFrame[state]);
      }
    };
    expectState(0);
    Move(in);
    expectState(1);
    Down(in);
    expectState(2);
    // The press reports CN_PRESSED at once. CN_CLICKED comes only on a release over the button.
    EXPECT_EQ(TakeNotes(), std::vector<Note>{N(id, CN_PRESSED)});
    Up(in);
    expectState(1);
    EXPECT_EQ(TakeNotes(), std::vector<Note>{N(id, CN_CLICKED)});

    // Pressed, dragged out and released outside: pressed until the release, then normal.
    Down(in);
    Move(kOutside);
    expectState(2);
    Up(kOutside);
    expectState(0);
    EXPECT_EQ(TakeNotes(), std::vector<Note>{N(id, CN_PRESSED)});
  }
}

TEST_F(Buttons, TextButtonReportsItsClickBeforeShowingHover) {
  auto* text = Make<CTextButton>(L"CTextButton", 13, CRect(10, 10, 90, 40), L"Link");
  auto* push = Make<MButton>(L"MButton", 11, CRect(100, 10, 180, 40), L"OK");
  std::vector<int> statesAtClick;
  // onNote runs inside the dispatch, so it captures the state during the report. The text button
  // is still 2 (pressed) when it clicks, while the push button is already 1 (hover).
  m_dlg->onNote = [&](UINT id, UINT code) {
    if (code == CN_CLICKED) statesAtClick.push_back(id == 13 ? text->GetState() : push->GetState());
  };
  Click(Inside(text));
  Click(Inside(push));
  EXPECT_EQ(statesAtClick, (std::vector<int>{2, 1}));
}

// --- every button while disabled, and after enabling ---

TEST_F(Buttons, DisabledButtonsIgnoreInputAndShowRestAfterEnablingUntilTheNextMove) {
  auto* check = Make<CCheckButton>(L"CCheckButton", 21, CRect(10, 10, 90, 30), L"Box");
  // A checked box uses the upper half of its frames: 4 at rest, 5 on hover, 7 disabled, against 0,
  // 1 and 3 for the others.
  check->SetCheck(1);
  struct Case {
    MControl* button;
    std::function<int()> state;
    int disabled, rest, hover;
  } cases[] = {
      {Make<MButton>(L"MButton", 20, CRect(10, 40, 90, 60)), nullptr, 3, 0, 1},
      {check, [&] { return check->GetState(); }, 7, 4, 5},
      {Make<CRadioButton>(L"CRadioButton", 22, CRect(10, 70, 90, 90)), nullptr, 3, 0, 1},
      {Make<CSwitchButton>(L"CSwitchButton", 23, CRect(10, 100, 90, 120)), nullptr, 3, 0, 1},
      {Make<CIconButton>(L"CIconButton", 24, CRect(10, 130, 90, 150)), nullptr, 3, 0, 1},
      {Make<CTimerButton>(L"CTimerButton", 25, CRect(10, 160, 90, 180)), nullptr, 3, 0, 1},
      {Make<CTextButton>(L"CTextButton", 26, CRect(10, 190, 90, 210)), nullptr, 3, 0, 1},
  };
  // GetState is not reached through MControl, so each class is tried in turn. The check box has
  // its own lambda above.
  auto stateOf = [](MControl* c) -> int {
    if (auto* b = dynamic_cast<MButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CRadioButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CSwitchButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CIconButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CTimerButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CTextButton*>(c)) return b->GetState();
    return -1;
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.button->GetControlID());
    auto state = c.state ? c.state : [&] { return stateOf(c.button); };
    const CPoint in = Inside(c.button);
    Move(in);
    EXPECT_EQ(state(), c.hover);
    c.button->SetEnabled(0);
    EXPECT_EQ(state(), c.disabled);
    // A move to a new point, then a press and release, all while disabled, must change neither the
    // state nor the notes.
    Move(CPoint(in.x + 1, in.y));
    Down(in);
    Up(in);
    EXPECT_EQ(state(), c.disabled);
    EXPECT_TRUE(TakeNotes().empty());
    c.button->SetEnabled(1);
    EXPECT_EQ(state(), c.rest) << "the rest frame, though the pointer is over it";
    // Only this move, to yet another point, brings the hover frame back.
    Move(CPoint(in.x + 2, in.y));
    EXPECT_EQ(state(), c.hover);
  }
  // Disabling and enabling left the check box's check untouched.
  EXPECT_EQ(check->GetCheck(), 1);
}

// --- check boxes and radio buttons ---

TEST_F(Buttons, CheckBoxTogglesByClickAndBySpaceAfterAPressWithoutTab) {
  auto* box = Make<CCheckButton>(L"CCheckButton", 30, CRect(10, 10, 110, 30), L"Remember");
  // The 12-high frames centred in the 20-high box take rows 14 to 25, so (11, 15) falls inside the
  // drawn frame.
  box->SetImage(L"strip8.png", 8);
  Click(Inside(box));
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_EQ(box->GetState(), 5);
  EXPECT_EQ(Pixel(CPoint(11, 15)), kFrame[5]) << "the checked hover frame, centred vertically";
  EXPECT_EQ(TakeNotes(), std::vector<Note>{N(30, CN_CLICKED)});
  // The press on the checked box gives it the keyboard: Space works without Tab.
  Click(Inside(box));
  EXPECT_EQ(box->GetCheck(), 0);
  Space();
  EXPECT_EQ(box->GetCheck(), 1);
  Space();
  // Clicks report CN_CLICKED. Space reports CN_TOGGLED with lParam set to the new check, first 1
  // and then 0.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(30, CN_CLICKED), N(30, CN_TOGGLED, 0, 1), N(30, CN_TOGGLED, 0, 0)}));
  // Space with a modifier is not a toggle.
  Port::Input::Key(Hwnd(), VK_SHIFT, true);
  Space();
  Port::Input::Key(Hwnd(), VK_SHIFT, false);
  Pump();
  EXPECT_TRUE(TakeNotes().empty());

  box->SetEnabled(0);
  // SetCheck returns the check the box ends with, here the 0 it already had. State 3 is the
  // unchecked disabled frame.
  EXPECT_EQ(box->SetCheck(1), 0) << "a disabled box keeps its check";
  EXPECT_EQ(box->GetState(), 3);
  Space();
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_TRUE(TakeNotes().empty()) << "a disabled box ignores Space although it kept the focus";
}

TEST_F(Buttons, RadioGroupsAreSiblingsWithEqualGroupNames) {
  MPanel* panel = MakePanel(40, CRect(200, 0, 400, 300));
  auto* a = Make<CRadioButton>(L"CRadioButton", 1001, CRect(10, 10, 100, 30), L"A");
  auto* b = Make<CRadioButton>(L"CRadioButton", 1002, CRect(10, 40, 100, 60), L"B");
  auto* hidden = Make<CRadioButton>(L"CRadioButton", 1003, CRect(10, 70, 100, 90), L"Hidden");
  auto* other = Make<CRadioButton>(L"CRadioButton", 1004, CRect(10, 100, 100, 120), L"Other");
  auto* inPanel = Make<CRadioButton>(L"CRadioButton", 1005, CRect(210, 10, 300, 30), L"Panel", panel);
  other->SetGroupName(L"speed");
  // SetControlCheck sets each check without clearing the group, which is why b and hidden can both
  // be checked here.
  for (auto* r : {b, hidden, other, inPanel}) r->SetControlCheck(1);
  hidden->SetVisible(0);
  TakeNotes();

  // Clicking a clears b and hidden, which are siblings with the same empty group name. It leaves
  // other, in group "speed", and inPanel, a child of the panel.
  Click(Inside(a));
  EXPECT_EQ(a->GetCheck(), 1);
  EXPECT_EQ(b->GetCheck(), 0) << "empty group names form one group";
  EXPECT_EQ(hidden->GetCheck(), 0) << "a hidden radio button is cleared too";
  EXPECT_EQ(other->GetCheck(), 1) << "another group";
  EXPECT_EQ(inPanel->GetCheck(), 1) << "a panel's radio buttons are not the dialog's";
  EXPECT_EQ(TakeNotes(), std::vector<Note>{N(1001, CN_CLICKED)}) << "no reports for the cleared";

  Click(Inside(b));
  // Both clicks report CN_CLICKED although the second changes nothing. Space then reports
  // CN_TOGGLED with 1, since a checked radio button stays checked.
  Click(Inside(b));  // pressed while checked: it takes the keyboard
  Space();
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(1002, CN_CLICKED), N(1002, CN_CLICKED), N(1002, CN_TOGGLED, 0, 1)}));
  EXPECT_EQ(a->GetCheck(), 0);

  // Unchecking the checked button leaves its whole group unchecked and sends no report.
  EXPECT_EQ(b->SetCheck(0), 0);
  for (auto* r : {a, b, hidden}) EXPECT_EQ(r->GetCheck(), 0) << "the whole group unchecked";
  EXPECT_TRUE(TakeNotes().empty());

  b->SetEnabled(0);
  Space();
  EXPECT_EQ(b->GetCheck(), 0);
  EXPECT_TRUE(TakeNotes().empty()) << "a disabled radio button ignores Space";
}

// --- colour buttons ---

TEST_F(Buttons, ColourButtonTakesTheCheckOnPressAndClearsOnlyShownEnabledSiblings) {
  MPanel* panel = MakePanel(40, CRect(0, 0, 400, 300));
  // The panel covers the whole client area, so Inside points serve as client points. The colour
  // buttons get no text.
  auto* red = Make<CColorButton>(L"CColorButton", 51, CRect(10, 10, 40, 40), nullptr, panel);
  auto* green = Make<CColorButton>(L"CColorButton", 52, CRect(50, 10, 80, 40), nullptr, panel);
  auto* hidden = Make<CColorButton>(L"CColorButton", 53, CRect(90, 10, 120, 40), nullptr, panel);
  auto* disabled = Make<CColorButton>(L"CColorButton", 54, CRect(130, 10, 160, 40), nullptr, panel);
  red->SetColor(0x0000FF);
  // Checks set without group clearing, so that the press below shows which siblings it clears.
  for (auto* c : {green, hidden, disabled}) c->SetControlCheck(1);
  hidden->SetVisible(0);
  disabled->SetEnabled(0);
  TakeNotes();

  // The check is taken on the press, so releasing outside keeps it and only CN_PRESSED is
  // reported.
  Move(Inside(red));
  Down(Inside(red));
  Move(kOutside);
  Up(kOutside);
  EXPECT_EQ(red->GetCheck(), 1) << "checked on the press";
  EXPECT_EQ(red->ShownFrame(), 2);
  EXPECT_EQ(green->GetCheck(), 0);
  EXPECT_EQ(hidden->GetCheck(), 1);
  EXPECT_EQ(disabled->GetCheck(), 1);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{N(51, CN_PRESSED)});
  // The checked frame: the colour inside the light ring of the pressed frame.
  EXPECT_EQ(Pixel(CPoint(25, 25)), 0xFFFF0000u);
  EXPECT_EQ(Pixel(CPoint(10, 25)), 0xFFF5F5F5u);

  Click(Inside(green));
  // The unchecked green button reports both the press and the click, and taking the check clears
  // red.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(52, CN_PRESSED), N(52, CN_CLICKED)}));
  EXPECT_EQ(red->GetCheck(), 0);
  red->SetColor(0x00FF00);
  EXPECT_EQ(Pixel(CPoint(25, 25)), 0xFF00FF00u) << "a new colour rebuilds the frames";
}

// --- switches ---

TEST_F(Buttons, SwitchReportsTheNewCheckAndShowsItsStrip) {
  auto* sw = Make<CSwitchButton>(L"CSwitchButton", 60, CRect(10, 10, 60, 30));
  // SetImage returns 1 once both strips load.
  ASSERT_EQ(sw->SetImage(L"on.png", L"off.png", 4), 1);
  const CPoint knob(11, 15);  // the frames are 10 high, centred in 20
  Click(Inside(sw));
  EXPECT_EQ(sw->GetCheck(), 1);
  // The checked strip is on.png with colours 4 to 7, so its hover frame 1 shows kFrame[5].
  EXPECT_EQ(Pixel(knob), kFrame[4 + 1]) << "hover frame of the checked strip";
  Click(Inside(sw));
  // CN_CLICKED carries the new check in lParam, 1 and then 0.
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(60, CN_CLICKED, 0, 1), N(60, CN_CLICKED, 0, 0)}));
  // The same hover frame taken from off.png, whose colours start at kFrame[0].
  EXPECT_EQ(Pixel(knob), kFrame[1]);
  // Pressed and released outside: no toggle.
  Down(Inside(sw));
  Move(kOutside);
  Up(kOutside);
  EXPECT_EQ(sw->GetCheck(), 0);
  EXPECT_EQ(sw->GetState(), 0);
  EXPECT_TRUE(TakeNotes().empty());
}

// --- icon buttons and their key tips ---

TEST_F(Buttons, IconButtonSelectsInItsGroupAndShowsItsKeyTipAboveItself) {
  auto* light = Make<CIconButton>(L"CIconButton", 71, CRect(20, 60, 64, 104), L"Light");
  auto* keys = Make<CIconButton>(L"CIconButton", 72, CRect(80, 60, 124, 104), L"Keys");
  auto* hidden = Make<CIconButton>(L"CIconButton", 73, CRect(140, 60, 184, 104), L"Macro");
  for (auto* b : {light, keys, hidden}) b->SetImage(L"strip4.png", 4);
  // Checked without group clearing, so that the click shows which siblings it affects.
  keys->SetControlCheck(1);
  hidden->SetControlCheck(1);
  hidden->SetVisible(0);
  light->SetTips(L"Lighting", L"Brightness", L"75%");
  light->SetShowTips(1);

  Move(Inside(light));
  CKeyboardTips* tips = light->GetTipsWindow();
  ASSERT_NE(tips, nullptr);
  EXPECT_TRUE(Port::IsWindowVisible(tips->GetSafeHwnd()));
  RECT tipRect{};
  Port::GetWindowRect(tips->GetSafeHwnd(), tipRect);
  // Anchor (centre, top + 10) on the screen; the tips sit at (x - 95, y - 100), 190 x 100.
  const CPoint anchor(kLeft + 42, kTop + 70);
  // The button spans 20..64, centre 42, with top 60, so the anchor is (142, 170) on screen and the
  // tips span (47, 70) to (237, 170).
  EXPECT_EQ(CRect(tipRect), CRect(anchor.x - 95, anchor.y - 100, anchor.x + 95, anchor.y));

  Down(Inside(light));
  Up(Inside(light));
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(71, CN_PRESSED), N(71, CN_CLICKED)}));
  EXPECT_EQ(light->IsSelected(), 1);
  EXPECT_EQ(keys->IsSelected(), 0);
  EXPECT_EQ(hidden->IsSelected(), 1) << "hidden icon buttons are left alone";
  // Selected but not checked shows frame 1, and checking it switches the frame to 3.
  EXPECT_EQ(Pixel(CPoint(21, 61)), kFrame[1]) << "a selected icon button shows frame 1";
  light->SetCheck(1);
  EXPECT_EQ(Pixel(CPoint(21, 61)), kFrame[3]) << "a checked one frame 3";

  Move(kOutside);
  EXPECT_FALSE(Port::IsWindowVisible(tips->GetSafeHwnd()));
  HWND tipsHwnd = tips->GetSafeHwnd();
  // Taken out of the paint manager's list before deletion, so the list holds no pointer to the
  // deleted button.
  Pm().GetControls().erase(std::find(Pm().GetControls().begin(), Pm().GetControls().end(), light));
  MControl::DeleteControl(light);
  EXPECT_FALSE(Port::IsWindow(tipsHwnd)) << "the tip window goes with its button";
}

// --- bubbles ---

TEST_F(Buttons, ImageButtonBubbleSitsBesideItsEdgeWhileHovered) {
  auto* right = Make<CImageButton>(L"CImageButton", 81, CRect(20, 20, 60, 50), L"Add a profile");
  auto* left = Make<CImageButton>(L"CImageButton", 82, CRect(200, 20, 240, 50), L"Delete");
  auto* none = Make<CImageButton>(L"CImageButton", 83, CRect(300, 20, 340, 50), L"No bubble");
  right->SetAlrBladderMode(AIRBLADDER_MODE_RIGHT);
  left->SetAlrBladderMode(AIRBLADDER_MODE_LEFT);
  // The buttons span rows 20..50, so the bubble's vertical middle must be at screen y 100 + 35.
  const int midY = kTop + 35;

  Move(Inside(right));
  ASSERT_TRUE(BubbleVisible());
  EXPECT_EQ(Pm().GetAirBladder()->GetText(), L"Add a profile");
  // The right edge 60 is screen x 160.
  EXPECT_EQ(BubbleRect().left, kLeft + 60) << "right of the right edge";
  EXPECT_EQ(BubbleRect().top + BubbleRect().Height() / 2, midY);
  Move(Inside(left));
  ASSERT_TRUE(BubbleVisible());
  EXPECT_EQ(BubbleRect().right, kLeft + 200) << "left of the left edge";
  Move(kOutside);
  EXPECT_FALSE(BubbleVisible()) << "hidden when the state leaves hover";
  // No bubble mode was set for this button, so hovering it shows nothing despite its text.
  Move(Inside(none));
  EXPECT_FALSE(BubbleVisible());
}

TEST_F(Buttons, HelpButtonsShowTheirTitleAndHideOnlyTheirOwnBubble) {
  auto* a = Make<CHelpButton>(L"CHelpButton", 91, CRect(20, 100, 40, 120), L"What the speed does");
  auto* b = Make<CHelpButton>(L"CHelpButton", 92, CRect(60, 100, 80, 120), L"What the colour does");
  Move(Inside(a));
  ASSERT_TRUE(BubbleVisible());
  // Mode 2 at (left, top + 25): the bubble ends at x and starts 27 above y.
  EXPECT_EQ(BubbleRect().right, kLeft + 20);
  // For a, x is 100 + 20 = 120 and y is 100 + 125 = 225, so the bubble's right is 120 and its top
  // is 198.
  EXPECT_EQ(BubbleRect().top, kTop + 125 - 27);
  Move(Inside(b));
  ASSERT_TRUE(BubbleVisible()) << "a's hide may not take b's bubble";
  EXPECT_EQ(Pm().GetAirBladder()->GetText(), L"What the colour does");
  Move(kOutside);
  EXPECT_FALSE(BubbleVisible());
}

// --- the timer button ---

class TimerButtons : public Buttons {
 protected:
  RecordingTimer* AddTimer(bool tick) {
    // Placed by hand with id 99, so the timer's reports can be told from any others.
    auto* t = new RecordingTimer(m_dlg.get(), 99, CRect(10, 10, 150, 40));
    t->SetManager(&Pm());
    Pm().GetControls().push_back(t);
    // Only a registered button ticks. Without registration it runs forever, as the last timer test
    // shows.
    if (tick) t->AddMTimer();
    m_dlg->SetMTimer(10);
    Pump();
    return t;
  }
  // Moves the toolkit's clock to `ms` after `start` in 10 ms steps, painting as it goes.
  void RunTo(uint64_t start, uint64_t ms) {
    // Does nothing if the clock is already past `start + ms`. Each 10 ms step is followed by a
    // pump, so ticks and paints interleave.
    while (Port::Clock::NowMs() < start + ms) {
      Port::Clock::Advance(10);
      Pump();
    }
  }
};

TEST_F(TimerButtons, CountsTenSecondsDownAndReportsOnceOnTheWindowThread) {
  RecordingTimer* t = AddTimer(true);
  t->texts.clear();
  const uint64_t start = Port::Clock::NowMs();
  // SetRun returns the running flag, here 1.
  EXPECT_EQ(t->SetRun(1), 1);
  RunTo(start, 12000);
  std::vector<std::wstring> shown;
  // Repeated texts collapse, so the expected list is Resend(10s) down to Resend(0s) and then plain
  // Resend: 12 texts.
  for (const auto& s : t->texts)
    if (shown.empty() || shown.back() != s) shown.push_back(s);
  std::vector<std::wstring> expected;
  for (int s = 10; s >= 0; --s) expected.push_back(L"Resend(" + std::to_wstring(s) + L"s)");
  expected.push_back(L"Resend");
  EXPECT_EQ(shown, expected);
  EXPECT_LE(t->texts.size(), 12000u / CTimerButton::kRedrawMs + 1) << "at most one picture per 800 ms";
  ASSERT_EQ(m_dlg->notes.size(), 1u);
  EXPECT_EQ(m_dlg->notes[0], N(99, CN_CLICKED));
  // The report is dispatched on the test thread, which owns the window, not from inside the clock.
  EXPECT_EQ(m_dlg->notes[0].thread, std::this_thread::get_id());
  EXPECT_EQ(t->IsRunning(), 0);
}

TEST_F(TimerButtons, AClickJustBeforeTheEndIsTheOnlyReport) {
  RecordingTimer* t = AddTimer(true);
  const uint64_t start = Port::Clock::NowMs();
  t->SetRun(1);
  RunTo(start, 9900);
  // At 9.9 s the click reports its press and click, and the countdown's end then adds no second
  // CN_CLICKED.
  Click(Inside(t));
  RunTo(start, 12000);
  EXPECT_EQ(TakeNotes(), (std::vector<Note>{N(99, CN_PRESSED), N(99, CN_CLICKED)}));
  EXPECT_EQ(t->IsRunning(), 0);
}

// The clock moves on another thread, so the ticks redraw and report while the window's
// thread paints and takes the pointer (for ThreadSanitizer's sake as much as for the count).
TEST_F(TimerButtons, TicksRaceNeitherPaintingNorInputAndReportOnce) {
  RecordingTimer* t = AddTimer(true);
  const uint64_t start = Port::Clock::NowMs();
  t->SetRun(1);
  std::atomic<bool> done{false};
  // 1200 steps of 10 ms move the clock 12 s. Meanwhile the main thread moves the pointer between
  // (20, 20) on the timer and (200, 20) off it, pumping each time.
  std::thread clock([&] {
    for (int i = 0; i < 1200; ++i) {
      Port::Clock::Advance(10);
      std::this_thread::yield();
    }
    done = true;
  });
  for (int i = 0; !done; ++i) {
    Port::Input::MouseMove(Hwnd(), i % 2 ? 20 : 200, 20);
    Pump();
  }
  clock.join();
  // Delivers anything posted by the last ticks before the notes are checked.
  Pump();
  EXPECT_GE(Port::Clock::NowMs(), start + 12000);
  EXPECT_EQ(TakeNotes(), std::vector<Note>{N(99, CN_CLICKED)});
  EXPECT_EQ(t->IsRunning(), 0);
}

TEST_F(TimerButtons, TicksOnlyWhenRegisteredAndStartsOnlyWhileEnabled) {
  RecordingTimer* t = AddTimer(false);
  const uint64_t start = Port::Clock::NowMs();
  t->SetRun(1);
  // Unregistered, the button shows no report after 11 s and is still running.
  RunTo(start, 11000);
  EXPECT_TRUE(TakeNotes().empty());
  EXPECT_EQ(t->IsRunning(), 1);
  // Stopped before disabling. SetRun(1) on the disabled button then returns the running flag, 0.
  t->SetRun(0);
  t->SetEnabled(0);
  EXPECT_EQ(t->SetRun(1), 0) << "disabled: the running flag, unchanged";
  EXPECT_EQ(t->IsRunning(), 0);
}

// --- reference pictures: every frame of every button, as its frame cache holds them ---

TEST_F(Buttons, ReferencePictures) {
  auto* push = Make<MButton>(L"MButton", 1, CRect(10, 10, 90, 40), L"Apply");
  auto* image = Make<CImageButton>(L"CImageButton", 2, CRect(100, 10, 130, 40));
  auto* text = Make<CTextButton>(L"CTextButton", 3, CRect(140, 10, 220, 40), L"Forgot?");
  auto* check = Make<CCheckButton>(L"CCheckButton", 4, CRect(10, 50, 110, 70), L"Autostart");
  auto* radio = Make<CRadioButton>(L"CRadioButton", 5, CRect(120, 50, 220, 70), L"Wave");
  auto* colour = Make<CColorButton>(L"CColorButton", 6, CRect(230, 50, 254, 74));
  auto* bordered = Make<CColorButton>(L"CColorButton", 7, CRect(260, 50, 284, 74));
  auto* sw = Make<CSwitchButton>(L"CSwitchButton", 8, CRect(10, 80, 50, 100));
  auto* icon = Make<CIconButton>(L"CIconButton", 9, CRect(60, 80, 120, 110), L"Keys");
  auto* timer = Make<CTimerButton>(L"CTimerButton", 10, CRect(130, 80, 230, 110), L"Resend");
  auto* help = Make<CHelpButton>(L"CHelpButton", 11, CRect(240, 80, 256, 96), L"?");
  push->SetImage(L"faces4.png", 4);
  image->SetImage(L"faces4.png", 4);
  check->SetImage(L"faces8.png", 8);
  radio->SetImage(L"faces8.png", 8);
  icon->SetImage(L"plates4.png", 4);
  timer->SetImage(L"faces4.png", 4);
  help->SetImage(L"round.png", 1);
  ASSERT_EQ(sw->SetImage(L"on.png", L"off.png", 4), 1);
  colour->SetColor(0x2090FF);
  bordered->SetColor(0x40C060);
  bordered->SetVisibleBorder(1);
  push->SetTextColor(0xFFFFFFFF);
  timer->SetTextColor(0xFFFFFFFF);
  timer->SetRun(1);
  text->SetAlignment(1);
  check->SetTextColor(0xFFC8C8C8);
  radio->SetTextColor(0xFFC8C8C8);
  // The pump and paint fill every control's cache surface before the comparisons.
  Pixel(CPoint(0, 0));  // paints every cache
  const struct {
    MControl* control;
    const char* name;
  } pictures[] = {{push, "button_push"},     {image, "button_image"},   {text, "button_text"},
                  {check, "button_check"},   {radio, "button_radio"},   {colour, "button_color"},
                  {bordered, "button_color_border"}, {sw, "button_switch"}, {icon, "button_icon"},
                  {timer, "button_timer"},   {help, "button_help"}};
  // Each control's cache is compared with the reference picture of its name.
  for (const auto& p : pictures) EXPECT_TRUE(MatchesGolden(p.control->GetCacheSurface(), p.name, 2)) << p.name;
}

}  // namespace
