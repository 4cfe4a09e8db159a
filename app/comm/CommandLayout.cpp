// The report shapes, table transfers, event encodings and shortcut tables of both families.
#include "app/comm/CommandLayout.h"

#include <algorithm>

#include "app/comm/HidManager.h"
#include "app/device/KeyCodes.h"
#include "app/platform/Sleeper.h"

namespace {

// The predefined shortcuts as key sequences: the keys are pressed in order and released in
// reverse order.
struct Shortcut {
  // Two-key shortcuts leave the third byte zero; only the first keyCount bytes are read.
  uint8_t keys[3];
  int keyCount;
};
// Shortcut id n sits at index n-1; every user range-checks 1..15 before indexing.
constexpr Shortcut kShortcuts[15] = {
    {{0xE0, 0x04}, 2},        // 1 Ctrl+A
    {{0xE0, 0x06}, 2},        // 2 Ctrl+C
    {{0xE0, 0x1B}, 2},        // 3 Ctrl+X
    {{0xE0, 0x19}, 2},        // 4 Ctrl+V
    {{0xE0, 0x1D}, 2},        // 5 Ctrl+Z
    {{0xE0, 0x16}, 2},        // 6 Ctrl+S
    {{0xE3, 0x08}, 2},        // 7 Win+E
    {{0xE3, 0x0F}, 2},        // 8 Win+L
    {{0xE3, 0x07}, 2},        // 9 Win+D
    {{0xE2, 0x2B}, 2},        // 10 Alt+Tab
    {{0xE3, 0x10}, 2},        // 11 Win+M
    {{0xE0, 0x1A}, 2},        // 12 Ctrl+W
    {{0xE2, 0x2C, 0x1B}, 3},  // 13 Alt+Space, then X
    {{0xE2, 0x2C, 0x11}, 3},  // 14 Alt+Space, then N
    {{0xE2, 0x3D}, 2},        // 15 Alt+F4
};

// The fixed event bytes after the usage, per family: press, release.
struct ShortcutForm {
  std::vector<uint8_t> press;
  std::vector<uint8_t> release;
};

// Each key becomes its usage byte followed by the family's press or release tail. For example, id
// 2 with family B's tails {01} and {81} gives E0 01, 06 01, 06 81, E0 81: 8 bytes, with releases
// in reverse order.
std::vector<uint8_t> ShortcutEvents(int id, const ShortcutForm& form) {
  std::vector<uint8_t> out;
  if (id < 1 || id > 15) return out;
  const Shortcut& s = kShortcuts[id - 1];
  auto append = [&](uint8_t usage, const std::vector<uint8_t>& tail) {
    out.push_back(usage);
    out.insert(out.end(), tail.begin(), tail.end());
  };
  for (int i = 0; i < s.keyCount; ++i) append(s.keys[i], form.press);
  for (int i = s.keyCount - 1; i >= 0; --i) append(s.keys[i], form.release);
  return out;
}

bool IsKeyEvent(const MacroRecord& r) { return r.type == kMacroKeyDown || r.type == kMacroKeyUp; }
KeyEdge EdgeOf(const MacroRecord& r) { return r.type == kMacroKeyUp ? KeyEdge::Release : KeyEdge::Press; }

}  // namespace

// Uses the same press order and reversed release order as the keyboard tables, so playing a
// shortcut on the PC matches the device.
std::vector<ShortcutStep> ShortcutSteps(int id) {
  std::vector<ShortcutStep> steps;
  if (id < 1 || id > 15) return steps;
  const Shortcut& s = kShortcuts[id - 1];
  for (int i = 0; i < s.keyCount; ++i) steps.push_back({s.keys[i], true});
  for (int i = s.keyCount - 1; i >= 0; --i) steps.push_back({s.keys[i], false});
  return steps;
}

// The bounds are not symmetric: 200 itself and every lower value, negatives included, are family
// A; 201 through 299 are family B.
ProtocolFamily FamilyOf(int deviceType) {
  if (deviceType <= 200) return ProtocolFamily::A;
  if (deviceType < 300) return ProtocolFamily::B;
  return ProtocolFamily::None;
}

// Unlike FamilyOf, the bound excludes 200.
bool HasPerKeyLighting(int deviceType) { return deviceType < 200; }

// Byte 0 stays 0. The count is cut to one byte, and the offset is split into two little-endian
// bytes: offset 300 gives 2C in byte 3 and 01 in byte 4.
OutputReport CommandReport(uint8_t command, int count, int offset) {
  OutputReport r{};
  r[1] = command;
  r[2] = static_cast<uint8_t>(count);
  r[3] = static_cast<uint8_t>(offset & 0xFF);
  r[4] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  return r;
}

OutputReport OutputReportOf(std::initializer_list<uint8_t> data) {
  OutputReport r{};
  std::copy(data.begin(), data.end(), r.begin() + 1);
  return r;
}

FeatureReport FeatureReportOf(std::initializer_list<uint8_t> data) {
  FeatureReport r{};
  r[0] = kFeatureReportId;
  // Input beyond 7 bytes is dropped, because the report id takes byte 0.
  std::copy(data.begin(), data.begin() + std::min<size_t>(data.size(), 7), r.begin() + 1);
  return r;
}

DataReport WirelessReportOf(std::initializer_list<uint8_t> data) {
  // The four marker bytes come first, the data starts at byte 4, and the remaining bytes are zero.
  DataReport r{0xBB, 0xAA, 0x99, 0x88};
  std::copy(data.begin(), data.end(), r.begin() + 4);
  return r;
}

uint8_t* TableEntry(std::vector<uint8_t>& table, int stride, const KeyPositionMap& positions, int keyCode) {
  const auto it = positions.find(keyCode);
  // A negative position is treated the same as a missing key.
  if (it == positions.end() || it->second < 0) return nullptr;
  const size_t start = static_cast<size_t>(it->second) * stride;
  // Example: stride 4, position 150 gives start 600; 600 + 4 exceeds a 600-byte table, so the
  // result is null.
  if (start + stride > table.size()) return nullptr;
  return table.data() + start;
}

const TableTransfer kKeyMapTransfer{0x8D, 4, 40, 10, OnFailure::GoOn, ReportTarget::Primary};
const TableTransfer kKeyColorTransfer{0x8B, 8, 20, 1, OnFailure::Stop, ReportTarget::Primary};
const TableTransfer kLiveColorTransfer{0xF1, 6, 30, 1, OnFailure::Stop, ReportTarget::Live};

void SendTable(HidManager& hid, const TableTransfer& t, const std::vector<uint8_t>& table) {
  for (int i = 0; i < t.reportCount; ++i) {
    // For the key map, reports 0 to 2 name 60 bytes and report 3 names 40, giving 3*60 + 40 = 220.
    const int count = i == t.reportCount - 1 ? t.lastCount : kTableChunk;
    OutputReport r = CommandReport(t.command, count, kTableChunk * i);
    const auto chunk = table.begin() + kTableChunk * i;
    // A full 60 bytes are copied even for the last report. This is why the callers' tables (360,
    // 600, 600) exceed reportCount*60 (240, 480, 360).
    std::copy(chunk, chunk + kTableChunk, r.begin() + 5);
    // The pause also comes before the first report.
    hid.GetSleeper().SleepMs(t.pauseMs);
    const bool sent = t.target == ReportTarget::Live ? hid.WriteLiveReport(r) : hid.WriteReport(r);
    // GoOn sends the remaining reports after a failure; Stop abandons them.
    if (!sent && t.onFailure == OnFailure::Stop) return;
  }
}

void AppendEventA(std::vector<uint8_t>& out, int usage, KeyEdge edge, int delayMs) {
  // Out-of-range delays are clamped: 40000 becomes 32767 and -5 becomes 0.
  const int d = std::clamp(delayMs, 0, 0x7FFF);
  const uint8_t low = static_cast<uint8_t>(d & 0xFF);
  const uint8_t high = static_cast<uint8_t>((d >> 8) & 0xFF);
  out.push_back(static_cast<uint8_t>(usage));
  // Example, usage 04 with 300 ms (0x012C): a press gives 04 2C 81, a release gives 04 AC 01. The
  // edge bit moves between the two delay bytes.
  if (edge == KeyEdge::Release) {
    out.push_back(low | 0x80);
    out.push_back(high & 0x7F);
  } else {
    out.push_back(low);
    out.push_back(high | 0x80);
  }
}

uint8_t DelayByteB(KeyEdge edge, int delayMs) {
  // Each unit covers delays up to 31 of its steps: (upper bound, step).
  static constexpr struct {
    int upTo;
    int step;
  } kUnits[] = {{310, 10}, {1550, 50}, {3100, 100}, {31000, 1000}};
  // Only the upper end is capped here; negatives are handled below.
  const int d = std::min(delayMs, 31000);
  int unit = 0;
  int count = 0;
  if (d < 0) {
    count = 0;
  } else if (d <= 10) {
    count = 1;
  } else {
    while (d > kUnits[unit].upTo) ++unit;
    count = d / kUnits[unit].step;
  }
  const uint8_t byte = static_cast<uint8_t>((edge == KeyEdge::Release ? 0x80 : 0) | (unit << 5) | (count & 0x1F));
  // Only a press in unit 0 with count 0 or 1 can give a byte of 0 or 1, so a negative press
  // becomes 1. A negative release stays 0x80.
  return byte <= 1 ? 1 : byte;
}

std::vector<uint8_t> MacroEventsA(const std::vector<MacroRecord>& records) {
  std::vector<uint8_t> out;
  for (const MacroRecord& r : records)
    if (IsKeyEvent(r)) AppendEventA(out, VirtualKeyToKeyCode(r.value), EdgeOf(r), r.delay_time);
  return out;
}

std::vector<uint8_t> MacroEventsB(const std::vector<MacroRecord>& records, int maxEvents) {
  std::vector<uint8_t> out;
  for (const MacroRecord& r : records) {
    if (!IsKeyEvent(r)) continue;
    // Two bytes per event, so out.size()/2 counts the events already written; records past
    // maxEvents are ignored.
    if (static_cast<int>(out.size()) / 2 >= maxEvents) break;
    out.push_back(static_cast<uint8_t>(VirtualKeyToKeyCode(r.value)));
    out.push_back(DelayByteB(EdgeOf(r), r.delay_time));
  }
  return out;
}

std::vector<uint8_t> ShortcutEventsA(int id) {
  // For an unknown id this gives four 3-byte zero events, so the shortcut writer still sends a
  // 4-event entry and gives the key an index.
  if (id < 1 || id > 15) return std::vector<uint8_t>(12, 0);
  return ShortcutEvents(id, {{0x64, 0x80}, {0x64, 0x00}});
}

// There is no range check here: ShortcutEvents already returns an empty list for an unknown id.
std::vector<uint8_t> ShortcutEventsB(int id) { return ShortcutEvents(id, {{0x01}, {0x81}}); }
