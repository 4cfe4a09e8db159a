// UdevMonitor: hot-plug notices for HID interfaces. Each arrival and removal of a hidraw
// node becomes a DeviceChangeNotice whose interface name is built like the system's own
// (InterfaceNameFromDevpath), so the "hid_interface" patterns of the product configuration
// recognise the keyboard's connections.
//
// Linux realization: a libudev monitor on the "udev" source (events after udev's rules have
// run, so the node is usable on arrival), filtered to the "hidraw" subsystem, read on a
// thread of its own that also waits on an eventfd for Stop.
// Provides: "add" and "remove" events. Does not provide: "change", "bind" and the other
// actions (they are not plug or unplug), nor events of other subsystems.
//
// Threads: Start and Stop on one thread (the UI thread); the callback runs on the monitor's
// thread and must only hand the notice on (post it), never call Stop.
#pragma once

#include <optional>
#include <string>
#include <thread>

#include "app/platform/DeviceChangeNotice.h"

struct udev;
struct udev_monitor;

class UdevMonitor {
 public:
  explicit UdevMonitor(DeviceChangeCallback callback);
  ~UdevMonitor();
  UdevMonitor(const UdevMonitor&) = delete;
  UdevMonitor& operator=(const UdevMonitor&) = delete;

  // Opens the monitor and starts its thread. False when udev cannot be reached (no netlink
  // socket in a container, for one); the program then runs without hot-plug notices.
  bool Start();
  // Stops the thread and closes the monitor; nothing is delivered afterwards.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  // The notice for one udev event of the hidraw subsystem: "add" is an arrival, "remove" a
  // removal; other actions and devpaths without an HID id segment give none.
  static std::optional<DeviceChangeNotice> NoticeFromEvent(const std::string& action, const std::string& devpath);

 private:
  void Run();
  void Close();

  DeviceChangeCallback m_callback;
  struct udev* m_udev = nullptr;             // owned by the monitor thread while it runs
  struct udev_monitor* m_monitor = nullptr;  // likewise
  int m_stopFd = -1;
  std::thread m_thread;
};
