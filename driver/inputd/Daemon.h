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
// Does not provide: opening devices or deciding who may connect (the seams do), or the
// filter's rules (FilterCore).
//
// Threads: one; everything runs on the thread that calls Run or RunOnce, except Stop, which
// may be called from any thread.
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
#include "driver/inputd/VirtualDevice.h"

namespace Inputd {

class IInputNodes;
class ISessionPolicy;
class KeyboardFilter;

// A keyboard the daemon filters, by vendor and product id.
using KeyboardIds = std::set<std::pair<uint16_t, uint16_t>>;

class Daemon : private IFilterOutput {
 public:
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

 private:
  struct Connection;
  struct Keyboard;
  using Handler = std::function<void(uint32_t events)>;

  uint64_t Add(int fd, Handler handler);
  void Remove(uint64_t token);
  void Accept();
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

  int m_epoll = -1;
  int m_listen;
  int m_uhid;
  int m_stopFd = -1;
  IInputNodes& m_nodes;
  ISessionPolicy& m_sessions;
  FilterCore m_core{*this};
  VirtualDevice m_virtual;
  bool m_failed = false;
  bool m_stopped = false;
  uint64_t m_nextToken = 1;
  std::map<uint64_t, Handler> m_handlers;
  std::map<int, std::unique_ptr<Connection>> m_connections;  // by descriptor
  std::vector<int> m_closeLater;    // connections to drop once the current event is handled
  uid_t m_sessionUid = 0;
  KeyboardIds m_ids;
  int m_nextDevice = 1;
  std::map<int, std::unique_ptr<Keyboard>> m_keyboards;  // by device number
};

}  // namespace Inputd
