// ctest-label: worker
// Hot-plug from udev: recorded hidraw events (action and devpath, as the "udev" source
// delivers them) turned into device-change notices, and the monitor's start and stop.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/platform/UdevMonitor.h"

namespace {

constexpr const wchar_t* kHidClass = L"{4d1e55b2-f16f-11cf-88cb-001111000030}";

TEST(UdevMonitorTest, RecordedEventsBecomeNotices) {
  struct Case {
    const char* action;
    const char* devpath;
    std::optional<DeviceChangeNotice> notice;
  };
  const std::wstring usb = std::wstring(L"\\\\?\\HID#VID_C0DE&PID_0B01&MI_02#hidraw3#") + kHidClass;
  const std::wstring ble =
      std::wstring(L"\\\\?\\HID#{00001812-0000-1000-8000-00805f9b34fb}_Dev_VID&02C0DE_PID&0B01#hidraw5#") + kHidClass;
  const std::wstring classic =
      std::wstring(L"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002C0DE_PID&0B01#hidraw6#") + kHidClass;
  const char* kUsbPath = "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/0003:C0DE:0B01.0004/hidraw/hidraw3";
  const char* kBlePath = "/devices/virtual/misc/uhid/0005:C0DE:0B01.0007/hidraw/hidraw5";
  const char* kClassicPath =
      "/devices/pci0000:00/0000:00:14.0/usb1/1-9/1-9:1.0/bluetooth/hci0/hci0:256/0005:C0DE:0B01.0008/hidraw/hidraw6";
  const Case cases[] = {
      // USB: arrival and removal carry the same devpath (removal has no attributes).
      {"add", kUsbPath, DeviceChangeNotice{kDeviceArrival, kBroadcastDeviceInterface, usb}},
      {"remove", kUsbPath, DeviceChangeNotice{kDeviceRemoveComplete, kBroadcastDeviceInterface, usb}},
      // Bluetooth LE through the Bluetooth daemon's uhid device, and classic Bluetooth.
      {"add", kBlePath, DeviceChangeNotice{kDeviceArrival, kBroadcastDeviceInterface, ble}},
      {"remove", kBlePath, DeviceChangeNotice{kDeviceRemoveComplete, kBroadcastDeviceInterface, ble}},
      {"add", kClassicPath, DeviceChangeNotice{kDeviceArrival, kBroadcastDeviceInterface, classic}},
      // Neither plug nor unplug.
      {"change", kUsbPath, std::nullopt},
      {"bind", kUsbPath, std::nullopt},
      // No HID id segment in the devpath.
      {"add", "/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/input/input5", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UdevMonitor::NoticeFromEvent(c.action, c.devpath), c.notice) << c.action << " " << c.devpath;
}

// udev may be unreachable where the tests run (no netlink in a container); when it is
// reachable, the monitor must stop although no event ever arrives to wake its thread.
TEST(UdevMonitorTest, StartsWhereUdevIsReachableAndStopsPromptly) {
  UdevMonitor monitor([](const DeviceChangeNotice&) {});
  const bool started = monitor.Start();
  EXPECT_EQ(monitor.IsRunning(), started);
  monitor.Stop();
  EXPECT_FALSE(monitor.IsRunning());
  if (!started) GTEST_SKIP() << "udev is not reachable here";
  EXPECT_TRUE(monitor.Start()) << "a stopped monitor starts again";
}

}  // namespace
