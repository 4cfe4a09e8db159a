// Tasks for the UI thread, signalled through an eventfd.
#include "app/shell/UiTaskQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

UiTaskQueue::UiTaskQueue() : m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void UiTaskQueue::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_tasks.push_back(std::move(task));
  }
  const uint64_t one = 1;
  if (write(m_event.Get(), &one, sizeof one) < 0) {
    // The counter cannot overflow here; a failed signal still leaves the task queued.
  }
}

void UiTaskQueue::RunPending() {
  uint64_t count;
  if (read(m_event.Get(), &count, sizeof count) < 0) {
    // Nothing signalled; the list may still hold tasks posted meanwhile.
  }
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    tasks.swap(m_tasks);
  }
  for (auto& task : tasks) task();
}
