// ctest-label: keys
// Job 5's page loads: they run on the UI thread in order while the worker waits, so what
// they wrote is there when the worker goes on; a stop ends the wait and drops loads that
// have not started.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/keys/ProfilePageLoads.h"

namespace {

// A UI thread that runs posted tasks in order until told to end.
class UiThread {
 public:
  UiThread() : m_thread([this] { Run(); }) {}
  ~UiThread() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  void Post(std::function<void()> task) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_tasks.push_back(std::move(task));
    }
    m_changed.notify_all();
  }
  std::thread::id Id() const { return m_thread.get_id(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_changed.wait(lock, [this] { return m_ending || !m_tasks.empty(); });
      if (m_tasks.empty()) return;
      auto task = std::move(m_tasks.front());
      m_tasks.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_tasks;
  bool m_ending = false;
  std::thread m_thread;
};

TEST(ProfilePageLoadsTest, LoadsRunOnTheUiThreadInOrderBeforeTheWorkerGoesOn) {
  UiThread ui;
  std::mutex lock;
  std::vector<std::string> calls;  // guarded by lock
  bool allOnUi = true;             // guarded by lock
  auto record = [&](const char* name) {
    return [&, name] {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // slower than the worker
      std::lock_guard<std::mutex> guard(lock);
      calls.push_back(name);
      allOnUi &= std::this_thread::get_id() == ui.Id();
    };
  };
  ProfilePageLoads loads([&](std::function<void()> task) { ui.Post(std::move(task)); }, record("macros"),
                         record("profiles"), record("apply"));
  std::thread worker([&] {
    EXPECT_TRUE(loads.RunFromWorker());
    // The next job sees everything the loads did.
    std::lock_guard<std::mutex> guard(lock);
    calls.push_back("next job");
  });
  worker.join();
  EXPECT_EQ(calls, (std::vector<std::string>{"macros", "profiles", "apply", "next job"}));
  EXPECT_TRUE(allOnUi);
}

TEST(ProfilePageLoadsTest, AStopEndsTheWaitAndDropsLoadsNotStarted) {
  std::vector<std::function<void()>> posted;  // a UI thread that is busy elsewhere
  std::mutex lock;
  std::atomic<int> ran{0};
  ProfilePageLoads loads(
      [&](std::function<void()> task) {
        std::lock_guard<std::mutex> guard(lock);
        posted.push_back(std::move(task));
      },
      [&] { ++ran; }, [&] { ++ran; }, [&] { ++ran; });
  std::atomic<bool> returned{false};
  bool result = true;
  std::thread worker([&] {
    result = loads.RunFromWorker();
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned);
  loads.Cancel();
  worker.join();
  EXPECT_FALSE(result);
  // The UI thread gets to the task late: nothing runs, and later waits end at once.
  for (auto& task : posted) task();
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(loads.RunFromWorker());
}

}  // namespace
