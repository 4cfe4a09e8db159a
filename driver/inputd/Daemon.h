// Daemon: keymora-inputd's event loop. It owns the virtual HID device, the filter's socket and
// its connections, and the configured keyboards' filters, and feeds all of them into one
// FilterCore: frames from the socket, keys from the keyboards, session changes from the
// session policy, packets from the virtual device.
//
// Every kernel resource arrives through a seam (the uhid descriptor, IInputNodes,
// ISessionPolicy), so tests run the whole loop with fakes over a real Unix socket.
//
// Provides: the socket's connections with their peers' credentials, the keyboards found at
// start and plugged in later, the virtual device's events, and any further descriptor a caller
// watches (the daemon's signals).
// Sessions: a peer whose user may not use the filter is refused. When a process of the user at
// the seat connects while an inactive session (its user switched away) holds the filter,
// that session is ended and the new one accepted. The virtual device's packets count only
// while a session is connected and active.
// Does not provide: opening devices or knowing who is at the seat (the seams do), or the
// filter's rules (FilterCore).
//
// Limits, since any local user can reach the socket: refusals are logged at most
// kRefusalLines times per kRefusalIntervalMs (then counted); during a flood of refusals the
// socket is left alone for kFloodPauseMs after every kFloodBurst of them, so the flood costs
// the loop little and the keys, handled before new connections in each round, wait little;
// one process holds at most FilterCore::kMaxConnections connections; when accepting fails for
// want of descriptors or memory, the socket is left alone for kAcceptPauseMs instead of
// being retried at once.
//
// Threads: one; everything runs on the thread that calls Run or RunOnce, except Stop, which
// may be called from any thread. SetLogSink and SetClock are called before the loop runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "driver/inputd/FilterCore.h"
#include "driver/inputd/RateLimitedLog.h"
#include "driver/inputd/VirtualDevice.h"

namespace Inputd {

class IInputNodes;
class ISessionPolicy;
class KeyboardFilter;

// A keyboard the daemon filters, by vendor and product id.
using KeyboardIds = std::set<std::pair<uint16_t, uint16_t>>;

class Daemon : private IFilterOutput {
 public:
  static constexpr int64_t kRefusalIntervalMs = 10000;
  static constexpr int kRefusalLines = 5;
  static constexpr int kAcceptPauseMs = 250;
  static constexpr int kFloodBurst = 32;
  static constexpr int kFloodPauseMs = 10;
  // Receives each log line without its newline.
  using LogSink = std::function<void(const std::string&)>;

  // `listenFd`: the filter's listening socket; `uhidFd`: /dev/uhid or a test's socket. The
  // daemon owns both from here on.
  Daemon(int listenFd, int uhidFd, IInputNodes& nodes, ISessionPolicy& sessions);
  ~Daemon() override;
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Creates the virtual device and starts watching; false when that fails.
  bool Start();
  // The keyboards to filter. Keyboards no longer listed are let go; nodes newly listed are
  // taken up.
  void SetKeyboards(const KeyboardIds& ids);
  // Calls `handler` on the loop's thread whenever `fd` is readable.
  void Watch(int fd, std::function<void()> handler);

  // Handles what is ready within `timeoutMs` (-1: waits). False once the daemon cannot go on
  // (the virtual device failed) or Stop was called.
  bool RunOnce(int timeoutMs);
  // Runs until Stop or a failure; true when stopped.
  bool Run();
  void Stop();

  // The names of the keyboards that are grabbed now.
  std::vector<std::string> GrabbedKeyboards() const;

  // Where log lines go; standard error (the journal under systemd) by default.
  void SetLogSink(LogSink sink) { m_logSink = std::move(sink); }
  // Milliseconds of a monotonic clock, for the filter's hang rule and the refusal log.
  void SetClock(FilterCore::Clock clock);

 private:
  struct Connection;
  struct Keyboard;
  using Handler = std::function<void(uint32_t events)>;

  uint64_t Add(int fd, Handler handler);
  void Remove(uint64_t token);
  void Accept();
  // Takes the new connection `fd` of `peer` into the session, or refuses it.
  void Admit(int fd, uid_t uid, pid_t pid);
  void Refused(uid_t uid, pid_t pid);
  void PauseAccepting(int ms);
  void ResumeAccepting();
  void OnSummaryTimer();
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void OnConnection(int fd, uint32_t events);
  void OnVirtualDevice();
  void OnSessions();
  void OnNodes(bool everyNode);
  void OpenNode(const std::string& path);
  void OnKeyboard(int device);
  void WatchClone(int device, Keyboard& keyboard);
  void DropKeyboard(int device);
  void CloseLater(int fd);
  void CloseDeferred();

  // IFilterOutput
  void PassThrough(int device, int code, int value) override;
  void Send(int connection, const uint8_t* frame, size_t size) override;
  void Close(int connection) override;
  void ReleaseVirtualKeys() override;
  void InterceptionSuspended(bool suspended) override;

  int m_epoll = -1;
  int m_listen;
  int m_uhid;
  int m_stopFd = -1;
  int m_summaryTimer = -1;  // wakes the loop to sum up left-out refusals
  int m_acceptTimer = -1;   // wakes the loop to accept again (real time: it waits for descriptors)
  IInputNodes& m_nodes;
  ISessionPolicy& m_sessions;
  FilterCore m_core{*this};
  VirtualDevice m_virtual;
  bool m_failed = false;
  bool m_stopped = false;
  uint64_t m_nextToken = 1;
  uint64_t m_listenToken = 0;
  bool m_acceptPaused = false;
  int64_t m_pauseLoggedAt = -1;  // by m_clock; a lasting shortage is logged once per interval
  bool m_summaryArmed = false;
  int m_floodRefusals = 0;  // refusals left out of the log since the last pause
  LogSink m_logSink;
  FilterCore::Clock m_clock;
  RateLimitedLog m_refusals{kRefusalIntervalMs, kRefusalLines};
  std::map<uint64_t, Handler> m_handlers;
  std::map<int, std::unique_ptr<Connection>> m_connections;  // by descriptor
  std::vector<int> m_closeLater;    // connections to drop once the current event is handled
  uid_t m_sessionUid = 0;
  KeyboardIds m_ids;
  int m_nextDevice = 1;
  std::map<int, std::unique_ptr<Keyboard>> m_keyboards;  // by device number
};

}  // namespace Inputd
