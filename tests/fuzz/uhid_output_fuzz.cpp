// Feeds arbitrary bytes to the virtual device's side of uhid: first to the packet parser
// alone, then as one struct uhid_event of any type and any size field from the kernel's end
// of a socket pair, once while the session is active and once while it is switched away.
// What the device writes back is read and held to its contract: one full event per
// write, an INPUT2 only for a packet of ours and exactly the size of the report it names,
// an error reply carrying the request's id for each report request, nothing else.
#include <errno.h>
#include <linux/uhid.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver/inputd/UhidReports.h"
#include "driver/inputd/VirtualDevice.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "uhid_output: %s\n", what);
  std::abort();
}

// A report is the packet's bytes 1.. for exactly as long as its id says, or nothing.
void CheckPacket(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> report = Inputd::InputReportFromPacket(data, size);
  if (report.empty()) return;
  Require(size == Inputd::kPacketSize && data[0] == Inputd::kPacketReportId, "a report from no packet of ours");
  Require(report.size() == 1 + Inputd::InputReportSize(data[1]) && report.size() > 1, "a report of the wrong size");
  Require(std::equal(report.begin(), report.end(), data + 1), "a report that is not the packet's bytes");
}

// One socket pair for the whole run: the device's end (blocking, as /dev/uhid is opened) and
// the kernel's. Every input leaves both empty.
struct SocketPair {
  SocketPair() { Require(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair"); }
  int Device() const { return fds[0]; }
  int Kernel() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

SocketPair& Pair() {
  static SocketPair pair;
  return pair;
}

// Everything the device wrote since the last call.
std::vector<uhid_event> KernelReadsAll() {
  std::vector<uhid_event> events;
  for (;;) {
    uhid_event ev;
    const ssize_t n = recv(Pair().Kernel(), &ev, sizeof ev, MSG_DONTWAIT | MSG_TRUNC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Require(errno == EAGAIN, "reading the device's writes failed");
      return events;
    }
    Require(n == static_cast<ssize_t>(sizeof ev), "the device wrote a partial event");
    events.push_back(ev);
  }
}

void CheckDevice(const uint8_t* data, size_t size, bool acceptPackets) {
  // The device reads into a zeroed event, so a short message is this event padded with zeros.
  uhid_event sent;
  std::memset(&sent, 0, sizeof sent);
  const size_t length = std::min(size, sizeof sent);
  std::memcpy(&sent, data, length);
  Require(send(Pair().Kernel(), data, length, 0) == static_cast<ssize_t>(length), "the kernel's write failed");

  Inputd::VirtualDevice device(Pair().Device());
  // An empty message reads as the end of the descriptor: the device has failed.
  Require(device.HandleEvent(acceptPackets) == (length > 0), "a read was judged wrongly");
  const std::vector<uhid_event> written = KernelReadsAll();
  if (length == 0) {
    Require(written.empty(), "a failed read was answered");
    return;
  }

  switch (sent.type) {
    case UHID_OUTPUT: {
      const std::vector<uint8_t> report = Inputd::InputReportFromPacket(sent.u.output.data, sent.u.output.size);
      if (report.empty() || !acceptPackets) {
        Require(written.empty(), "the device answered a packet it must drop");
        Require(device.PacketsDropped() == (report.empty() ? 0 : 1), "a dropped packet was not counted");
        return;
      }
      Require(written.size() == 1 && written[0].type == UHID_INPUT2, "a packet did not become one INPUT2");
      const uhid_input2_req& input = written[0].u.input2;
      Require(input.size == 1 + Inputd::InputReportSize(input.data[0]) && input.size > 1,
              "an INPUT2 of another size than its report");
      Require(input.size == report.size() && std::equal(report.begin(), report.end(), input.data),
              "an INPUT2 that is not the packet's report");
      return;
    }
    case UHID_GET_REPORT:
      Require(written.size() == 1 && written[0].type == UHID_GET_REPORT_REPLY, "a GET_REPORT went unanswered");
      Require(written[0].u.get_report_reply.id == sent.u.get_report.id && written[0].u.get_report_reply.err == EIO &&
                  written[0].u.get_report_reply.size == 0,
              "a GET_REPORT reply that is no error for its request");
      return;
    case UHID_SET_REPORT:
      Require(written.size() == 1 && written[0].type == UHID_SET_REPORT_REPLY, "a SET_REPORT went unanswered");
      Require(written[0].u.set_report_reply.id == sent.u.set_report.id && written[0].u.set_report_reply.err == EIO,
              "a SET_REPORT reply that is no error for its request");
      return;
    default:
      Require(written.empty(), "the device answered an event that needs no answer");
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPacket(data, size);
  CheckDevice(data, size, true);
  CheckDevice(data, size, false);
  return 0;
}
