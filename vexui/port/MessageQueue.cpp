// Per-thread message queues: ordering, cross-thread sends and waiting.
#include "vexui/port/MessageQueue.h"

#include <algorithm>

#include "vexui/port/Backend.h"
#include "vexui/port/Messages.h"

namespace VexUI::Port {

namespace {
// A shared pointer, so the queue outlives its thread for as long as a SentMessage still names it
// as sender.
thread_local std::shared_ptr<MessageQueue> t_queue;
}

std::shared_ptr<MessageQueue> MessageQueue::ForThisThread() {
  // Made with new because the constructor is private.
  if (!t_queue) t_queue.reset(new MessageQueue(std::this_thread::get_id()));
  return t_queue;
}

// Unlike ForThisThread, this never creates a queue.
MessageQueue* MessageQueue::CurrentOrNull() { return t_queue.get(); }

void MessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard lock(m_mutex);
    m_posted.push_back(msg);
  }
  Wake();
}

// Merges only with the last posted message. For [move A, key] a new move A is appended; for [key,
// move A] it replaces that last move.
void MessageQueue::PostMouseMove(const MSG& msg) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_posted.empty() && m_posted.back().message == msg.message &&
        m_posted.back().hwnd == msg.hwnd)
      m_posted.back() = msg;
    else
      m_posted.push_back(msg);
  }
  Wake();
}

void MessageQueue::QueueSent(const std::shared_ptr<SentMessage>& sent) {
  {
    std::lock_guard lock(m_mutex);
    m_sent.push_back(sent);
  }
  Wake();
}

// One entry per window, so repeated marks neither add an entry nor wake the thread.
void MessageQueue::MarkPaint(HWND hwnd) {
  {
    std::lock_guard lock(m_mutex);
    if (std::find(m_paint.begin(), m_paint.end(), hwnd) != m_paint.end()) return;
    m_paint.push_back(hwnd);
  }
  Wake();
}

// Due timers are kept without duplicates, so a timer that fell due several times before being
// retrieved gives one WM_TIMER.
void MessageQueue::MarkTimer(HWND hwnd, uintptr_t id) {
  {
    std::lock_guard lock(m_mutex);
    auto key = std::make_pair(hwnd, id);
    if (std::find(m_timers.begin(), m_timers.end(), key) != m_timers.end()) return;
    m_timers.push_back(key);
  }
  Wake();
}

void MessageQueue::RemoveTimer(HWND hwnd, uintptr_t id) {
  std::lock_guard lock(m_mutex);
  std::erase(m_timers, std::make_pair(hwnd, id));
}

void MessageQueue::PostQuit(int code) {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
    m_quitCode = code;
  }
  Wake();
}

// Result and flag are written under this sender queue's lock, which IsDone and WaitForSendOrSent
// also take. The wake releases the sender's wait.
void MessageQueue::CompleteSend(const std::shared_ptr<SentMessage>& sent, LRESULT result) {
  {
    std::lock_guard lock(m_mutex);
    sent->result = result;
    sent->done = true;
  }
  Wake();
}

void MessageQueue::ForgetWindow(HWND hwnd) {
  std::vector<std::shared_ptr<SentMessage>> orphans;
  {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase(m_paint, hwnd);
    std::erase_if(m_timers, [&](const auto& t) { return t.first == hwnd; });
    for (auto it = m_sent.begin(); it != m_sent.end();) {
      if ((*it)->hwnd == hwnd) {
        orphans.push_back(*it);
        it = m_sent.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Completed after this queue's lock is released, because CompleteSend takes the sender queue's
  // lock.
  for (auto& s : orphans)
    if (s->sender) s->sender->CompleteSend(s, 0);
}

// The counter lets a condition-variable waiter tell a real wake from a spurious one. When the
// owner thread blocks in the backend instead, the backend is woken.
void MessageQueue::Wake() {
  bool backendWait;
  {
    std::lock_guard lock(m_mutex);
    ++m_wakeSeq;
    backendWait = m_waitingInBackend;
  }
  m_cv.notify_all();
  if (backendWait) Backend::Get().Wake();
}

// Caller holds m_mutex.
bool MessageQueue::HasWorkLocked() const {
  return !m_posted.empty() || !m_sent.empty() || !m_paint.empty() || !m_timers.empty() ||
         m_quit;
}

void MessageQueue::Wait() {
  std::unique_lock lock(m_mutex);
  if (HasWorkLocked()) return;
  // Read under the lock that also checked for work, so a Wake between that check and the wait
  // still changes the counter and ends the wait.
  uint64_t seq = m_wakeSeq;
  Backend& backend = Backend::Get();
  // When the backend waits on this thread, the thread blocks in the backend's event wait instead.
  // The flag is set before unlocking so Wake knows to wake the backend.
  if (backend.WaitsOnThread(m_thread)) {
    m_waitingInBackend = true;
    lock.unlock();
    backend.WaitEvents();
    lock.lock();
    m_waitingInBackend = false;
    return;
  }
  m_cv.wait(lock, [&] { return m_wakeSeq != seq; });
}

// Order is posted and input messages, then quit, then paint, then timers. A range of 0 to 0 takes
// every message id.
bool MessageQueue::Take(MSG& msg, HWND filter, UINT first, UINT last, bool remove,
                        const std::function<bool(HWND)>& matches) {
  auto inRange = [&](UINT m) { return (first == 0 && last == 0) || (m >= first && m <= last); };
  auto windowOk = [&](HWND h) { return filter == nullptr || matches(h); };
  std::lock_guard lock(m_mutex);
  for (auto it = m_posted.begin(); it != m_posted.end(); ++it) {
    if (!inRange(it->message) || (it->hwnd && !windowOk(it->hwnd))) continue;
    // Thread messages are never returned under a window filter.
    if (filter && !it->hwnd) continue;
    msg = *it;
    if (remove) m_posted.erase(it);
    return true;
  }
  // Quit is only reported without a window filter, and stays set when it is not removed.
  if (m_quit && filter == nullptr && inRange(WM_QUIT)) {
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(m_quitCode);
    if (remove) m_quit = false;
    return true;
  }
  if (inRange(WM_PAINT)) {
    for (HWND h : m_paint) {
      if (!windowOk(h)) continue;
      msg = MSG{};
      msg.hwnd = h;
      msg.message = WM_PAINT;
      return true;  // stays until the window's update region is validated
    }
  }
  if (inRange(WM_TIMER)) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
      if (!windowOk(it->first)) continue;
      msg = MSG{};
      msg.hwnd = it->first;
      msg.message = WM_TIMER;
      msg.wParam = it->second;
      if (remove) m_timers.erase(it);
      return true;
    }
  }
  return false;
}

void MessageQueue::RemovePaint(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  std::erase(m_paint, hwnd);
}

// Oldest first.
std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
  std::lock_guard lock(m_mutex);
  if (m_sent.empty()) return nullptr;
  auto s = m_sent.front();
  m_sent.pop_front();
  return s;
}

bool MessageQueue::IsDone(const std::shared_ptr<SentMessage>& sent, LRESULT& result) {
  std::lock_guard lock(m_mutex);
  result = sent->result;
  return sent->done;
}

void MessageQueue::WaitForSendOrSent(const std::shared_ptr<SentMessage>& sent) {
  std::unique_lock lock(m_mutex);
  // Also returns when another thread sent this thread a message, so a blocked SendMessage can run
  // it and avoid a cross-send deadlock.
  m_cv.wait(lock, [&] { return sent->done || !m_sent.empty(); });
}

void MessageQueue::PostFront(const MSG& msg) {
  {
    std::lock_guard lock(m_mutex);
    m_posted.push_front(msg);
  }
  Wake();
}

}  // namespace VexUI::Port
