// The commands of protocol family B.
#include "app/comm/FamilyBProtocol.h"

#include <algorithm>

#include "app/comm/CommandLayout.h"
#include "app/comm/HidManager.h"
#include "app/platform/Sleeper.h"

namespace {

// Pause before each step of AssignSlots, on top of the 16 ms wait SendFeatureDelayed takes before
// each feature report.
constexpr int kSlotStepPauseMs = 16;
constexpr int kSlotReadPauseMs = 16;
constexpr int kResetPauseMs = 100;
// The wireless reset waits far longer than the cable one, before its closing header-only report.
constexpr int kWirelessResetPauseMs = 1600;
constexpr int kConfigColourList = 0x100;
// Four reads of 7 bytes fill 28 bytes, the whole SlotTable.
constexpr int kSlotReads = 4;
constexpr int kSlotBytesPerRead = 7;
// 28 reports of 6 bytes carry the 168-byte slot block exactly.
constexpr int kSlotBlockReports = 28;
constexpr int kSlotBlockBytesPerReport = 6;

// "Minus 1, 0 stays 0", for the byte values of the effect report.
uint8_t LessOne(int v) { return static_cast<uint8_t>(v == 0 ? 0 : v - 1); }

}  // namespace

FamilyBProtocol::FamilyBProtocol(HidManager& hid) : m_hid(hid) {}

void FamilyBProtocol::SetLightEffect(int connectionMode, const LightData* light, int customSlot) {
  if (!light || !m_hid.HasPrimaryInterface()) return;
  // Colour index in the high nibble, speed in the low one: colour index 2 and speed 3 give 0x23,
  // sent as 0x22 after LessOne; the cast keeps only the low 8 bits.
  const uint8_t c = static_cast<uint8_t>((light->colorindex << 4) | light->speed);
  const uint8_t mode = static_cast<uint8_t>(light->mode - 1);
  const uint8_t brightness = LessOne(light->brightness);
  const uint8_t direction = static_cast<uint8_t>(light->direction);
  if (connectionMode == 0) {
    // On the cable the custom slot is sent only when the effect has the colour-list config bit
    // 0x100, otherwise slot 0; the wireless report always carries customSlot.
    const uint8_t slot = (light->config_func & kConfigColourList) ? static_cast<uint8_t>(customSlot) : 0;
    m_hid.SendFeatureDelayed(FeatureReportOf({0xFF, 0xFF, mode, brightness, LessOne(c), slot, direction}));
  } else {
    m_hid.WriteDataReport(
        WirelessReportOf({0xAA, mode, brightness, LessOne(c), 0, static_cast<uint8_t>(customSlot), direction}));
  }
}

void FamilyBProtocol::ApplySlotTableReply(SlotTable& table, int read, const FeatureReport& reply, int length) {
  // Reads outside 0-3 and failed or empty reads are ignored, so their table bytes keep their prior
  // values.
  if (read < 0 || read >= kSlotReads || length < 1) return;
  // Byte 0 of the reply is the report id. For example, read 2 with a length of 4 copies reply
  // bytes 1-3 to t[14..16], and a length of 8 copies all seven bytes.
  const int count = std::min(length - 1, kSlotBytesPerRead);
  std::copy(reply.begin() + 1, reply.begin() + 1 + count, table.begin() + kSlotBytesPerRead * read);
}

SlotTable FamilyBProtocol::ReadSlotTable() {
  SlotTable table{0x07, 0xFB, 0x01};
  if (!m_hid.HasPrimaryInterface()) return table;
  // The request goes out at once; when it fails the reads still run.
  m_hid.SendFeature(FeatureReportOf({0xFB, 0x01}));
  // Each read waits 16 ms first and starts from a fresh buffer holding the request bytes, which
  // GetFeature replaces with the reply.
  for (int i = 0; i < kSlotReads; ++i) {
    FeatureReport reply = FeatureReportOf({0xFB, 0x01});
    m_hid.GetSleeper().SleepMs(kSlotReadPauseMs);
    ApplySlotTableReply(table, i, reply, m_hid.GetFeature(reply));
  }
  return table;
}

void FamilyBProtocol::WriteRemapSlot(int keyCode, int slot, const KeyMacroData* assignment) {
  if (!m_hid.HasPrimaryInterface()) return;
  // As built, this report clears the slot: key code 0 in byte 4 and target 0 in byte 6.
  FeatureReport r = FeatureReportOf({0xFA, 0x01, static_cast<uint8_t>(slot), 0x00, 0x01, 0x00, 0x01});
  const int target = assignment ? assignment->macro_value : 0;
  if (target > 0) {
    const int type = assignment->macro_type;
    // Macro, shortcut and empty assignments belong to macro slots, so nothing is sent for them
    // here, not even the clearing report.
    if (type == kKeyFunctionNone || type == kKeyFunctionMacro || type == kKeyFunctionShortcut) return;
    r[4] = static_cast<uint8_t>(keyCode);
    r[6] = static_cast<uint8_t>(target);
  }
  m_hid.SendFeatureDelayed(r);
}

std::array<uint8_t, FamilyBProtocol::kSlotBlockSize> FamilyBProtocol::MacroSlotBlock(int keyCode, int slot, int type,
                                                                                     int value,
                                                                                     const MacroTable& macros) {
  std::array<uint8_t, kSlotBlockSize> block{};
  // Header: byte 0 is 1, byte 1 the slot, byte 2 the key code, byte 3 the play count. For any
  // other type or an unknown macro id, bytes 2 and 3 stay 0 and no events follow, which gives a
  // clearing block.
  block[0] = 1;
  block[1] = static_cast<uint8_t>(slot);
  std::vector<uint8_t> events;
  if (type == kKeyFunctionShortcut) {
    block[2] = static_cast<uint8_t>(keyCode);
    block[3] = 1;
    events = ShortcutEventsB(value);
  } else if (type == kKeyFunctionMacro) {
    const auto macro = macros.find(value);
    if (macro != macros.end()) {
      block[2] = static_cast<uint8_t>(keyCode);
      // Play counts outside 0-255 are clamped, so 300 is sent as 255.
      block[3] = static_cast<uint8_t>(std::clamp(macro->second.playTimes, 0, 255));
      events = MacroEventsB(macro->second.records, kMaxSlotEvents);
    }
  }
  // At most 164 event bytes fit after the 4-byte header; the rest of the block stays zero.
  std::copy(events.begin(), events.begin() + std::min<size_t>(events.size(), kSlotBlockSize - 4), block.begin() + 4);
  return block;
}

void FamilyBProtocol::WriteMacroSlot(int keyCode, int slot, int type, int value, const MacroTable& macros) {
  if (!m_hid.HasPrimaryInterface()) return;
  const auto block = MacroSlotBlock(keyCode, slot, type, value, macros);
  // Report i carries block bytes 6i to 6i+5, so the last one (i = 27) carries bytes 162-167. Only
  // the first report is marked F1; the rest are marked 00.
  for (int i = 0; i < kSlotBlockReports; ++i) {
    FeatureReport r{kFeatureReportId, static_cast<uint8_t>(i == 0 ? 0xF1 : 0x00)};
    const auto part = block.begin() + kSlotBlockBytesPerReport * i;
    std::copy(part, part + kSlotBlockBytesPerReport, r.begin() + 2);
    m_hid.SendFeatureDelayed(r);  // a failed report is recorded; the block goes on
  }
}

void FamilyBProtocol::AssignSlots(const KeyUploadData& data) {
  if (!m_hid.HasPrimaryInterface()) return;
  Sleeper& sleeper = m_hid.GetSleeper();
  // Every slot the table shows as occupied is cleared first: macro slots 1-13 from t[1..13], then
  // remap slots 1-10 from t[14..23].
  const SlotTable table = ReadSlotTable();
  for (int n = 1; n <= kMacroSlots; ++n) {
    if (!table[n]) continue;
    sleeper.SleepMs(kSlotStepPauseMs);
    // Type none makes MacroSlotBlock produce an empty block.
    WriteMacroSlot(table[n], n, kKeyFunctionNone, 0, {});
  }
  for (int n = 1; n <= kRemapSlots; ++n) {
    if (!table[kMacroSlots + n]) continue;
    sleeper.SleepMs(kSlotStepPauseMs);
    // A null assignment keeps WriteRemapSlot's clearing report.
    WriteRemapSlot(0, n, nullptr);
  }
  // The keyboard has 13 macro and 10 remap slots; assignments past them are not sent, so
  // that no write lands on a slot number the firmware would take for another table.
  int macroSlot = 1;
  int remapSlot = 1;
  // Macro and shortcut assignments take macro slots 1, 2, ...; every other non-empty type takes
  // remap slots. Both follow the order of data.assignments, and each write waits 16 ms first.
  for (const KeyMacroData& a : data.assignments) {
    if (a.macro_type == kKeyFunctionNone) continue;
    const bool isMacro = a.macro_type == kKeyFunctionMacro || a.macro_type == kKeyFunctionShortcut;
    if (isMacro ? macroSlot > kMacroSlots : remapSlot > kRemapSlots) continue;
    sleeper.SleepMs(kSlotStepPauseMs);
    if (isMacro)
      WriteMacroSlot(a.key_code, macroSlot++, a.macro_type, a.macro_value, data.macros);
    else
      WriteRemapSlot(a.key_code, remapSlot++, &a);
  }
}

void FamilyBProtocol::FactoryReset(int connectionMode) {
  if (!m_hid.HasPrimaryInterface()) return;
  // Cable: one feature report, then 100 ms. Wireless: the AA frame, 1600 ms, then a wireless
  // report with only its header.
  if (connectionMode == 0) {
    m_hid.SendFeatureDelayed(FeatureReportOf({0xF0, 0xAA}));
    m_hid.GetSleeper().SleepMs(kResetPauseMs);
  } else {
    m_hid.WriteDataReport(WirelessReportOf({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    m_hid.GetSleeper().SleepMs(kWirelessResetPauseMs);
    m_hid.WriteDataReport(WirelessReportOf({}));
  }
}
