// SimulatedFilter: the key filter of keymora-inputd inside the process, speaking the same
// socket protocol over socket pairs, so the program's filter client runs unchanged without
// the daemon (KEYMORA_SIMULATE) and tests drive it with key presses.
//
// Provides: the table of intercepted keys (entries of usage page 7), routing decided at
// press time (a release goes the way its press went), waits answered by one event or
// cancelled by a newer wait, a bounded queue that never drops the release of a delivered
// press, key lines from a FIFO (KEYMORA_SIMULATE_KEYS: "down 04", "up 04", hexadecimal),
// "filter" lines in the traffic log. Keys that are not intercepted pass through untouched
// (only logged). Malformed frames close their connection.
// Does not provide: sessions of several processes, peer credentials (one process here).
//
// Threads: one server thread of its own; the public members may be called from any thread.
// m_lock guards all state. Lock order: m_lock, then the log's lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/UnixFile.h"

class SimulationLog;

class SimulatedFilter {
 public:
  static constexpr size_t kQueueLimit = 256;

  explicit SimulatedFilter(SimulationLog* log = nullptr);
  ~SimulatedFilter();
  SimulatedFilter(const SimulatedFilter&) = delete;
  SimulatedFilter& operator=(const SimulatedFilter&) = delete;

  // A new connection; the caller owns the returned descriptor (-1 on failure).
  int Connect();
  // Reads key lines from the FIFO at `path` (created when missing).
  bool FeedKeysFrom(const std::string& path);

  // A key of the keyboard goes down or up. True when the filter intercepted it.
  bool KeyEvent(int keyCode, bool pressed);

  // The intercepted key codes.
  std::set<int> Table() const;
  int PassedThrough() const;
  // Waits currently open at the filter.
  bool WaitOpen() const;

 private:
  struct Connection {
    UniqueFd fd;
    bool waiting = false;
  };
  void Run();
  void Wake();
  void HandleFrame(Connection& c, const uint8_t* data, size_t size, bool& close);
  void HandleKeyLine(const std::string& line);
  // Answers the open wait with the first queued event. m_lock held.
  void DeliverLocked();
  void Reply(int fd, uint32_t code, uint32_t status, const uint8_t* payload, size_t length);

  SimulationLog* m_log;  // not owned
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<Connection>> m_connections;  // guarded by m_lock
  std::set<int> m_table;                                   // guarded by m_lock
  std::set<int> m_interceptedDown;                         // keys whose press was intercepted
  std::deque<std::pair<int, bool>> m_events;               // guarded by m_lock
  int m_passed = 0;                                        // guarded by m_lock
  UniqueFd m_fifo;                                         // guarded by m_lock
  std::string m_fifoBuffer;                                // server thread only
  UniqueFd m_wake;
  bool m_stop = false;  // guarded by m_lock
  std::thread m_thread;
};
