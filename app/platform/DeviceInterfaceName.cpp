// Windows-style interface names from hidraw devpaths.
#include "app/platform/DeviceInterfaceName.h"

#include <cstdio>
#include <vector>

#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

namespace {

// Compared with the first field of the HID id segment.
constexpr unsigned kBusUsb = 0x0003;
constexpr unsigned kBusBluetooth = 0x0005;
// Appended as the last component of every name built here.
constexpr const wchar_t* kHidClass = L"{4d1e55b2-f16f-11cf-88cb-001111000030}";

// Splits at '/' and drops empty pieces from leading, doubled or trailing slashes, so
// "/devices//x/" gives "devices" and "x".
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "0003:C0DE:0B01.0004": bus, vendor, product.
bool ParseHidId(const std::string& s, unsigned& bus, unsigned& vid, unsigned& pid) {
  // sscanf returns 4 only when %c finds nothing left to read; trailing text makes it 5. The length
  // of 19 then demands four digits in each field, as in "0003:C0DE:0B01.0004".
  char tail = 0;
  unsigned instance = 0;
  int used = 0;
  if (std::sscanf(s.c_str(), "%4x:%4x:%4x.%4x%n%c", &bus, &vid, &pid, &instance, &used, &tail) != 4) return false;
  return static_cast<size_t>(used) == s.size() && s.size() == 19;
}

// "1-2.4:1.3": a USB interface of configuration 1, interface 3.
bool ParseUsbInterface(const std::string& s, unsigned& interface) {
  // Needs a '-' before the colon (npos from find also fails the test) and a dot after it;
  // "1-2.4:1.3" reads configuration 1 and interface 3, and a result of 2 rather than 3 means
  // nothing followed.
  const size_t colon = s.find(':');
  const size_t dot = s.rfind('.');
  if (colon == std::string::npos || dot == std::string::npos || dot < colon || s.find('-') > colon) return false;
  unsigned config = 0;
  char tail = 0;
  return std::sscanf(s.c_str() + colon + 1, "%u.%u%c", &config, &interface, &tail) == 2;
}

}  // namespace

std::wstring InterfaceNameFromDevpath(const std::string& devpath) {
  const std::vector<std::string> parts = Segments(devpath);
  // The first segment that parses as a HID id decides the name; the node is the last segment, such
  // as "hidraw3".
  for (size_t i = 0; i < parts.size(); ++i) {
    unsigned bus, vid, pid;
    if (!ParseHidId(parts[i], bus, vid, pid)) continue;
    const std::wstring node = parts.empty() ? L"" : VexUI::WideFromUtf8(parts.back());
    if (bus == kBusBluetooth) {
      // Bluetooth LE HID comes through the uhid device of the Bluetooth daemon; classic
      // Bluetooth HID sits below the adapter.
      const bool lowEnergy = devpath.find("/uhid/") != std::string::npos;
      if (lowEnergy)
        return VexUI::Format(L"\\\\?\\HID#{00001812-0000-1000-8000-00805f9b34fb}_Dev_VID&02%04X_PID&%04X#%s#%s",
                             vid, pid, node, kHidClass);
      return VexUI::Format(L"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002%04X_PID&%04X#%s#%s", vid,
                           pid, node, kHidClass);
    }
    unsigned interface = 0;
    // The USB interface segment must sit directly before the HID id segment; interface 3 is
    // written "MI_03". Without it, or on another bus, the name has no interface part.
    const bool usb = bus == kBusUsb && i > 0 && ParseUsbInterface(parts[i - 1], interface);
    if (usb)
      return VexUI::Format(L"\\\\?\\HID#VID_%04X&PID_%04X&MI_%02X#%s#%s", vid, pid, interface, node, kHidClass);
    return VexUI::Format(L"\\\\?\\HID#VID_%04X&PID_%04X#%s#%s", vid, pid, node, kHidClass);
  }
  // No segment parsed as a HID id.
  return {};
}
