// CommandLayout: what the commands of both protocol families share: the choice of family by
// device type, the report shapes (family A command report, feature report, the wireless
// padded report with its BB AA 99 88 marker), the per-key tables and their chunked
// transfers, both macro event encodings and the predefined shortcut tables.
//
// Family A command report (every family A output report but StartLiveColors and the reset):
//   byte 0 report id 00 | 1 command | 2 valid data bytes | 3-4 offset (low, high) | 5-64 data
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/comm/HidReports.h"
#include "app/comm/ProtocolInput.h"

class HidManager;

enum class ProtocolFamily { A, B, None };

// Up to 200 family A, 201 to 299 family B, 300 and above no key, light or reset commands.
ProtocolFamily FamilyOf(int deviceType);
// The family A per-key light effect and the live colour stream need a device type below
// 200; a keyboard of type 200 gets the other family A commands but not these.
bool HasPerKeyLighting(int deviceType);

// Family A command report: command, valid byte count and offset in bytes 1-4.
OutputReport CommandReport(uint8_t command, int count, int offset);
// An output report with `data` from byte 1, the rest zero.
OutputReport OutputReportOf(std::initializer_list<uint8_t> data);
// A feature report 07 followed by `data` (at most 7 bytes), the rest zero.
FeatureReport FeatureReportOf(std::initializer_list<uint8_t> data);
// A padded report for the wireless links of family B: BB AA 99 88, then `data`.
DataReport WirelessReportOf(std::initializer_list<uint8_t> data);

// The per-key tables: `stride` bytes per key position, built larger than what is sent.
// Returns the entry of the key's position, or null when the key has no position or the
// position lies beyond the table's end.
uint8_t* TableEntry(std::vector<uint8_t>& table, int stride, const KeyPositionMap& positions, int keyCode);

// A per-key table sent as a run of family A command reports of 60 data bytes each: report i
// carries table[60i .. 60i+59] at offset 60i; the last one names `lastCount` valid bytes.
enum class OnFailure { GoOn, Stop };  // after a report that fails after its retry
enum class ReportTarget { Primary, Live };
struct TableTransfer {
  uint8_t command;
  int reportCount;
  int lastCount;
  int pauseMs;  // before each report
  OnFailure onFailure;
  ReportTarget target;
};
extern const TableTransfer kKeyMapTransfer;     // 8D: 4 reports, 220 bytes, 10 ms, goes on
extern const TableTransfer kKeyColorTransfer;   // 8B: 8 reports, 440 bytes, 1 ms, stops
extern const TableTransfer kLiveColorTransfer;  // F1: 6 reports, 330 bytes, 1 ms, stops
constexpr int kTableChunk = 60;
// `table` holds at least 60 bytes per report.
void SendTable(HidManager& hid, const TableTransfer& transfer, const std::vector<uint8_t>& table);

enum class KeyEdge { Press, Release };

// Macro event encoding, family A (3 bytes): press [usage][delay low][delay high | 0x80],
// release [usage][delay low | 0x80][delay high & 0x7F]. The delay is limited to 0..32767 ms,
// the 15 bits the encoding has room for.
void AppendEventA(std::vector<uint8_t>& out, int usage, KeyEdge edge, int delayMs);
// Macro event encoding, family B: the delay byte. Bit 7 release; bits 6-5 the unit (10, 50,
// 100 or 1000 ms); bits 4-0 the count. Delays above 31000 ms are limited to it; a negative
// delay has count 0; a byte of 0 or 1 is sent as 1.
uint8_t DelayByteB(KeyEdge edge, int delayMs);
// The key events of a macro (press and release records; others give nothing), with virtual
// keys translated to HID usages, in family A's 3-byte or family B's 2-byte form; family B
// stops after `maxEvents` events.
std::vector<uint8_t> MacroEventsA(const std::vector<MacroRecord>& records);
std::vector<uint8_t> MacroEventsB(const std::vector<MacroRecord>& records, int maxEvents);

// The predefined shortcuts 1..15 as the keyboard takes them, byte for byte: family A gives
// every event 100 ms (press [usage] 64 80, release [usage] 64 00 - not what the macro
// encoder would make of a release), family B 10 ms (press [usage] 01, release [usage] 81).
// An id outside 1..15 gives 4 all-zero events in family A and no events in family B.
std::vector<uint8_t> ShortcutEventsA(int id);
std::vector<uint8_t> ShortcutEventsB(int id);

// A predefined shortcut as keys pressed on the PC: its keys go down in order, then up in
// reverse order. Empty for an id outside 1..15.
struct ShortcutStep {
  uint8_t usage;
  bool pressed;
};
std::vector<ShortcutStep> ShortcutSteps(int id);
