// The HID backend on hidapi.
#include "app/comm/HidapiBackend.h"

#include <hidapi/hidapi.h>

namespace {

// One open hidraw node. hidapi keeps the last error per device; it is read right after a
// failing call, under the HID manager's lock, so no other call can replace it in between.
class HidapiDevice : public IHidDevice {
 public:
  // Takes ownership of an open hidapi handle, and the destructor closes it. Copying is deleted, so
  // no second object can close the same handle.
  explicit HidapiDevice(hid_device* device) : m_device(device) {}
  ~HidapiDevice() override { hid_close(m_device); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  // Each transfer passes hidapi's result straight through: the number of bytes, or -1 on failure.
  int Write(const uint8_t* data, size_t length) override { return hid_write(m_device, data, length); }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return hid_send_feature_report(m_device, data, length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override { return hid_get_feature_report(m_device, data, length); }
  std::wstring LastError() override {
    // hid_error may return null. That case becomes an empty string instead of a wstring built from
    // a null pointer.
    const wchar_t* text = hid_error(m_device);
    return text ? std::wstring(text) : std::wstring();
  }

 private:
  hid_device* m_device;
};

}  // namespace

// hid_init returns 0 on success. When it fails, Enumerate and Open return empty without calling
// hidapi, and the destructor skips hid_exit.
HidapiBackend::HidapiBackend() : m_initialised(hid_init() == 0) {}

HidapiBackend::~HidapiBackend() {
  if (m_initialised) hid_exit();
}

std::vector<HidDeviceInfo> HidapiBackend::ConvertDeviceInfoList(const hid_device_info* list) {
  std::vector<HidDeviceInfo> result;
  // Walks hidapi's linked list through next, so a null list gives an empty vector. Null path and
  // product strings are stored as empty.
  for (const hid_device_info* d = list; d; d = d->next) {
    HidDeviceInfo info;
    info.path = d->path ? d->path : "";
    info.vendorId = d->vendor_id;
    info.productId = d->product_id;
    info.productString = d->product_string ? d->product_string : L"";
    info.releaseNumber = d->release_number;
    info.usagePage = d->usage_page;
    info.usage = d->usage;
    info.interfaceNumber = d->interface_number;
    result.push_back(std::move(info));
  }
  return result;
}

std::vector<HidDeviceInfo> HidapiBackend::Enumerate() {
  if (!m_initialised) return {};
  // Vendor and product id 0 ask hidapi for every device, so picking the wanted interfaces is left
  // to the caller.
  hid_device_info* list = hid_enumerate(0, 0);
  std::vector<HidDeviceInfo> result = ConvertDeviceInfoList(list);
  // Freeing right after the copy is fine because every string was copied into the result.
  hid_free_enumeration(list);
  return result;
}

std::unique_ptr<IHidDevice> HidapiBackend::Open(const std::string& path) {
  if (!m_initialised) return nullptr;
  hid_device* device = hid_open_path(path.c_str());
  // A failed open yields null rather than a wrapper around a null handle.
  if (!device) return nullptr;
  return std::make_unique<HidapiDevice>(device);
}
