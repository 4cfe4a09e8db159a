// The HID backend: the few HID calls the HID manager is written against (enumerate, open by
// path, write an output report, set and get a feature report, close). HidapiBackend
// implements it with hidapi's hidraw backend; SimulatedKeyboard implements it with a
// firmware peer in the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One enumerated top-level collection. hidapi lists a hidraw node once per collection, so
// one path can appear several times with different usages.
struct HidDeviceInfo {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::wstring productString;  // empty when the device reports none
  uint16_t releaseNumber = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  // The USB interface number; it stands for the "&MI_xx" part of a Windows interface path.
  // -1 when the device is not on USB or the number is unknown.
  int interfaceNumber = -1;
};

// One opened interface. Calls return what hidapi returns: the number of bytes transferred,
// or -1 on failure. A device is used by one thread at a time (the HID manager's lock).
class IHidDevice {
 public:
  virtual ~IHidDevice() = default;
  // `data` starts with the report id.
  virtual int Write(const uint8_t* data, size_t length) = 0;
  virtual int SendFeatureReport(const uint8_t* data, size_t length) = 0;
  // `data[0]` holds the report id on entry; the reply (with its report id) replaces it.
  virtual int GetFeatureReport(uint8_t* data, size_t length) = 0;
  // The system's text for the last failure of this device.
  virtual std::wstring LastError() = 0;
};

class IHidBackend {
 public:
  virtual ~IHidBackend() = default;
  // Every collection of every HID device of the system, in enumeration order.
  virtual std::vector<HidDeviceInfo> Enumerate() = 0;
  // Null when the path cannot be opened.
  virtual std::unique_ptr<IHidDevice> Open(const std::string& path) = 0;
};
