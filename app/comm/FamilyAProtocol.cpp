// The commands of protocol family A.
#include "app/comm/FamilyAProtocol.h"

#include <algorithm>

#include "app/comm/CommandLayout.h"
#include "app/comm/HidManager.h"
#include "app/platform/Sleeper.h"

namespace {

constexpr uint8_t kCmdLightMode = 0x88;
constexpr uint8_t kCmdLightParams = 0x89;
constexpr uint8_t kCmdMacroData = 0x8E;
// Byte 5 of each macro report holds the macro index, so 59 data bytes fill bytes 6 to 64.
constexpr int kMacroChunk = 59;
constexpr int kMacroStartPauseMs = 10;
constexpr int kMacroChunkPauseMs = 100;
constexpr int kShortcutPauseMs = 10;
constexpr int kMacroToKeyMapPauseMs = 20;
constexpr int kResetPauseMs = 100;
// This config_func bit makes SetPerKeyLightEffect send customSlot instead of 0.
constexpr int kConfigColourList = 0x100;

// The low three bytes of a COLORREF: red, green, blue.
void PutRgb(uint8_t* entry, uint32_t color) {
  // COLORREF is 0x00BBGGRR, so pure red 0x0000FF becomes FF 00 00.
  entry[0] = static_cast<uint8_t>(color & 0xFF);
  entry[1] = static_cast<uint8_t>((color >> 8) & 0xFF);
  entry[2] = static_cast<uint8_t>((color >> 16) & 0xFF);
}

}  // namespace

FamilyAProtocol::FamilyAProtocol(HidManager& hid) : m_hid(hid) {}

// The caller owns modeSent. The first call sends the mode report and sets the flag; every later
// call sends only the parameter report.
void FamilyAProtocol::SendLightEffect(const LightData* light, bool& modeSent) {
  if (!light || !m_hid.HasPrimaryInterface()) return;
  if (!modeSent) {
    m_hid.WriteReport(OutputReportOf({kCmdLightMode, 0, static_cast<uint8_t>(light->mode)}));
  } else {
    // Bits 5-4 hold the direction, bit 6 colourful and bits 3-0 the speed. Direction 2, colourful
    // and speed 5 give 0x65.
    const uint8_t flags =
        static_cast<uint8_t>(((light->direction & 3) << 4) | (light->colorful ? 0x40 : 0) | (light->speed & 0x0F));
    const uint32_t c = static_cast<uint32_t>(light->color_value);
    m_hid.WriteReport(OutputReportOf({kCmdLightParams, 0, flags, static_cast<uint8_t>(c & 0xFF),
                                      static_cast<uint8_t>((c >> 8) & 0xFF), static_cast<uint8_t>((c >> 16) & 0xFF),
                                      static_cast<uint8_t>(light->brightness)}));
  }
  modeSent = true;
}

void FamilyAProtocol::SetPerKeyLightEffect(int deviceType, const LightData* light, int customSlot) {
  if (!HasPerKeyLighting(deviceType) || !light || !m_hid.HasPrimaryInterface()) return;
  // Brightness and speed go out as stored here, unlike family B's effect report.
  const uint8_t slot = (light->config_func & kConfigColourList) ? static_cast<uint8_t>(customSlot) : 0;
  // The stored mode is sent minus one, so mode 1 goes out as 0.
  m_hid.SendFeatureDelayed(
      FeatureReportOf({0xFF, 0xFF, static_cast<uint8_t>(light->mode - 1), static_cast<uint8_t>(light->brightness),
                       static_cast<uint8_t>(light->speed), 0, slot}));
}

void FamilyAProtocol::WriteKeyColors(const std::vector<KeyLightData>& colors, const KeyPositionMap& positions) {
  if (!m_hid.HasPrimaryInterface()) return;
  // There are 150 positions of 4 bytes, but the transfer sends 440 bytes, so only positions 0 to
  // 109 reach the keyboard.
  std::vector<uint8_t> table(600, 0);
  for (const KeyLightData& k : colors) {
    if (uint8_t* entry = TableEntry(table, 4, positions, k.key_code)) {
      PutRgb(entry, static_cast<uint32_t>(k.key_rgb));
      // Every coloured key gets FF in its fourth byte; positions with no colour stay all zero.
      entry[3] = 0xFF;
    }
  }
  SendTable(m_hid, kKeyColorTransfer, table);
}

std::vector<uint8_t> FamilyAProtocol::MacroBlock(const MacroContent* macro) {
  // playTimes is clamped: 0 becomes 1 and 300 becomes 255. A null macro gives 1 play and no
  // records.
  const int playTimes = macro ? std::clamp(macro->playTimes, 1, 255) : 1;
  std::vector<MacroRecord> records;
  if (macro) {
    const size_t n = std::min(macro->records.size(), static_cast<size_t>(kMaxMacroRecords));
    records.assign(macro->records.begin(), macro->records.begin() + n);
  }
  const int n = static_cast<int>(records.size());
  // The block holds play count and record count, then the 3-byte events from byte 2, then one
  // trailing zero byte.
  std::vector<uint8_t> block(3 * n + 3, 0);
  block[0] = static_cast<uint8_t>(playTimes);
  block[1] = static_cast<uint8_t>(n);
  const std::vector<uint8_t> events = MacroEventsA(records);
  std::copy(events.begin(), events.end(), block.begin() + 2);
  return block;
}

bool FamilyAProtocol::SendMacroBlock(const std::vector<uint8_t>& block, int index) {
  const int length = static_cast<int>(block.size());
  // Example: length 120 gives 3 chunks of 59, 59 and 2. A length that is an exact multiple of 59
  // still gets a final chunk with count 0.
  const int chunks = length / kMacroChunk + 1;
  // The last chunk is read in full, so the block is padded to whole chunks.
  std::vector<uint8_t> padded(block);
  padded.resize(static_cast<size_t>(chunks) * kMacroChunk, 0);
  m_hid.GetSleeper().SleepMs(kMacroStartPauseMs);
  for (int k = 0; k < chunks; ++k) {
    const int count = k == chunks - 1 ? length - kMacroChunk * (chunks - 1) : kMacroChunk;
    OutputReport r = CommandReport(kCmdMacroData, count, kMacroChunk * k);
    r[5] = static_cast<uint8_t>(index);
    std::copy(padded.begin() + kMacroChunk * k, padded.begin() + kMacroChunk * (k + 1), r.begin() + 6);
    // A macro waits 10 ms up front plus 100 ms before every chunk.
    m_hid.GetSleeper().SleepMs(kMacroChunkPauseMs);
    if (!m_hid.WriteReport(r)) return false;
  }
  return true;
}

MacroIndexMap FamilyAProtocol::WriteMacroData(const KeyUploadData& data) {
  MacroIndexMap indexes;
  if (!m_hid.HasPrimaryInterface()) return indexes;
  // Macros and shortcuts share one index sequence: macros take 0, 1, 2 and so on, and shortcuts
  // continue after the last macro.
  int index = 0;
  for (const KeyMacroData& a : data.assignments) {
    if (a.macro_type != kKeyFunctionMacro) continue;
    const auto macro = data.macros.find(a.macro_value);
    // An assigned macro missing from data.macros is still sent, as a block of one play and no
    // records, and still gets an index.
    const std::vector<uint8_t> block = MacroBlock(macro == data.macros.end() ? nullptr : &macro->second);
    // A failed chunk ends the whole run: no further macros and no shortcuts.
    if (!SendMacroBlock(block, index)) return indexes;
    // A key gets its index only after its block was sent; a key listed twice keeps the later
    // index.
    indexes[a.key_code] = index++;
  }
  for (const KeyMacroData& a : data.assignments) {
    if (a.macro_type != kKeyFunctionShortcut) continue;
    const std::vector<uint8_t> events = ShortcutEventsA(a.macro_value);
    // n is 4 for two-key and unknown shortcuts and 6 for three-key ones, so at most 18 bytes go
    // from byte 8 within one report.
    const int n = static_cast<int>(events.size()) / 3;
    OutputReport r = CommandReport(kCmdMacroData, 3 * n, 0);
    r[5] = static_cast<uint8_t>(index);
    r[6] = 1;  // played once
    r[7] = static_cast<uint8_t>(n);
    std::copy(events.begin(), events.end(), r.begin() + 8);
    m_hid.GetSleeper().SleepMs(kShortcutPauseMs);
    m_hid.WriteReport(r);  // a failed shortcut does not end the run
    indexes[a.key_code] = index++;
  }
  return indexes;
}

void FamilyAProtocol::WriteKeyMap(const std::vector<KeyMacroData>& assignments, const KeyPositionMap& positions,
                                  const MacroIndexMap& macroIndexes) {
  if (!m_hid.HasPrimaryInterface()) return;
  // There are 180 positions of 2 bytes, and 220 bytes are sent, so positions 0 to 109 reach the
  // keyboard.
  std::vector<uint8_t> table(360, 0);
  for (const KeyMacroData& a : assignments) {
    uint8_t* entry = TableEntry(table, 2, positions, a.key_code);
    if (!entry) continue;
    switch (a.macro_type) {
      case kKeyFunctionRemap:
        entry[0] = static_cast<uint8_t>(a.macro_value);
        entry[1] = 0x20;
        break;
      case kKeyFunctionDisabled:
        entry[0] = 0x00;
        entry[1] = 0x20;
        break;
      case kKeyFunctionMacro:
      case kKeyFunctionShortcut:
        // A macro or shortcut key without an index, for example after a failed chunk, keeps a zero
        // entry.
        if (const auto it = macroIndexes.find(a.key_code); it != macroIndexes.end()) {
          entry[0] = static_cast<uint8_t>(it->second);
          entry[1] = 0x40;
        }
        break;
      default:
        break;
    }
  }
  SendTable(m_hid, kKeyMapTransfer, table);
}

void FamilyAProtocol::UploadKeys(const KeyUploadData& data, const KeyPositionMap& positions) {
  if (!m_hid.HasPrimaryInterface()) return;
  const MacroIndexMap indexes = WriteMacroData(data);
  // The 20 ms pause separates the last macro report from the first key map report.
  m_hid.GetSleeper().SleepMs(kMacroToKeyMapPauseMs);
  WriteKeyMap(data.assignments, positions, indexes);
}

void FamilyAProtocol::WriteLiveColors(int deviceType, const std::vector<LiveKeyColor>& colors,
                                      const KeyPositionMap& positions) {
  if (!HasPerKeyLighting(deviceType) || !m_hid.HasPrimaryInterface()) return;
  // There are 200 positions of 3 bytes; 330 bytes are sent, positions 0 to 109.
  std::vector<uint8_t> table(600, 0);
  for (const LiveKeyColor& k : colors)
    if (uint8_t* entry = TableEntry(table, 3, positions, k.keyCode)) PutRgb(entry, k.color);
  // The exchange sends the start report only on the first frame this object ever writes, and only
  // once even when calls overlap.
  if (!m_liveStarted.exchange(true)) m_hid.WriteReport(OutputReportOf({0xF0, 0xF4, 0x01}));
  SendTable(m_hid, kLiveColorTransfer, table);
}

void FamilyAProtocol::FactoryReset() {
  if (!m_hid.HasPrimaryInterface()) return;
  m_hid.WriteReport(OutputReportOf({0xFF, 0xFE, 0xAA, 0xFF}));
  // The 100 ms pause comes after the reset report, before anything else is sent.
  m_hid.GetSleeper().SleepMs(kResetPauseMs);
}
