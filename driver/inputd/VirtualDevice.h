// VirtualDevice: keymora-inputd's virtual HID device on a uhid descriptor. It creates the
// device, turns the program's packets (output report 5 of the vendor collection) into the
// input reports they name, answers the kernel's GET_REPORT and SET_REPORT at once with an
// error, and releases everything on request.
//
// Linux realization: /dev/uhid, one struct uhid_event per read or write. Tests give it one
// end of a socket pair that carries the same events.
// Provides: CREATE2 (BUS_USB, vendor 0xDEED, product 0xFEED), OUTPUT, GET_REPORT,
// SET_REPORT, INPUT2, DESTROY. Does not provide: feature reports (there are none).
//
// Threads: the daemon's event loop only.
#pragma once

#include <cstdint>
#include <vector>

namespace Inputd {

class VirtualDevice {
 public:
  // `fd` is /dev/uhid or a test's socket; the device does not own it.
  explicit VirtualDevice(int fd) : m_fd(fd) {}

  bool Create();
  void Destroy();
  // Reads and handles one event. While `acceptPackets` is false (the session is inactive)
  // the program's packets are dropped. False when the read failed.
  bool HandleEvent(bool acceptPackets);
  // Sends one input report (its id first).
  bool SendInput(const std::vector<uint8_t>& report);
  // Sends reports 1 to 4 as zero.
  void ReleaseAll();

  int PacketsDropped() const { return m_dropped; }

 private:
  int m_fd;
  int m_dropped = 0;
};

}  // namespace Inputd
