// ProfilePageLoads: job 5's page loads. The device worker hands the loads (the macro list,
// then the profile list, then the filter's assignments) to the UI thread, which owns the
// pages, and waits until they have run, so that a job queued behind job 5 reads the rows
// they wrote (the default profiles of a new database, the active profile). The wait ends
// early when the worker is told to stop; loads that have not started by then are dropped.
//
// Threads: RunFromWorker on the device worker; the posted task runs on the UI thread;
// Cancel from any thread. Each run's state is shared between the two and guarded by its own
// mutex.
#pragma once

#include <functional>
#include <memory>

class ProfilePageLoads {
 public:
  // Hands a task to the UI thread (a posted message in the program).
  using Post = std::function<void(std::function<void()> task)>;

  ProfilePageLoads(Post post, std::function<void()> loadMacroList, std::function<void()> loadProfileList,
                   std::function<void()> applyKeyAssignments);
  ~ProfilePageLoads();

  // Posts the loads and waits for them. True when they ran; false when the wait was
  // cancelled first.
  bool RunFromWorker();
  // Ends the current and every later wait: the worker is stopping.
  void Cancel();

 private:
  struct Shared;
  Post m_post;
  std::function<void()> m_loadMacroList;
  std::function<void()> m_loadProfileList;
  std::function<void()> m_apply;
  std::shared_ptr<Shared> m_shared;
};
