// Job 5's page loads on the UI thread.
#include "app/keys/ProfilePageLoads.h"

#include <condition_variable>
#include <mutex>

// Shared with every posted task, so a task that runs after the object is gone finds the
// cancelled flag rather than freed memory.
struct ProfilePageLoads::Shared {
  std::mutex lock;
  std::condition_variable changed;
  bool cancelled = false;  // guarded by lock
  unsigned finished = 0;   // guarded by lock: runs completed on the UI thread
};

ProfilePageLoads::ProfilePageLoads(Post post, std::function<void()> loadMacroList,
                                   std::function<void()> loadProfileList, std::function<void()> applyKeyAssignments)
    : m_post(std::move(post)),
      m_loadMacroList(std::move(loadMacroList)),
      m_loadProfileList(std::move(loadProfileList)),
      m_apply(std::move(applyKeyAssignments)),
      m_shared(std::make_shared<Shared>()) {}

ProfilePageLoads::~ProfilePageLoads() { Cancel(); }

bool ProfilePageLoads::RunFromWorker() {
  const std::shared_ptr<Shared> shared = m_shared;
  unsigned target = 0;
  {
    std::lock_guard<std::mutex> lock(shared->lock);
    if (shared->cancelled) return false;
    target = shared->finished + 1;
  }
  // The task holds copies of the loads: it may run after this object is gone, and then
  // sees the cancelled flag instead.
  m_post([shared, macros = m_loadMacroList, profiles = m_loadProfileList, apply = m_apply] {
    {
      std::lock_guard<std::mutex> lock(shared->lock);
      if (shared->cancelled) return;
    }
    if (macros) macros();
    if (profiles) profiles();
    if (apply) apply();
    {
      std::lock_guard<std::mutex> lock(shared->lock);
      ++shared->finished;
    }
    shared->changed.notify_all();
  });
  std::unique_lock<std::mutex> lock(shared->lock);
  shared->changed.wait(lock, [&] { return shared->cancelled || shared->finished >= target; });
  return shared->finished >= target;
}

void ProfilePageLoads::Cancel() {
  {
    std::lock_guard<std::mutex> lock(m_shared->lock);
    m_shared->cancelled = true;
  }
  m_shared->changed.notify_all();
}
