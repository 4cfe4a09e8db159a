// Hot-plug notices from libudev.
#include "app/platform/UdevMonitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "app/platform/DeviceInterfaceName.h"

UdevMonitor::UdevMonitor(DeviceChangeCallback callback) : m_callback(std::move(callback)) {}

UdevMonitor::~UdevMonitor() { Stop(); }

// Only "add" and "remove" map to an event. Any other action gives no notice, and so does a devpath
// from which InterfaceNameFromDevpath builds an empty name, so the callback never sees either.
std::optional<DeviceChangeNotice> UdevMonitor::NoticeFromEvent(const std::string& action, const std::string& devpath) {
  uint32_t event = 0;
  if (action == "add")
    event = kDeviceArrival;
  else if (action == "remove")
    event = kDeviceRemoveComplete;
  else
    return std::nullopt;
  std::wstring name = InterfaceNameFromDevpath(devpath);
  if (name.empty()) return std::nullopt;
  return DeviceChangeNotice{event, kBroadcastDeviceInterface, std::move(name)};
}

bool UdevMonitor::Start() {
  // A second Start on a running monitor returns at once and keeps the handles that the first call
  // opened.
  if (IsRunning()) return true;
  m_udev = udev_new();
  if (!m_udev) return false;
  m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
  m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // If any step fails, Close releases whatever was created and resets the members to null and -1,
  // so Start can be tried again.
  if (!m_monitor || m_stopFd < 0 || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(m_monitor) < 0) {
    Close();
    return false;
  }
  // The thread starts last, after every handle is valid, because Run reads m_monitor and m_stopFd
  // without a lock until Stop joins it.
  m_thread = std::thread([this] { Run(); });
  return true;
}

void UdevMonitor::Stop() {
  if (m_thread.joinable()) {
    // Writing 1 makes the eventfd readable, which wakes the poll in Run; Run then returns and join
    // can complete.
    const uint64_t one = 1;
    // The eventfd counter cannot overflow from one write, so the write always lands.
    [[maybe_unused]] const ssize_t written = write(m_stopFd, &one, sizeof one);
    m_thread.join();
  }
  // Close comes after the join, so the thread never uses a freed handle. It also runs when no
  // thread was started, and then it does nothing for null or -1 members.
  Close();
}

void UdevMonitor::Close() {
  if (m_monitor) udev_monitor_unref(m_monitor);
  if (m_udev) udev_unref(m_udev);
  if (m_stopFd >= 0) close(m_stopFd);
  m_monitor = nullptr;
  m_udev = nullptr;
  m_stopFd = -1;
}

void UdevMonitor::Run() {
  pollfd fds[2] = {{udev_monitor_get_fd(m_monitor), POLLIN, 0}, {m_stopFd, POLLIN, 0}};
  for (;;) {
    fds[0].revents = fds[1].revents = 0;
    // Run waits with no timeout. An interrupted poll is retried; any other poll error ends the
    // thread, and no more notices arrive until Stop joins it.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop request is checked first, so it wins even when a device event is pending.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device) continue;
    const char* action = udev_device_get_action(device);
    const char* devpath = udev_device_get_devpath(device);
    std::optional<DeviceChangeNotice> notice;
    if (action && devpath) notice = NoticeFromEvent(action, devpath);
    // The notice owns its name, so the device is released before the callback runs.
    udev_device_unref(device);
    if (notice && m_callback) m_callback(*notice);
  }
}
