// ctest-label: vexui-port
// Window registry, message queues, painting, timers and cross-thread messaging of the
// platform layer, on the headless backend with the manual clock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Input.h"
#include "vexui/port/TimerThread.h"

using namespace VexUI;
using namespace VexUI::Port;

namespace {

// Fixture giving each test a fresh top-level recorder window at (10, 20), 200 x 100, with the
// recorded log emptied, so a test's filters see only what its own steps caused.
class PortQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::RegisterClasses();
    // s_handler is static and outlives a test, so it is reset before creation; otherwise a handler
    // set by an earlier test would answer this window's messages.
    PortRecorder::s_handler = nullptr;
    m_hwnd = PortRecorder::CreateTop(10, 20, 200, 100);
    // Pumping before Clear keeps whatever creation queued out of the test's log.
    PumpPending();
    PortRecorder::Clear();
  }
  void TearDown() override {
    PortRecorder::s_handler = nullptr;
    // Tests that replace the fixture window store the new handle in m_hwnd, so this destroys
    // whichever window is live.
    DestroyWindow(m_hwnd);
    // Pump and clear after destruction so leftovers cannot reach the next test's log.
    PumpPending();
    PortRecorder::Clear();
  }
  HWND m_hwnd = nullptr;
};

// Reduces recorded messages to their ids in arrival order, so a sequence compares as one vector.
std::vector<UINT> Ids(const std::vector<RecordedMessage>& ms) {
  std::vector<UINT> out;
  for (auto& m : ms) out.push_back(m.message);
  return out;
}

TEST_F(PortQueue, CreationSendsItsMessagesBeforeReturning) {
  HWND h = CreateWindowEx(0, L"PortRecorder", L"x", WS_POPUP, 0, 0, 30, 40, nullptr, nullptr,
                          nullptr, nullptr);
  ASSERT_TRUE(h);
  // The filter keeps only these three ids, so this checks their relative order, not the absence of
  // other messages.
  auto ids = Ids(PortRecorder::Filter({WM_NCCREATE, WM_CREATE, WM_SIZE}));
  EXPECT_EQ(ids, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE}));
  EXPECT_EQ(GetWindowText(h), L"x");
  DestroyWindow(h);
  // An unregistered class name makes creation fail with a null handle.
  EXPECT_EQ(CreateWindowEx(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
}

TEST_F(PortQueue, StaleHandlesAndOwnedWindowsDieWithTheirOwner) {
  HWND owned = CreateWindowEx(0, L"PortRecorder", L"", WS_POPUP, 0, 0, 5, 5, m_hwnd, nullptr,
                              nullptr, nullptr);
  HWND child = CreateWindowEx(0, L"PortRecorder", L"", WS_CHILD | WS_VISIBLE, 1, 1, 5, 5,
                              m_hwnd, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetOwner(owned), m_hwnd);
  EXPECT_EQ(GetParent(child), m_hwnd);
  // Posted before the destruction so the test can check that it is discarded with the window.
  PostMessage(m_hwnd, WM_USER, 0, 0);
  PortRecorder::Clear();
  ASSERT_TRUE(DestroyWindow(m_hwnd));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(child));
  // Every window got WM_NCDESTROY; the message posted before the destruction is dropped.
  EXPECT_EQ(PortRecorder::Filter({WM_NCDESTROY}).size(), 3u);
  PumpPending();
  EXPECT_TRUE(PortRecorder::Filter({WM_USER}).empty());
  // The slot is reused by the next window under a new generation.
  HWND next = PortRecorder::CreateTop(0, 0, 5, 5);
  EXPECT_NE(next, m_hwnd);
  EXPECT_FALSE(IsWindow(m_hwnd));
  EXPECT_FALSE(PostMessage(m_hwnd, WM_USER, 0, 0));
  // Hands the live window to TearDown.
  m_hwnd = next;
}

TEST_F(PortQueue, OrderIsPostedThenQuitThenPaintThenTimer) {
  InvalidateRect(m_hwnd, nullptr, false);
  SetTimer(m_hwnd, 7, 10, nullptr);
  // Advancing exactly one period (10 ms) makes timer 7 due.
  Clock::Advance(10);
  PostMessage(m_hwnd, WM_USER + 1, 0, 0);
  PostMessage(m_hwnd, WM_USER + 2, 0, 0);
  // The exit code 3 travels in the WM_QUIT message's wParam.
  PostQuitMessage(3);
  MSG msg;
  std::vector<UINT> order;
  while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(msg.message);
    if (msg.message == WM_QUIT) {
      EXPECT_EQ(msg.wParam, 3u);
    }
    DispatchMessage(msg);  // WM_PAINT is validated by the default procedure
  }
  // Both posts come first, in post order, then WM_QUIT, then WM_PAINT, then WM_TIMER, which are
  // produced from the invalid region and the due timer.
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));
  KillTimer(m_hwnd, 7);
}

TEST_F(PortQueue, PaintRepeatsUntilValidatedAndWaitsForPostedMessages) {
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 70};
  InvalidateRect(m_hwnd, &a, false);
  InvalidateRect(m_hwnd, &b, false);
  RECT u;
  ASSERT_TRUE(GetUpdateRect(m_hwnd, u));
  // The update rectangle is the union: left and top are min(0, 50) = 0, right is max(10, 60) = 60,
  // bottom is max(10, 70) = 70.
  EXPECT_EQ(u, (RECT{0, 0, 60, 70}));
  // Returning true marks WM_PAINT handled, so the default procedure never validates and the region
  // stays invalid.
  PortRecorder::s_handler = [](const RecordedMessage& m, LRESULT& r) {
    r = 0;
    return m.message == WM_PAINT;  // handled without validating
  };
  MSG msg;
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(msg);
  // Undispatched invalidation produces WM_PAINT again on the next read.
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_PAINT);
  PostMessage(m_hwnd, WM_USER, 0, 0);
  // With the region still invalid, a newly posted message is returned before the next WM_PAINT.
  ASSERT_TRUE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ValidateRect(m_hwnd, nullptr);
  // Once the region is valid and nothing is posted, the queue is empty.
  EXPECT_FALSE(PeekMessage(msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PortQueue, TimersFireOnTheClockOnceEachAndCanBeReplaced) {
  SetTimer(m_hwnd, 1, 100, nullptr);
  Clock::Advance(99);
  // At 99 of 100 ms the timer is not due, so nothing is pumped.
  EXPECT_EQ(PumpPending(), 0);
  Clock::Advance(1);
  // Several periods pass before the queue is read: one WM_TIMER is pending, not three.
  Clock::Advance(200);
  PumpPending();
  auto ticks = PortRecorder::Filter({WM_TIMER});
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0].wParam, 1u);
  // Setting the same id again replaces the period and restarts the countdown.
  SetTimer(m_hwnd, 1, 1000, nullptr);
  // Halfway through the new 1000 ms period nothing fires; the remaining 500 ms reaches it.
  Clock::Advance(500);
  PumpPending();
  EXPECT_TRUE(PortRecorder::Filter({WM_TIMER}).empty());
  Clock::Advance(500);
  PumpPending();
  EXPECT_EQ(PortRecorder::Filter({WM_TIMER}).size(), 1u);
  // A timer killed after it fired delivers nothing.
  Clock::Advance(1000);
  // The tick due after this advance is still pending here; killing the timer removes it.
  KillTimer(m_hwnd, 1);
  PumpPending();
  EXPECT_TRUE(PortRecorder::Filter({WM_TIMER}).empty());
}

TEST_F(PortQueue, PeriodicCallbacksRunOnTheTimerThread) {
  std::atomic<int> ticks{0};
  std::atomic<bool> otherThread{true};
  auto me = std::this_thread::get_id();
  // The callback counts ticks and clears otherThread if it ever runs on the test thread.
  UINT id = TimerThread::Get().StartPeriodic(10, [&](UINT) {
    ++ticks;
    if (std::this_thread::get_id() == me) otherThread = false;
  });
  // With a 10 ms period, 35 ms covers ticks at 10, 20 and 30; 40 is not reached, hence 3.
  Clock::Advance(35);
  EXPECT_EQ(ticks.load(), 3);
  EXPECT_TRUE(otherThread.load());
  EXPECT_TRUE(TimerThread::Get().StopPeriodic(id));
  // After StopPeriodic, a further 100 ms adds no ticks.
  Clock::Advance(100);
  EXPECT_EQ(ticks.load(), 3);
}

TEST_F(PortQueue, SystemCloseRequestBecomesSentCloseAndDestroys) {
  Input::CloseRequest(m_hwnd);
  PumpPending();
  // The close request arrives as WM_SYSCOMMAND, becomes WM_CLOSE, and the default close handling
  // destroys the window.
  auto ids = Ids(PortRecorder::Filter({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(ids, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(m_hwnd));
}

TEST_F(PortQueue, SuperclassLookupFindsSystemClassesFirst) {
  WNDCLASS edit;
  ASSERT_TRUE(GetClassInfo(L"Edit", edit));
  ASSERT_TRUE(GetClassInfo(L"tooltips_class32", edit));
  // An application class of a system class's name does not hide the system one.
  WNDCLASS mine;
  mine.lpszClassName = L"Edit";
  mine.lpfnWndProc = DefWindowProc;
  // An application class registered under a system class's name.
  RegisterClass(mine);
  WNDCLASS found;
  ASSERT_TRUE(GetClassInfo(L"Edit", found));
  // Lookup still returns the system class's procedure, not the one registered above.
  EXPECT_NE(found.lpfnWndProc, &DefWindowProc);
  EXPECT_FALSE(GetClassInfo(L"NoSuchClass", found));
}

TEST_F(PortQueue, GeometryStylesAndProperties) {
  HWND child = CreateWindowEx(0, L"PortRecorder", L"", WS_CHILD | WS_VISIBLE, 5, 6, 20, 10,
                              m_hwnd, nullptr, nullptr, nullptr);
  POINT p{1, 2};
  ClientToScreen(child, p);
  // The test expects the top window's client origin at its window position, so client (1, 2) of
  // the child at (5, 6) maps to (10 + 5 + 1, 20 + 6 + 2) = (16, 28).
  EXPECT_EQ(p, (POINT{10 + 5 + 1, 20 + 6 + 2}));
  ScreenToClient(m_hwnd, p);
  // Back into the top window's client space: (16 - 10, 28 - 20) = (6, 8).
  EXPECT_EQ(p, (POINT{6, 8}));
  // (16, 27) lies inside the child's screen area (15..35, 26..36); (100, 100) is inside the top
  // window but outside the child.
  EXPECT_EQ(WindowFromPoint(POINT{16, 27}), child);
  EXPECT_EQ(WindowFromPoint(POINT{100, 100}), m_hwnd);
  SetProp(m_hwnd, L"Control", this);
  EXPECT_EQ(GetProp(m_hwnd, L"Control"), this);
  // RemoveProp returns the stored pointer and leaves the property unset.
  EXPECT_EQ(RemoveProp(m_hwnd, L"Control"), this);
  EXPECT_EQ(GetProp(m_hwnd, L"Control"), nullptr);
  // Cleared so the only WM_SIZE counted is the one from MoveWindow.
  PortRecorder::Clear();
  MoveWindow(m_hwnd, 50, 60, 300, 200, true);
  RECT r;
  GetWindowRect(m_hwnd, r);
  // The window rectangle is the new origin plus the size: (50 + 300, 60 + 200) = (350, 260).
  EXPECT_EQ(r, (RECT{50, 60, 350, 260}));
  auto sizes = PortRecorder::Filter({WM_SIZE});
  ASSERT_EQ(sizes.size(), 1u);
  // MAKELPARAM packs width 300 in the low word and height 200 in the high word.
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(300, 200));
  ShowWindow(m_hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(m_hwnd));
  ShowWindow(m_hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(m_hwnd));
  EXPECT_TRUE(IsWindowVisible(child));
  ShowWindow(m_hwnd, SW_HIDE);
  // Hiding the parent makes the child invisible even though the child keeps WS_VISIBLE.
  EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(PortQueue, HeadlessSavesPresentedFramesWhenAsked) {
  TempDir dir;
  // The variable is set only around Select, so this backend instance saves frames and the rest of
  // the process does not see it.
  setenv("VEXUI_SAVE_FRAMES", dir.Path().c_str(), 1);
  Backend::Select("headless");
  unsetenv("VEXUI_SAVE_FRAMES");
  HWND h = PortRecorder::CreateTop(0, 0, 8, 6);
  Surface* s = GetWindowSurface(h);
  ASSERT_TRUE(s);
  s->FillRect(RECT{0, 0, 8, 6}, 0xFF336699);
  PresentWindow(h, RECT{0, 0, 8, 6});
  Surface frame;
  ASSERT_TRUE(HeadlessBackend::Active()->CopyFrame(h, frame));
  // (7, 5) is the last pixel of the 8 x 6 fill, so the whole filled rectangle reached the frame.
  EXPECT_EQ(frame.GetPixel(7, 5), 0xFF336699u);
  // Frames are saved as numbered PNG files in the chosen folder.
  EXPECT_FALSE(ReadFileBytes(dir.Sub("frame-00000.png")).empty());
  DestroyWindow(h);
  // Reselects the backend with the variable unset, so later tests save no frames.
  Backend::Select("headless");
}

// --- cross-thread ---

TEST_F(PortQueue, PostsFromOtherThreadsArriveInOrder) {
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) PostMessage(m_hwnd, WM_USER, t, i);
    });
  for (auto& th : threads) th.join();
  PumpPending();
  // Last lParam seen per sender, indexed by wParam; starting at -1 makes the first expected value
  // 0. Only each sender's own order is checked; interleaving between senders is free.
  std::vector<LPARAM> last(3, -1);
  int count = 0;
  for (auto& m : PortRecorder::Filter({WM_USER})) {
    EXPECT_EQ(m.lParam, last[m.wParam] + 1);
    last[m.wParam] = m.lParam;
    ++count;
  }
  // Every post arrives: 3 senders x 500 = 1500.
  EXPECT_EQ(count, 3 * kPerThread);
}

TEST_F(PortQueue, SendFromAnotherThreadRunsOnTheOwnerThread) {
  auto owner = std::this_thread::get_id();
  PortRecorder::s_handler = [](const RecordedMessage& m, LRESULT& r) {
    if (m.message != WM_USER) return false;
    // wParam 21 gives the reply 42.
    r = static_cast<LRESULT>(m.wParam * 2);
    return true;
  };
  // -1 is a sentinel the handler never returns, so the loop below can tell when the send has
  // completed.
  std::atomic<LRESULT> result{-1};
  std::thread sender([&] { result = SendMessage(m_hwnd, WM_USER, 21, 0); });
  while (result.load() == -1) {
    // The send is delivered only while the owner thread pumps; without this loop the sender would
    // block forever.
    PumpPending();
    std::this_thread::yield();
  }
  sender.join();
  EXPECT_EQ(result.load(), 42);
  auto sent = PortRecorder::Filter({WM_USER});
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].thread, owner);
}

TEST_F(PortQueue, ThreadBlockedInSendStillAnswersSendsToIt) {
  // The worker owns a window and, while handling our send, sends back to us.
  std::atomic<HWND> workerWindow{nullptr};
  std::atomic<bool> stop{false};
  HWND mine = m_hwnd;
  // The handler runs on both threads: WM_USER + 5 on the worker, WM_USER + 6 on this thread.
  PortRecorder::s_handler = [mine](const RecordedMessage& m, LRESULT& r) {
    if (m.message == WM_USER + 5) {  // on the worker: ask the UI thread
      // While this thread is blocked in the send below, the worker sends back to it; the reply 10
      // plus 1 gives the expected 11.
      r = SendMessage(mine, WM_USER + 6, 0, 0) + 1;
      return true;
    }
    if (m.message == WM_USER + 6) {
      r = 10;
      return true;
    }
    return false;
  };
  std::thread worker([&] {
    // Created on the worker, so the worker owns the window and handles sends to it.
    workerWindow = CreateWindowEx(0, L"PortRecorder", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
    MSG msg;
    while (!stop) {
      while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(msg);
      std::this_thread::yield();
    }
    DestroyWindow(workerWindow);
  });
  while (!workerWindow.load()) std::this_thread::yield();
  EXPECT_EQ(SendMessage(workerWindow, WM_USER + 5, 0, 0), 11);
  stop = true;
  worker.join();
}

TEST_F(PortQueue, SendQueuedBeforeDestructionCompletesWithZero) {
  std::atomic<LRESULT> result{-1};
  std::atomic<bool> started{false};
  std::thread sender([&] {
    started = true;
    result = SendMessage(m_hwnd, WM_USER, 0, 0);
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the send be queued
  DestroyWindow(m_hwnd);  // never pumped: the send must not hang
  sender.join();
  // A send cut short by the destruction returns 0.
  EXPECT_EQ(result.load(), 0);
}

TEST_F(PortQueue, InvalidateAndEnableFromAnotherThread) {
  std::thread other([&] {
    RECT r{1, 2, 3, 4};
    InvalidateRect(m_hwnd, &r, false);
    EnableWindow(m_hwnd, false);
  });
  other.join();
  // The enabled state changes at once, before any pumping.
  EXPECT_FALSE(IsWindowEnabled(m_hwnd));
  PumpPending();
  auto ms = PortRecorder::Filter({WM_PAINT, WM_ENABLE});
  ASSERT_EQ(ms.size(), 2u);
  EXPECT_EQ(ms[0].message, WM_ENABLE);  // a sent notification comes before any paint
  EXPECT_EQ(ms[0].wParam, 0u);
  EXPECT_EQ(ms[1].message, WM_PAINT);
  // A disabled window gets no input.
  Input::MouseButton(m_hwnd, Input::Button::Left, true, 5, 5);
  Input::MouseButton(m_hwnd, Input::Button::Left, false, 5, 5);
  PumpPending();
  EXPECT_TRUE(PortRecorder::Filter({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  // Restores the enabled state.
  EnableWindow(m_hwnd, true);
}

}  // namespace
