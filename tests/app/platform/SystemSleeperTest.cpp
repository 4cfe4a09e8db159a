// ctest-label: hid
// The real sleeper pauses at least as long as asked, also when signals interrupt it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>

#include "app/platform/SystemSleeper.h"

namespace {

std::atomic<int> g_alarms{0};
void OnAlarm(int) { ++g_alarms; }

TEST(SystemSleeperTest, SleepsAtLeastTheTimeAskedThroughInterruptions) {
  // A handler installed without SA_RESTART makes the sleep return EINTR at every tick.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = OnAlarm;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
  itimerval tick{{0, 2000}, {0, 2000}};
  ASSERT_EQ(setitimer(ITIMER_REAL, &tick, nullptr), 0);

  for (int ms : {0, 1, 30}) {
    const auto start = std::chrono::steady_clock::now();
    SystemSleeper::Instance().SleepMs(ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms)) << ms;
  }

  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  EXPECT_GT(g_alarms.load(), 0);
}

}  // namespace
