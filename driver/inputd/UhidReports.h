// The virtual HID device's reports: its report descriptor, and the translation of the
// program's 64-byte packets into the input reports they name.
//
// The device has a vendor collection (usage page 0xFF00, usage 1) whose output report 5
// carries the packets "05 <report id> <data>", and the collections that emit input:
// keyboard report 1 (one constant byte and a bitmap of usages 0-255), mouse report 2 (five
// buttons, then relative X, Y and wheel), consumer report 3 (one 16-bit usage) and report 4
// (two bytes).
// Provides: the descriptor's bytes, the packet check and translation, the zero reports.
// Does not provide: any I/O (VirtualDevice does it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Inputd {

constexpr uint16_t kVirtualVendorId = 0xDEED;
constexpr uint16_t kVirtualProductId = 0xFEED;
constexpr uint8_t kPacketReportId = 0x05;
constexpr size_t kPacketSize = 64;

// The report descriptor given to uhid.
const std::vector<uint8_t>& VirtualReportDescriptor();

// The data size of input report `id` (1-4) without its id byte; 0 for any other id.
size_t InputReportSize(uint8_t id);

// The input report (its id first) a packet names; empty when the packet is not one: another
// length or report number, or an input report id outside 1-4.
std::vector<uint8_t> InputReportFromPacket(const uint8_t* packet, size_t size);

// The zero reports 1 to 4 that release everything the device holds.
std::vector<std::vector<uint8_t>> ReleaseReports();

}  // namespace Inputd
