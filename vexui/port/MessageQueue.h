// The message queue of one thread: posted and input messages in order, messages sent from
// other threads, the quit request, the windows that need painting and the timers that fell
// due. Internal to the platform layer; the public surface is in Window.h.
//
// Threads: Post, QueueSent, MarkPaint, MarkTimer and Wake may be called from any thread;
// everything else runs on the owning thread. `m_mutex` guards every member marked so.
// Lock order: the registry lock may be held when this queue's lock is taken, never the
// reverse.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

class MessageQueue;

// A message sent from another thread. `result` and `done` are guarded by the sender's
// queue lock; the rest is fixed at creation.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::shared_ptr<MessageQueue> sender;  // null for a notification nobody waits for
  LRESULT result = 0;
  bool done = false;
};

class MessageQueue {
 public:
  // The calling thread's queue, created on first use.
  static std::shared_ptr<MessageQueue> ForThisThread();
  // Null when the calling thread never used the toolkit.
  static MessageQueue* CurrentOrNull();

  std::thread::id GetThreadId() const { return m_thread; }

  void Post(const MSG& msg);
  // Posts a mouse move, replacing a move for the same window still waiting at the end of
  // the queue, as the pointer only needs its latest position.
  void PostMouseMove(const MSG& msg);
  void QueueSent(const std::shared_ptr<SentMessage>& sent);
  void MarkPaint(HWND hwnd);
  void MarkTimer(HWND hwnd, uintptr_t id);
  void RemoveTimer(HWND hwnd, uintptr_t id);
  void PostQuit(int code);
  // Completes a send from this queue's thread (called by the target thread).
  void CompleteSend(const std::shared_ptr<SentMessage>& sent, LRESULT result);
  // Forgets every posted message, paint and timer of a destroyed window and completes the
  // sends waiting for it with 0.
  void ForgetWindow(HWND hwnd);
  void Wake();

  // Owner thread: the next message sent from another thread, or null.
  std::shared_ptr<SentMessage> TakeSent();
  // Owner thread: the next message in the order posted/input, quit, paint, timer; false
  // when nothing is available. With a `filter` window, only messages whose window
  // `matches` accepts. WM_PAINT is not removed: it comes back until the window's update
  // region is validated (RemovePaint).
  bool Take(MSG& msg, HWND filter, UINT first, UINT last, bool remove,
            const std::function<bool(HWND)>& matches);
  void RemovePaint(HWND hwnd);
  // Owner thread: blocks until something may have arrived.
  void Wait();
  // True once a send made by this queue's thread has completed; `result` gets its result.
  bool IsDone(const std::shared_ptr<SentMessage>& sent, LRESULT& result);
  // Owner thread: blocks until the send completed or another thread sent this thread a
  // message (which the caller then handles).
  void WaitForSendOrSent(const std::shared_ptr<SentMessage>& sent);
  // Puts a message before every other posted one (characters made from a key).
  void PostFront(const MSG& msg);

  // The key state as of the message being handled (owner thread only).
  uint8_t m_keyState[256] = {};

 private:
  explicit MessageQueue(std::thread::id thread) : m_thread(thread) {}
  bool HasWorkLocked() const;

  const std::thread::id m_thread;
  mutable std::mutex m_mutex;
  std::condition_variable m_cv;
  uint64_t m_wakeSeq = 0;                              // m_mutex
  std::deque<MSG> m_posted;                            // m_mutex
  std::deque<std::shared_ptr<SentMessage>> m_sent;     // m_mutex
  std::vector<HWND> m_paint;                           // m_mutex
  std::vector<std::pair<HWND, uintptr_t>> m_timers;   // m_mutex
  bool m_quit = false;                                 // m_mutex
  bool m_waitingInBackend = false;                     // m_mutex
  int m_quitCode = 0;                                  // m_mutex
};

}  // namespace VexUI::Port
