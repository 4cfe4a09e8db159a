// FilterCore: the key filter's logic, free of any device or socket. It holds the table of
// intercepted keys of the connected program, routes each key of a grabbed keyboard at press
// time (to the program or through to the system), queues the program's key events until a
// wait takes them, answers the socket protocol's frames and keeps the session rules. The
// daemon feeds it from evdev and its socket; the program's simulated filter feeds it from a
// FIFO and socket pairs. Everything it does goes out through IFilterOutput.
//
// Rules:
// - Routing is decided when a key goes down; its repeats and its release go the same way,
//   even if the table changed in between. Repeats of intercepted keys are dropped.
// - The queue holds at most kQueueLimit presses; a press that does not fit is dropped with
//   its release, but the release of a queued press is never dropped. When the queue is full
//   and no wait has come for kHungMs, the program is taken to be hung: interception is
//   suspended (keys pass through) until its next wait.
// - A new wait cancels the open one; a wait finds a queued event at once.
// - One session (one process) at a time, with at most kMaxConnections connections; another
//   process, a connection over the cap, or a peer that may not connect, is closed at once. When the session's last connection closes, its table goes and the
//   virtual device's keys are released. While the session is inactive (its user switched
//   away) nothing is intercepted and held virtual keys are released; its table takes effect
//   again when it is active.
// - A malformed frame closes its connection.
//
// Does not provide: devices, sockets or the question who may connect; the caller answers it.
//
// Threads: none of its own; the caller serialises every call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sys/types.h>

namespace Inputd {

class IFilterOutput {
 public:
  virtual ~IFilterOutput() = default;
  // A key of grabbed keyboard `device` that is not intercepted, by its device key code:
  // value 0 up, 1 down, 2 repeat.
  virtual void PassThrough(int device, int code, int value) = 0;
  // One frame to a connection.
  virtual void Send(int connection, const uint8_t* frame, size_t size) = 0;
  // The connection is to be closed; the core has forgotten it already.
  virtual void Close(int connection) = 0;
  // Every report of the virtual device to zero (the session ended or went inactive).
  virtual void ReleaseVirtualKeys() = 0;
  // Interception was suspended because the program stopped taking key events, or resumed
  // when it waited again. Only worth a log line, so doing nothing is a valid answer.
  virtual void InterceptionSuspended(bool /*suspended*/) {}
};

class FilterCore {
 public:
  static constexpr size_t kQueueLimit = 256;
  // The program opens three connections; one spare covers a reconnect that overlaps.
  static constexpr size_t kMaxConnections = 4;
  // How long a full queue may go without a wait before the program counts as hung.
  static constexpr int64_t kHungMs = 2000;
  // Milliseconds of a monotonic clock.
  using Clock = std::function<int64_t()>;

  explicit FilterCore(IFilterOutput& output);

  // Tests move time themselves.
  void SetClock(Clock clock) { m_clock = std::move(clock); }

  // A new connection of process `pid`; `allowed` says whether its user may use the filter
  // (root, or the user of the active local session). False (and closed) when refused.
  bool Connect(int connection, pid_t pid, bool allowed);
  void Disconnect(int connection);
  // Ends the session from outside (another user took the seat): its connections are closed,
  // its table goes and the virtual device's keys are released.
  void EndSession();
  void Frame(int connection, const uint8_t* data, size_t size);
  // Key `code` of grabbed keyboard `device` (the device's own key code, which identifies the
  // key until its release) with its keyboard-page usage (0 when it has none, which is never
  // intercepted): value 0 up, 1 down, 2 repeat.
  void Key(int device, int code, int usage, int value);
  // A grabbed keyboard went away: its held keys are released where they were routed.
  void DeviceRemoved(int device);
  void SetSessionActive(bool active);

  bool Intercepts(int usage) const {
    return m_active && !m_suspended && usage != 0 && m_table.count(usage) > 0;
  }
  // False while the session's user is switched away: its packets are dropped then.
  bool SessionActive() const { return m_active; }
  const std::set<int>& Table() const { return m_table; }
  bool HasSession() const { return !m_connections.empty(); }
  pid_t SessionPid() const { return m_pid; }
  // True while interception is suspended because the program stopped waiting.
  bool Suspended() const { return m_suspended; }
  size_t QueuedEvents() const { return m_queue.size(); }
  bool WaitOpen() const { return m_waiting >= 0; }

 private:
  struct Event {
    uint16_t usage;
    bool pressed;
  };
  void Reject(int connection);
  void ClearSession();
  // A press for the program found the queue full: true when the program has not waited for
  // so long that interception is suspended now.
  bool SuspendIfHung();
  void Deliver();
  void Queue(int usage, bool pressed);
  void Reply(int connection, uint32_t code, uint32_t status, const uint8_t* payload, size_t length);

  IFilterOutput& m_out;
  std::set<int> m_connections;
  pid_t m_pid = 0;
  bool m_active = true;
  std::set<int> m_table;
  int m_waiting = -1;  // the connection whose wait is open
  Clock m_clock;
  int64_t m_lastWaitMs = 0;  // when the session started or last waited
  bool m_suspended = false;
  std::deque<Event> m_queue;
  size_t m_queuedPresses = 0;
  struct Route {
    int usage;
    bool intercepted;  // its press went to the program
  };
  // Per device: the keys that are down, by key code.
  std::map<int, std::map<int, Route>> m_routes;
  // Keys whose press the program got (by usage), so their release is never dropped.
  std::multiset<int> m_delivered;
};

}  // namespace Inputd
