// The three report shapes that cross the HID transport, as fixed-size byte arrays so that a
// report of the wrong size cannot be handed to a primitive.
//
//   OutputReport   65 bytes: byte 0 the report id (always 0x00), bytes 1-64 data.
//   DataReport     64 data bytes; the transport prepends report id 0x00.
//   FeatureReport  8 bytes: byte 0 the report id (always 0x07), bytes 1-7 data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kOutputReportSize = 65;
constexpr size_t kDataReportSize = 64;
constexpr size_t kFeatureReportSize = 8;
constexpr uint8_t kFeatureReportId = 0x07;

using OutputReport = std::array<uint8_t, kOutputReportSize>;
using DataReport = std::array<uint8_t, kDataReportSize>;
using FeatureReport = std::array<uint8_t, kFeatureReportSize>;
