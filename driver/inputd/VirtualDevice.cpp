// The virtual HID device on uhid.
#include "driver/inputd/VirtualDevice.h"

#include <errno.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <unistd.h>

#include <cstring>

#include "driver/inputd/UhidReports.h"

namespace Inputd {
namespace {

bool WriteEvent(int fd, const uhid_event& ev) {
  for (;;) {
    const ssize_t n = write(fd, &ev, sizeof ev);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof ev);
  }
}

// GET_REPORT_REPLY and SET_REPORT_REPLY start alike: the request's id, then the error.
void ReplyWithError(int fd, uint32_t type, uint32_t id) {
  uhid_event reply;
  std::memset(&reply, 0, sizeof reply);
  reply.type = type;
  if (type == UHID_GET_REPORT_REPLY) {
    reply.u.get_report_reply.id = id;
    reply.u.get_report_reply.err = EIO;
  } else {
    reply.u.set_report_reply.id = id;
    reply.u.set_report_reply.err = EIO;
  }
  WriteEvent(fd, reply);
}

}  // namespace

bool VirtualDevice::Create() {
  uhid_event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = UHID_CREATE2;
  std::strncpy(reinterpret_cast<char*>(ev.u.create2.name), "Keymora Virtual Device",
               sizeof ev.u.create2.name - 1);
  const std::vector<uint8_t>& rd = VirtualReportDescriptor();
  std::memcpy(ev.u.create2.rd_data, rd.data(), rd.size());
  ev.u.create2.rd_size = static_cast<uint16_t>(rd.size());
  ev.u.create2.bus = BUS_USB;  // hidapi skips virtual buses
  ev.u.create2.vendor = kVirtualVendorId;
  ev.u.create2.product = kVirtualProductId;
  ev.u.create2.version = 0x0100;
  return WriteEvent(m_fd, ev);
}

void VirtualDevice::Destroy() {
  uhid_event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = UHID_DESTROY;
  WriteEvent(m_fd, ev);
}

bool VirtualDevice::SendInput(const std::vector<uint8_t>& report) {
  if (report.empty() || report.size() > UHID_DATA_MAX) return false;
  uhid_event ev;
  std::memset(&ev, 0, sizeof ev);
  ev.type = UHID_INPUT2;
  ev.u.input2.size = static_cast<uint16_t>(report.size());
  std::memcpy(ev.u.input2.data, report.data(), report.size());
  return WriteEvent(m_fd, ev);
}

void VirtualDevice::ReleaseAll() {
  for (const auto& report : ReleaseReports()) SendInput(report);
}

bool VirtualDevice::HandleEvent(bool acceptPackets) {
  uhid_event ev;
  std::memset(&ev, 0, sizeof ev);
  ssize_t n;
  do {
    n = read(m_fd, &ev, sizeof ev);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  switch (ev.type) {
    case UHID_OUTPUT: {
      const std::vector<uint8_t> report = InputReportFromPacket(ev.u.output.data, ev.u.output.size);
      if (report.empty()) return true;  // not a packet of ours
      if (!acceptPackets) {
        ++m_dropped;
        return true;
      }
      SendInput(report);
      return true;
    }
    // The device has no feature reports: both requests fail at once, so no reader of
    // the hidraw node waits for the kernel's timeout.
    case UHID_GET_REPORT:
      ReplyWithError(m_fd, UHID_GET_REPORT_REPLY, ev.u.get_report.id);
      return true;
    case UHID_SET_REPORT:
      ReplyWithError(m_fd, UHID_SET_REPORT_REPLY, ev.u.set_report.id);
      return true;
    default:
      return true;  // START, STOP, OPEN, CLOSE: nothing to do
  }
}

}  // namespace Inputd
