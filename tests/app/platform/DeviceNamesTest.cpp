// ctest-label: worker
// Hot-plug interface names from recorded hidraw devpaths, command lines split for the
// driver tool, and the filter socket's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/DeviceInterfaceName.h"
#include "app/platform/WindowsCommandLine.h"
#include "driver/FilterSocketProtocol.h"
#include "vexui/port/StringConv.h"

TEST(DeviceInterfaceName, FromRecordedDevpaths) {
  const std::pair<const char*, const wchar_t*> cases[] = {
      // A keyboard's vendor interface on USB (arrival and removal carry the same devpath).
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/0003:C0DE:0B01.0004/hidraw/hidraw3",
       L"\\\\?\\HID#VID_C0DE&PID_0B01&MI_02#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}"},
      // Behind a hub, interface 3 (the live-colour interface), lower-case hex in sysfs.
      {"/devices/pci0000:00/0000:00:14.0/usb3/3-1/3-1.4/3-1.4:1.3/0003:c0de:0b81.000A/hidraw/hidraw12",
       L"\\\\?\\HID#VID_C0DE&PID_0B81&MI_03#hidraw12#{4d1e55b2-f16f-11cf-88cb-001111000030}"},
      // A uhid device on the USB bus has no USB interface segment.
      {"/devices/virtual/misc/uhid/0003:DEED:FEED.0001/hidraw/hidraw0",
       L"\\\\?\\HID#VID_DEED&PID_FEED#hidraw0#{4d1e55b2-f16f-11cf-88cb-001111000030}"},
      // Bluetooth LE (through uhid) carries the GATT HID service id; classic Bluetooth not.
      {"/devices/virtual/misc/uhid/0005:C0DE:0B01.0007/hidraw/hidraw5",
       L"\\\\?\\HID#{00001812-0000-1000-8000-00805f9b34fb}_Dev_VID&02C0DE_PID&0B01#hidraw5#"
       L"{4d1e55b2-f16f-11cf-88cb-001111000030}"},
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-9/1-9:1.0/bluetooth/hci0/hci0:256/0005:C0DE:0B01.0008/hidraw/hidraw6",
       L"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002C0DE_PID&0B01#hidraw6#"
       L"{4d1e55b2-f16f-11cf-88cb-001111000030}"},
      // Not a HID devpath, or a malformed id.
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/input/input5", L""},
      {"/devices/virtual/misc/uhid/0003:C0DE:0B01/hidraw/hidraw0", L""},
      {"", L""},
  };
  for (const auto& [devpath, name] : cases) EXPECT_EQ(InterfaceNameFromDevpath(devpath), name) << devpath;
  // Upper-cased as the matching does, the configured pattern and the GATT id are found.
  std::wstring upper = InterfaceNameFromDevpath("/devices/virtual/misc/uhid/0005:C0DE:0B01.0007/hidraw/hidraw5");
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  EXPECT_NE(upper.find(L"00001812-0000-1000-8000-00805F9B34FB"), std::wstring::npos);
}

TEST(WindowsCommandLine, Split) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {" remove root\\vhidev", {"remove", "root\\vhidev"}},
      {" install \"/opt/key mora/driver/vhidflt.inf\" root\\vhidev",
       {"install", "/opt/key mora/driver/vhidflt.inf", "root\\vhidev"}},
      {"a\\\\\"b c\"", {"a\\b c"}},          // 2n backslashes before a quote: n, quote groups
      {"a\\\\\\\"b", {"a\\\"b"}},            // 2n+1: n and a literal quote
      {"a\\b\\\\c", {"a\\b\\\\c"}},          // backslashes elsewhere are literal
      {"\"\" x", {"", "x"}},                 // an empty quoted argument
      {"\"a\"\"b\"", {"a\"b"}},              // a doubled quote inside quotes
      {"  \t ", {}},
      {"\"unterminated arg", {"unterminated arg"}},
  };
  for (const auto& [line, args] : cases) EXPECT_EQ(SplitWindowsCommandLine(line), args) << line;
}

TEST(FilterSocketProtocol, Frames) {
  using namespace FilterSocket;
  uint8_t buf[kMaxFrame];
  // A wait reply carrying key 0x04 pressed:
  //   01 00 00 00 | 44 60 22 00 | 00 00 00 00 | 04 00 00 00 | 04 00 07 01
  uint8_t event[kEventSize];
  EncodeEvent(KeyEvent{4, 7, 1}, event);
  ASSERT_EQ(EncodeFrame(kWaitKey, kOk, event, sizeof event, buf), 20u);
  const uint8_t expected[] = {0x01, 0x00, 0x00, 0x00, 0x44, 0x60, 0x22, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x07, 0x01};
  EXPECT_EQ(std::vector<uint8_t>(buf, buf + 20), std::vector<uint8_t>(expected, expected + 20));
  Frame f;
  ASSERT_TRUE(DecodeFrame(buf, 20, f));
  EXPECT_EQ(f.code, static_cast<uint32_t>(kWaitKey));
  EXPECT_EQ(f.length, 4u);
  const KeyEvent e = DecodeEvent(f.payload);
  EXPECT_EQ(e.keyCode, 4);
  EXPECT_TRUE(e.Pressed());

  EXPECT_EQ(EncodeFrame(kSetTable, kOk, buf, kMaxPayload + 1, buf), 0u);
  EXPECT_FALSE(DecodeFrame(buf, 15, f));  // short
  uint8_t bad[20];
  std::memcpy(bad, expected, 20);
  bad[0] = 2;  // another version
  EXPECT_FALSE(DecodeFrame(bad, 20, f));
  std::memcpy(bad, expected, 20);
  bad[2] = 1;  // reserved bits
  EXPECT_FALSE(DecodeFrame(bad, 20, f));
  EXPECT_FALSE(DecodeFrame(expected, 19, f));  // length disagrees with the size
  std::memcpy(bad, expected, 20);
  bad[14] = 1;  // a length past the maximum
  EXPECT_FALSE(DecodeFrame(bad, 20, f));
}
