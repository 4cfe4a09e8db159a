// ctest-label: daemon
// The virtual device against a socket pair that carries uhid events, as the kernel would.
#include <linux/input.h>
#include <linux/uhid.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "driver/inputd/UhidReports.h"
#include "driver/inputd/VirtualDevice.h"

using namespace Inputd;

namespace {

// Fixture where the test plays the kernel on one end of a socket pair and the VirtualDevice under
// test is given the other end, m_fds[0].
class VirtualDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SOCK_SEQPACKET keeps each uhid_event a separate message, so each read below returns exactly
    // one event and the size checks catch short or merged writes.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, m_fds), 0);
    m_device = std::make_unique<VirtualDevice>(m_fds[0]);
  }
  void TearDown() override {
    close(m_fds[0]);
    close(m_fds[1]);
  }
  // The kernel's side: sends an event, reads the device's answers.
  void KernelSends(const uhid_event& ev) { ASSERT_EQ(write(m_fds[1], &ev, sizeof ev), static_cast<ssize_t>(sizeof ev)); }
  uhid_event KernelReads() {
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    EXPECT_EQ(read(m_fds[1], &ev, sizeof ev), static_cast<ssize_t>(sizeof ev));
    return ev;
  }
  // With MSG_DONTWAIT an empty queue makes recv fail with EAGAIN; if an event is waiting it is
  // consumed and the result is false.
  bool KernelHasNothing() {
    uhid_event ev;
    return recv(m_fds[1], &ev, sizeof ev, MSG_DONTWAIT) < 0 && errno == EAGAIN;
  }
  // Builds a UHID_OUTPUT event whose data starts with `head` and is zero-filled; passing a size
  // other than kPacketSize produces a wrongly sized packet.
  uhid_event Output(std::initializer_list<uint8_t> head, size_t size = kPacketSize) {
    uhid_event ev;
    std::memset(&ev, 0, sizeof ev);
    ev.type = UHID_OUTPUT;
    std::copy(head.begin(), head.end(), ev.u.output.data);
    ev.u.output.size = static_cast<uint16_t>(size);
    ev.u.output.rtype = UHID_OUTPUT_REPORT;
    return ev;
  }

  int m_fds[2] = {-1, -1};
  std::unique_ptr<VirtualDevice> m_device;
};

}  // namespace

// Create must emit one UHID_CREATE2 carrying the USB bus, the fixed ids and the report descriptor
// byte for byte.
TEST_F(VirtualDeviceTest, CreatesTheDeviceWithItsIds) {
  ASSERT_TRUE(m_device->Create());
  const uhid_event ev = KernelReads();
  EXPECT_EQ(ev.type, UHID_CREATE2);
  EXPECT_EQ(ev.u.create2.bus, BUS_USB);
  EXPECT_EQ(ev.u.create2.vendor, 0xDEEDu);
  EXPECT_EQ(ev.u.create2.product, 0xFEEDu);
  EXPECT_EQ(ev.u.create2.rd_size, VirtualReportDescriptor().size());
  EXPECT_EQ(0, std::memcmp(ev.u.create2.rd_data, VirtualReportDescriptor().data(), ev.u.create2.rd_size));
}

TEST_F(VirtualDeviceTest, PacketsBecomeInputReports) {
  // 05 03 E9 00 (volume up) -> INPUT2 03 E9 00
  KernelSends(Output({0x05, 0x03, 0xE9, 0x00}));
  // The argument to HandleEvent is whether the session is active; a handled event makes it return
  // true even when the packet is dropped.
  ASSERT_TRUE(m_device->HandleEvent(true));
  uhid_event ev = KernelReads();
  EXPECT_EQ(ev.type, UHID_INPUT2);
  ASSERT_EQ(ev.u.input2.size, 3);
  EXPECT_EQ(std::vector<uint8_t>(ev.u.input2.data, ev.u.input2.data + 3), (std::vector<uint8_t>{0x03, 0xE9, 0x00}));
  // Anything else is dropped; so are packets while the session is inactive.
  KernelSends(Output({0x05, 0x09}));
  ASSERT_TRUE(m_device->HandleEvent(true));
  KernelSends(Output({0x05, 0x01}, 10));
  ASSERT_TRUE(m_device->HandleEvent(true));
  KernelSends(Output({0x05, 0x01, 0x00, 0x10}));
  ASSERT_TRUE(m_device->HandleEvent(false));
  EXPECT_EQ(m_device->PacketsDropped(), 1);
  EXPECT_TRUE(KernelHasNothing());
}

// Each reply echoes its request's id: a GET gets EIO, a SET any nonzero error.
TEST_F(VirtualDeviceTest, ReportRequestsAreAnsweredAtOnceWithAnError) {
  uhid_event get;
  std::memset(&get, 0, sizeof get);
  get.type = UHID_GET_REPORT;
  get.u.get_report.id = 77;
  KernelSends(get);
  ASSERT_TRUE(m_device->HandleEvent(true));
  uhid_event ev = KernelReads();
  EXPECT_EQ(ev.type, UHID_GET_REPORT_REPLY);
  EXPECT_EQ(ev.u.get_report_reply.id, 77u);
  EXPECT_EQ(ev.u.get_report_reply.err, EIO);
  uhid_event set;
  std::memset(&set, 0, sizeof set);
  set.type = UHID_SET_REPORT;
  set.u.set_report.id = 78;
  KernelSends(set);
  ASSERT_TRUE(m_device->HandleEvent(true));
  ev = KernelReads();
  EXPECT_EQ(ev.type, UHID_SET_REPORT_REPLY);
  EXPECT_EQ(ev.u.set_report_reply.id, 78u);
  EXPECT_NE(ev.u.set_report_reply.err, 0);
}

// Four INPUT2 events in id order, each the id plus InputReportSize(id) zero bytes, e.g. mouse
// report 2 is 1 + 4 = 5 bytes.
TEST_F(VirtualDeviceTest, ReleaseAllSendsFourZeroReports) {
  m_device->ReleaseAll();
  for (uint8_t id = 1; id <= 4; ++id) {
    const uhid_event ev = KernelReads();
    ASSERT_EQ(ev.type, UHID_INPUT2);
    ASSERT_EQ(ev.u.input2.size, 1 + InputReportSize(id));
    EXPECT_EQ(ev.u.input2.data[0], id);
    for (size_t b = 1; b < ev.u.input2.size; ++b) EXPECT_EQ(ev.u.input2.data[b], 0);
  }
}
