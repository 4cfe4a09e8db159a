// UiTaskQueue: work that other threads hand to the UI thread while no window's message
// queue exists yet. The UI thread polls Fd() and runs what is pending, in order.
//
// Threads: Post from any thread; RunPending on the UI thread. m_lock guards the list.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "app/platform/UnixFile.h"

class UiTaskQueue {
 public:
  UiTaskQueue();
  void Post(std::function<void()> task);
  // Readable while tasks are pending.
  int Fd() const { return m_event.Get(); }
  void RunPending();

 private:
  UniqueFd m_event;
  std::mutex m_lock;
  std::vector<std::function<void()>> m_tasks;  // guarded by m_lock
};
