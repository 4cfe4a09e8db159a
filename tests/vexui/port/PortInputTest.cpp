// ctest-label: vexui-port
// The input translation shared by the backends: raw pointer, button, wheel, key, text and
// focus events in, window messages out (headless backend, manual clock).
#include <gtest/gtest.h>

#include "tests/support/PortRecorder.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Input.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;
using namespace VexUI::Port;
using Input::Button;

namespace {

// A 200 by 100 top window at screen (100, 100): expected screen points are client points plus 100.
class PortInput : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::RegisterClasses();
    PortRecorder::s_handler = nullptr;
    m_hwnd = PortRecorder::CreateTop(100, 100, 200, 100);
    Clock::Advance(10000);  // no double click with an earlier test's click
    PumpPending();
    PortRecorder::Clear();
  }
  void TearDown() override {
    PortRecorder::s_handler = nullptr;
    // Released in case a test ended while holding the capture.
    ReleaseCapture();
    DestroyWindow(m_hwnd);
    PumpPending();
    PortRecorder::Clear();
  }
  // Not pumped: callers queue several events and pump once.
  void Click(int x, int y, Button b = Button::Left) {
    Input::MouseButton(m_hwnd, b, true, x, y);
    Input::MouseButton(m_hwnd, b, false, x, y);
  }
  void KeyTap(UINT vk) {
    Input::Key(m_hwnd, vk, true);
    Input::Key(m_hwnd, vk, false);
  }
  HWND m_hwnd = nullptr;
};

// The first click is followed after delayMs by a second, offset by (dx, dy); `expected` is the
// message the second press must become.
struct SecondClick {
  const char* name;
  uint64_t delayMs;
  int dx, dy;
  Button button;
  bool classHasDoubleClicks;
  UINT expected;
};

TEST_F(PortInput, DoubleClicksNeedTimeBoxButtonAndClassStyle) {
  // Time limit: 500 ms still pairs and 501 does not. Box: an offset of 2 in each direction pairs
  // and 3 does not. A right double click has its own message, and a class without CS_DBLCLKS never
  // gets one.
  const SecondClick cases[] = {
      {"quick, same spot", 100, 0, 0, Button::Left, true, WM_LBUTTONDBLCLK},
      {"at the time limit", 500, 2, -2, Button::Left, true, WM_LBUTTONDBLCLK},
      {"too late", 501, 0, 0, Button::Left, true, WM_LBUTTONDOWN},
      {"outside the box", 100, 3, 0, Button::Left, true, WM_LBUTTONDOWN},
      {"right button", 100, 0, 0, Button::Right, true, WM_RBUTTONDBLCLK},
      {"class without CS_DBLCLKS", 100, 0, 0, Button::Left, false, WM_LBUTTONDOWN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A window per case, so each case can choose its class's double-click style.
    HWND h = PortRecorder::CreateTop(400, 400, 50, 50, c.classHasDoubleClicks);
    Input::MouseButton(h, c.button, true, 10, 10);
    Input::MouseButton(h, c.button, false, 10, 10);
    Clock::Advance(c.delayMs);
    Input::MouseButton(h, c.button, true, 10 + c.dx, 10 + c.dy);
    Input::MouseButton(h, c.button, false, 10 + c.dx, 10 + c.dy);
    PumpPending();
    auto presses = PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                                         WM_RBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].message, c.expected);
    DestroyWindow(h);
    // Pushes the clock well past the limit so the next case's first press starts a fresh pair.
    Clock::Advance(10000);
    PumpPending();
  }
}

TEST_F(PortInput, ThirdClickIsAPlainPress) {
  Click(10, 10);
  Clock::Advance(50);
  Click(10, 10);
  Clock::Advance(50);
  // The press after a double click, though quick and in the same spot, starts over as a plain
  // press.
  Click(10, 10);
  PumpPending();
  std::vector<UINT> ids;
  for (auto& m : PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})) ids.push_back(m.message);
  EXPECT_EQ(ids, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

// A backend whose thread was busy hands presses over late and together: they are timed by
// when they happened, and their messages carry that time.
TEST_F(PortInput, DoubleClicksAreTimedByWhenThePressesHappened) {
  const struct {
    const char* name;
    uint64_t apartMs;           // between the two presses
    uint64_t deliveredApartMs;  // between their arrival here
    UINT expected;
  } cases[] = {
      {"0.75 s apart, delivered together", 750, 0, WM_LBUTTONDOWN},
      {"0.3 s apart, delivered 1 s apart", 300, 1000, WM_LBUTTONDBLCLK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clock::Advance(10000);
    // The first press is stamped with a time before the clock is advanced, so it arrives late with
    // its own earlier time.
    const uint64_t first = Clock::NowMs();
    Clock::Advance(c.apartMs);
    // The last argument is the time the event happened; pairing uses it, not the arrival time.
    // Case one: 750 ms apart exceeds the limit, although both arrive at once. Case two: 300 ms
    // apart pairs, although 1 s passes between their arrivals.
    Input::MouseButton(m_hwnd, Button::Left, true, 10, 10, first);
    Input::MouseButton(m_hwnd, Button::Left, false, 10, 10, first + 20);
    Clock::Advance(c.deliveredApartMs);
    Input::MouseButton(m_hwnd, Button::Left, true, 10, 10, first + c.apartMs);
    Input::MouseButton(m_hwnd, Button::Left, false, 10, 10, first + c.apartMs + 20);
    std::vector<std::pair<UINT, DWORD>> presses;
    MSG msg;
    // Read straight from the queue instead of pumped, so each message's time can be checked.
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK)
        presses.emplace_back(msg.message, msg.time);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].first, c.expected);
    EXPECT_EQ(presses[0].second, static_cast<DWORD>(first));
    EXPECT_EQ(presses[1].second, static_cast<DWORD>(first + c.apartMs));
  }
}

TEST_F(PortInput, WheelCarriesSignedDeltaAndScreenPoint) {
  // Each notch is 120; a flipped wheel negates the sign, so -2 gives -240 and 1 flipped gives
  // -120.
  struct { int notches; bool flipped; int delta; } cases[] = {
      {1, false, 120}, {-2, false, -240}, {1, true, -120}};
  for (auto& c : cases) {
    Input::MouseWheel(m_hwnd, c.notches, c.flipped, 5, 6);
    PumpPending();
    auto w = PortRecorder::Filter({WM_MOUSEWHEEL});
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w[0].wParam), c.delta);
    // Client (5, 6) plus the window's origin at (100, 100) gives the screen point (105, 106).
    EXPECT_EQ(GET_X_LPARAM(w[0].lParam), 105);
    EXPECT_EQ(GET_Y_LPARAM(w[0].lParam), 106);
  }
}

TEST_F(PortInput, HoverAfterTheDelayAndLeaveWhenThePointerGoes) {
  Input::MouseMove(m_hwnd, 20, 20);
  PumpPending();
  TrackMouseEvent(m_hwnd, TME_HOVER | TME_LEAVE, kHoverTimeMs);
  // One millisecond short of the delay, no hover is reported yet.
  Clock::Advance(kHoverTimeMs - 1);
  PumpPending();
  EXPECT_TRUE(PortRecorder::Filter({WM_MOUSEHOVER}).empty());
  Clock::Advance(1);
  Clock::Advance(1000);
  PumpPending();
  // Exactly one hover is reported although the clock runs a second past the delay, and it carries
  // the client point of the last move.
  auto hover = PortRecorder::Filter({WM_MOUSEHOVER});
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(hover[0].lParam, MAKELPARAM(20, 20));
  Input::MouseLeave(m_hwnd);
  PumpPending();
  EXPECT_EQ(PortRecorder::Filter({WM_MOUSELEAVE}).size(), 1u);
  // Tracking asked for while the pointer is elsewhere reports the leave at once.
  TrackMouseEvent(m_hwnd, TME_LEAVE, HOVER_DEFAULT);
  PumpPending();
  EXPECT_EQ(PortRecorder::Filter({WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(PortInput, CapturedWindowGetsNegativeClientCoordinates) {
  HWND other = PortRecorder::CreateTop(400, 100, 50, 50);
  SetCapture(m_hwnd);
  // With the capture, a point outside the window still goes to it, with negative client
  // coordinates.
  Input::MouseMove(m_hwnd, -5, -7);
  PumpPending();
  Input::MouseMove(other, 10, 10);  // over another window, still ours
  PumpPending();
  auto moves = PortRecorder::Filter({WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].hwnd, m_hwnd);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -5);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -7);
  EXPECT_EQ(moves[1].hwnd, m_hwnd);
  // The other window's client point 10 is at screen 410, which is 310 in this window's client area
  // (origin at 100).
  EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), 310);
  ReleaseCapture();
  DestroyWindow(other);
}

TEST_F(PortInput, KeyStateIsThatOfTheMessageBeingHandled) {
  SetFocus(m_hwnd);
  std::vector<short> shiftSeen;
  PortRecorder::s_handler = [&](const RecordedMessage& m, LRESULT&) {
    if (m.message == WM_KEYDOWN && m.wParam == 'A') shiftSeen.push_back(GetKeyState(VK_SHIFT));
    return false;
  };
  // Everything arrives before the queue is read: the 'A' handler must still see Shift down.
  Input::Key(m_hwnd, VK_LSHIFT, true);
  Input::Key(m_hwnd, 'A', true);
  Input::Key(m_hwnd, VK_LSHIFT, false);
  Input::Key(m_hwnd, 'A', false);
  Input::Key(m_hwnd, 'A', true);
  Input::Key(m_hwnd, 'A', false);
  PumpPending();
  ASSERT_EQ(shiftSeen.size(), 2u);
  // The first 'A' sees Shift down (negative state); the second, queued after Shift's release, sees
  // it up.
  EXPECT_LT(shiftSeen[0], 0);
  EXPECT_GE(shiftSeen[1], 0);
  auto downs = PortRecorder::Filter({WM_KEYDOWN});
  ASSERT_EQ(downs.size(), 3u);
  // The downs are Shift and the two 'A's; the left-hand Shift comes out as the generic VK_SHIFT.
  EXPECT_EQ(downs[0].wParam, VK_SHIFT);  // the generic code, not VK_LSHIFT
  // The asynchronous state, taken after everything has been handled, reports Shift up.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT) & 0x8000, 1);
}

TEST_F(PortInput, CharactersFromTextAndFromControlKeys) {
  SetFocus(m_hwnd);
  KeyTap(VK_BACK);
  KeyTap(VK_RETURN);
  KeyTap(VK_ESCAPE);
  KeyTap(VK_TAB);
  Input::Key(m_hwnd, VK_LCONTROL, true);
  KeyTap('C');
  Input::Key(m_hwnd, VK_LCONTROL, false);
  // Control keys make characters of their own: Backspace 8, Enter 13, Escape 27, Tab 9, and Ctrl+C
  // 3.
  KeyTap('Q');  // a plain letter gives no character by itself: text input brings it
  // Two bytes of UTF-8 arrive as one WM_CHAR.
  Input::Text(m_hwnd, "\xC3\xA9");
  PumpPending();
  std::vector<WPARAM> chars;
  for (auto& m : PortRecorder::Filter({WM_CHAR})) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{8, 13, 27, 9, 3, 0xE9}));
  // Alt held turns key downs into WM_SYSKEYDOWN: one for Alt itself and one for X.
  Input::Key(m_hwnd, VK_LMENU, true);
  KeyTap('X');
  Input::Key(m_hwnd, VK_LMENU, false);
  PumpPending();
  auto sys = PortRecorder::Filter({WM_SYSKEYDOWN});
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_EQ(sys[1].wParam, 'X');
}

TEST_F(PortInput, PopupsTakeActivationAndLoseItToAPressElsewhere) {
  SetActiveWindow(m_hwnd);
  HWND popup = CreateWindowEx(0, L"PortRecorder", L"", WS_POPUP, 120, 120, 40, 40, m_hwnd,
                              nullptr, nullptr, nullptr);
  PortRecorder::Clear();
  // Showing the owned popup first deactivates the owner (wParam 0), then activates the popup
  // (wParam 1).
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup);
  auto nc = PortRecorder::Filter({WM_NCACTIVATE});
  ASSERT_EQ(nc.size(), 2u);
  EXPECT_EQ(nc[0].hwnd, m_hwnd);
  EXPECT_EQ(nc[0].wParam, 0u);
  EXPECT_EQ(nc[1].hwnd, popup);
  EXPECT_EQ(nc[1].wParam, 1u);
  // Keys go to the layer's focus window, the popup, although X focus stays on the owner.
  KeyTap('K');
  PumpPending();
  auto keys = PortRecorder::Filter({WM_KEYDOWN});
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].hwnd, popup);
  // X focus moving in and out of the owner keeps or ends the popup's activation.
  Input::FocusChanged(m_hwnd, true);
  EXPECT_EQ(GetActiveWindow(), popup);
  Input::FocusChanged(m_hwnd, false);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  nc = PortRecorder::Filter({WM_NCACTIVATE});
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(nc[0].hwnd, popup);
  EXPECT_EQ(nc[0].wParam, 0u);
  // A press on the owner activates it again.
  SetActiveWindow(popup);
  // Client (150, 90) is screen (250, 190), inside the owner and outside the popup at (120, 120) to
  // (160, 160).
  Click(150, 90);
  EXPECT_EQ(GetActiveWindow(), m_hwnd);
  DestroyWindow(popup);
}

TEST_F(PortInput, ChildWindowsTakeInputInTheirOwnCoordinatesAndTheKeyboardFocus) {
  // A native editor as a child window of its dialog.
  HWND child = CreateWindowEx(0, L"PortRecorder", L"", WS_CHILD | WS_VISIBLE, 50, 20, 60, 30,
                              m_hwnd, nullptr, nullptr, nullptr);
  PortRecorder::Clear();
  // Parent point (55, 25) falls in the child at (50, 20), at its client point (5, 5).
  Click(55, 25);
  SetFocus(child);
  KeyTap('Z');
  Input::Text(m_hwnd, "z");
  PumpPending();
  auto ms = PortRecorder::Filter({WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_SETFOCUS});
  // The four are the press, WM_SETFOCUS, the key down and the text's WM_CHAR; the key tap alone
  // gives no character.
  ASSERT_EQ(ms.size(), 4u);
  for (auto& m : ms) {
    EXPECT_EQ(m.hwnd, child);
    if (m.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(m.lParam, MAKELPARAM(5, 5));
    }
  }
  // Hidden, it no longer takes the pointer.
  ShowWindow(child, SW_HIDE);
  // A second apart, so this press is not paired with the earlier one as a double click.
  Clock::Advance(1000);
  Click(55, 25);
  PumpPending();
  auto press = PortRecorder::Filter({WM_LBUTTONDOWN});
  ASSERT_EQ(press.size(), 1u);
  EXPECT_EQ(press[0].hwnd, m_hwnd);
}

TEST_F(PortInput, CaptionMoveStartsOnlyPastTheDragThreshold) {
  // Each press is turned into a caption press at its screen point, which starts a window move.
  PortRecorder::s_handler = [](const RecordedMessage& m, LRESULT&) {
    if (m.message == WM_LBUTTONDOWN) {
      POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      ClientToScreen(m.hwnd, p);
      SendMessage(m.hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
    }
    return false;
  };
  // A plain click (with a small jitter) is not swallowed: its release arrives.
  Input::MouseButton(m_hwnd, Button::Left, true, 10, 10);
  PumpPending();
  // A jitter of (2, 1) stays under the drag threshold, so the release is still delivered and the
  // window does not move.
  Input::MouseMove(m_hwnd, 12, 11);
  Input::MouseButton(m_hwnd, Button::Left, false, 12, 11);
  PumpPending();
  EXPECT_EQ(PortRecorder::Filter({WM_LBUTTONUP}).size(), 1u);
  RECT r;
  GetWindowRect(m_hwnd, r);
  EXPECT_EQ(r.left, 100);
  // A drag moves the window with the pointer (no window manager here) and the release
  // belongs to the move.
  Clock::Advance(1000);
  Input::MouseButton(m_hwnd, Button::Left, true, 10, 10);
  PumpPending();
  // A drag of (20, 15) carries the window from (100, 100) to (120, 115).
  Input::MouseMove(m_hwnd, 30, 25);
  PumpPending();
  GetWindowRect(m_hwnd, r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 115);
  Input::MouseButton(m_hwnd, Button::Left, false, 10, 10);
  PumpPending();
  // The release ends the move and is not delivered as WM_LBUTTONUP.
  EXPECT_TRUE(PortRecorder::Filter({WM_LBUTTONUP}).empty());
}

}  // namespace
