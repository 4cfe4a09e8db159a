// SimulatedFilter: the key filter of keymora-inputd inside the process, speaking the same
// socket protocol over socket pairs, so the program's filter client runs unchanged without
// the daemon (KEYMORA_SIMULATE) and tests drive it with key presses.
//
// Provides: the daemon's own filter logic (Inputd::FilterCore: table, routing at press
// time, waits, the bounded queue, malformed frames closing their connection) behind socket
// pairs; key lines from a FIFO (KEYMORA_SIMULATE_KEYS: "down 04", "up 04", hexadecimal);
// "filter" lines in the traffic log. Keys that are not intercepted pass through untouched
// (only logged).
// Does not provide: other processes or users (every connection is this process's).
//
// Threads: one server thread of its own; the public members may be called from any thread.
// m_lock guards all state. Lock order: m_lock, then the log's lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/UnixFile.h"
#include "driver/inputd/FilterCore.h"

class SimulationLog;

class SimulatedFilter : private Inputd::IFilterOutput {
 public:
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
  void Run();
  void Wake();
  void HandleKeyLine(const std::string& line);
  // Inputd::IFilterOutput, called by m_core with m_lock held.
  void PassThrough(int device, int usage, int value) override;
  void Send(int connection, const uint8_t* frame, size_t size) override;
  void Close(int connection) override;
  void ReleaseVirtualKeys() override;

  SimulationLog* m_log;  // not owned
  mutable std::mutex m_lock;
  Inputd::FilterCore m_core{*this};                        // guarded by m_lock
  std::map<int, UniqueFd> m_connections;                   // by descriptor; guarded by m_lock
  bool m_passedLast = false;                               // guarded by m_lock
  int m_passed = 0;                                        // guarded by m_lock
  UniqueFd m_fifo;                                         // guarded by m_lock
  std::string m_fifoBuffer;                                // server thread only
  UniqueFd m_wake;
  bool m_stop = false;  // guarded by m_lock
  std::thread m_thread;
};
