// ctest-label: daemon
// The virtual device's packets turned into the input reports they name.
#include <gtest/gtest.h>

#include <vector>

#include "driver/inputd/UhidReports.h"

using namespace Inputd;

namespace {

std::vector<uint8_t> Packet(std::initializer_list<uint8_t> head, size_t size = kPacketSize) {
  std::vector<uint8_t> p(head);
  p.resize(size, 0);
  return p;
}

}  // namespace

TEST(UhidReports, PacketsBecomeTheReportsTheyName) {
  // 05 01 00 10 ...: keyboard report 1 with usage 4 (A) held: id + 33 bytes.
  auto r = InputReportFromPacket(Packet({0x05, 0x01, 0x00, 0x10}).data(), kPacketSize);
  ASSERT_EQ(r.size(), 34u);
  EXPECT_EQ(r[0], 0x01);
  EXPECT_EQ(r[2], 0x10);
  // 05 02 01: mouse report 2, left button: id + 4 bytes.
  r = InputReportFromPacket(Packet({0x05, 0x02, 0x01}).data(), kPacketSize);
  EXPECT_EQ(r, (std::vector<uint8_t>{0x02, 0x01, 0x00, 0x00, 0x00}));
  // 05 03 E9 00: consumer report 3, volume up.
  r = InputReportFromPacket(Packet({0x05, 0x03, 0xE9, 0x00}).data(), kPacketSize);
  EXPECT_EQ(r, (std::vector<uint8_t>{0x03, 0xE9, 0x00}));
  // 05 04: report 4, two bytes.
  EXPECT_EQ(InputReportFromPacket(Packet({0x05, 0x04}).data(), kPacketSize), (std::vector<uint8_t>{4, 0, 0}));
}

TEST(UhidReports, AnythingElseIsDropped) {
  const std::vector<std::vector<uint8_t>> bad = {
      Packet({0x05, 0x00}),              // report id 0
      Packet({0x05, 0x05}),              // the packet report itself
      Packet({0x05, 0xFF}),              // unknown id
      Packet({0x04, 0x01}),              // another report number
      Packet({0x05, 0x01}, 63),          // short
      Packet({0x05, 0x01}, 65),          // long
  };
  for (const auto& p : bad) EXPECT_TRUE(InputReportFromPacket(p.data(), p.size()).empty());
  EXPECT_TRUE(InputReportFromPacket(nullptr, kPacketSize).empty());
}

TEST(UhidReports, ReleaseReportsAndDescriptor) {
  const auto reports = ReleaseReports();
  ASSERT_EQ(reports.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[i][0], i + 1);
    EXPECT_EQ(reports[i].size(), 1 + InputReportSize(static_cast<uint8_t>(i + 1)));
    for (size_t b = 1; b < reports[i].size(); ++b) EXPECT_EQ(reports[i][b], 0);
  }
  // Every collection is closed, and the packet collection is the vendor page's usage 1 with
  // an output report 5 of 63 bytes.
  const auto& d = VirtualReportDescriptor();
  int open = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    if (d[i] == 0xA1) ++open;
    if (d[i] == 0xC0) --open;
  }
  EXPECT_EQ(open, 0);
  const std::vector<uint8_t> vendor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x05};
  EXPECT_NE(std::search(d.begin(), d.end(), vendor.begin(), vendor.end()), d.end());
  const std::vector<uint8_t> output = {0x95, 0x3F, 0x91, 0x02};
  EXPECT_NE(std::search(d.begin(), d.end(), output.begin(), output.end()), d.end());
}
