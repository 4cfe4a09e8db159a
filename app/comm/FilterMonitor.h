// FilterMonitor: the program's side of the key filter. It holds the filter device's three
// connections, sends the table of intercepted keys and the two start codes, and runs the
// monitor thread that waits for key events and hands each to the registered callbacks.
//
// Linux realization: the filter device is keymora-inputd's socket (driver/
// FilterSocketProtocol.h); under simulation a connector to the simulated filter stands in.
//
// When the filter ends the connections (the daemon restarted, or another user at the seat
// took the filter over while this one was switched away), the monitor thread opens them
// again, every kReconnectMs, and gives the filter the last table and start codes once more;
// without that, remapping would stay off until the program restarts. The filter refuses
// the attempts while this user is not at the seat.
//
// Threads:
// - Open, Close, SetTable, Control, Start and Stop are called by one thread at a time (the
//   key handler serialises them); Close and Start require the monitor to be stopped.
// - The monitor thread alone reads the wait connection; it calls the callbacks holding
//   m_callbackLock. Stop never holds m_callbackLock while it joins the thread.
// - The monitor thread replaces the connections holding m_connLock, which SetTable and
//   Control hold while they use them.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/UnixFile.h"

namespace HidUsbFilter {

// Receives key events of intercepted keys; returns true when it handled the event, which
// ends the walk over the callbacks.
class IMonitorProxy {
 public:
  virtual ~IMonitorProxy() = default;
  virtual bool OnKeyEvent(int keyCode, int usagePage, bool pressed) = 0;
};

// A callback bound to a function.
class MonitorProxy : public IMonitorProxy {
 public:
  explicit MonitorProxy(std::function<bool(int, int, bool)> handler) : m_handler(std::move(handler)) {}
  bool OnKeyEvent(int keyCode, int usagePage, bool pressed) override { return m_handler(keyCode, usagePage, pressed); }

 private:
  std::function<bool(int, int, bool)> m_handler;
};

}  // namespace HidUsbFilter

class FilterMonitor {
 public:
  static constexpr int kReconnectMs = 500;
  // Makes one connection to the filter; returns its descriptor or -1.
  using Connector = std::function<int()>;
  // Connects to the daemon's socket at `path`.
  static Connector SocketConnector(std::string path);

  explicit FilterMonitor(Connector connector);
  ~FilterMonitor();
  FilterMonitor(const FilterMonitor&) = delete;
  FilterMonitor& operator=(const FilterMonitor&) = delete;

  // Opens the three connections (waits, table, control); false (and nothing open) when the
  // filter cannot be reached.
  bool Open();
  void Close();
  bool IsOpen() const {
    std::lock_guard<std::mutex> lock(m_connLock);
    return m_wait.Valid();
  }

  // Sets the intercepted keys: 4-byte entries, at most 1024 bytes; 256 zero bytes clear the
  // table. True when the filter accepted it.
  bool SetTable(const std::vector<uint8_t>& table);
  // Sends a control code without data and waits for its answer.
  bool Control(uint32_t code);

  void AddCallback(HidUsbFilter::IMonitorProxy* callback);
  void RemoveCallback(HidUsbFilter::IMonitorProxy* callback);

  void Start();
  // Sets the stop mark, wakes the thread and waits for it to end.
  void Stop();
  bool Running() const { return m_thread.joinable(); }

 private:
  void Run();
  // Sleeps up to `ms`, or until Stop wakes the thread.
  void Pause(int ms);
  // Opens the connections again and replays the table and codes (monitor thread).
  bool Reconnect();
  // Sends a request and reads its answer within a second; false on any failure.
  bool Request(int fd, uint32_t code, const uint8_t* payload, size_t length);

  Connector m_connector;
  mutable std::mutex m_connLock;
  // The monitor thread reads m_wait without the lock: only it replaces m_wait while it runs.
  UniqueFd m_wait;       // the connection the monitor thread waits on; replaced under m_connLock
  UniqueFd m_table;      // the connection for the key table; guarded by m_connLock
  UniqueFd m_control;    // the connection for the control codes; guarded by m_connLock
  bool m_wanted = false;             // Open was called and Close was not; guarded by m_connLock
  std::vector<uint8_t> m_lastTable;  // guarded by m_connLock
  bool m_tableSet = false;           // guarded by m_connLock
  std::vector<uint32_t> m_codes;     // control codes sent since Open; guarded by m_connLock
  UniqueFd m_cancel;     // eventfd that wakes the monitor thread
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  // Whether a wait is open at the filter. Survives a stop, so the next thread reads the
  // answer to it instead of asking again (an answer is an event that must not be lost).
  bool m_waitOpen = false;  // monitor thread only (handed over by Stop/Start's join)
  std::mutex m_callbackLock;
  std::vector<HidUsbFilter::IMonitorProxy*> m_callbacks;  // guarded by m_callbackLock
};
