// HidapiBackend: the HID backend on hidapi's hidraw backend (Debian's libhidapi-hidraw).
//
// Provides: enumeration of every hidraw collection (hid_enumerate with vendor and product
// id 0), opening by path, output reports, feature reports in both directions, hidapi's
// per-device error text.
// Does not provide: input reports (the program never reads them), device arrival and
// removal (the udev monitor of the device manager watches those).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/comm/HidBackend.h"

struct hid_device_info;

class HidapiBackend : public IHidBackend {
 public:
  // Initialises hidapi; when that fails the backend enumerates nothing.
  HidapiBackend();
  // Shuts hidapi down. Every device opened through the backend must be closed first.
  ~HidapiBackend() override;
  HidapiBackend(const HidapiBackend&) = delete;
  HidapiBackend& operator=(const HidapiBackend&) = delete;

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<IHidDevice> Open(const std::string& path) override;

  // Copies hidapi's enumeration list. hidapi 0.13 lists a hidraw node once per top-level
  // collection (same path, different usage), gives interface -1 for devices that are not
  // on USB, and a null product string when the device has none (copied as empty).
  static std::vector<HidDeviceInfo> ConvertDeviceInfoList(const hid_device_info* list);

 private:
  bool m_initialised = false;
};
