// The simulated keyboard's firmware: report checks, command parsing and the kept state.
#include "app/comm/sim/SimKeyboardFirmware.h"

#include <algorithm>

#include "app/comm/FamilyBProtocol.h"
#include "app/platform/HexText.h"

namespace {

// A macro chunk's data starts at report byte 6, so each 0x8E report carries exactly 59 bytes.
constexpr size_t kMacroChunk = 59;
// A slot block has 28 reports of 6 bytes each, 168 bytes in all.
constexpr int kSlotBlockReports = 28;

bool AllEqual(const uint8_t* from, const uint8_t* to, uint8_t value) {
  return std::all_of(from, to, [value](uint8_t b) { return b == value; });
}

// Writes a command report's data at its offset into `table`; false when it does not fit.
template <size_t N>
bool StoreChunk(std::array<uint8_t, N>& table, const uint8_t* r) {
  // Layout: r[2] is the count, r[3..4] a little-endian offset, and the data starts at r[5]. For
  // example, count 60 at offset 0x0100 fills table bytes 256-315, if N allows it.
  const size_t count = r[2];
  const size_t offset = r[3] | (r[4] << 8);
  // A chunk that would run past the table is refused as a whole; nothing is copied.
  if (count > 60 || offset + count > N) return false;
  std::copy(r + 5, r + 5 + count, table.begin() + offset);
  return true;
}

std::string Note(const char* what, const uint8_t* r, size_t length) {
  // The note shows at most the first 12 bytes, so every note stays short.
  return std::string(what) + ": " + HexBytes(r, std::min<size_t>(length, 12));
}

}  // namespace

SimKeyboardFirmware::SimKeyboardFirmware(ProtocolFamily family, uint16_t firmwareVersion) : m_family(family) {
  m_state.firmwareVersion = firmwareVersion;
}

void SimKeyboardFirmware::Reset() {
  // The firmware version survives the reset and resetCount goes up by one. A partly received slot
  // block and an armed wireless reset are dropped.
  const uint16_t version = m_state.firmwareVersion;
  const int resets = m_state.resetCount;
  m_state = SimKeyboardState{};
  m_state.firmwareVersion = version;
  m_state.resetCount = resets + 1;
  m_slotBlockReports = 0;
  m_wirelessResetArmed = false;
}

SimKeyboardFirmware::Outcome SimKeyboardFirmware::OnOutput(const uint8_t* r, size_t length, Interface where,
                                                           std::vector<std::string>& notes) {
  // Only a report of the exact size with byte 0 zero is refused when wrong. Unknown content is
  // still Accepted, and it only adds a note.
  if (length != kOutputReportSize || r[0] != 0x00) return Outcome::Refused;
  if (m_family == ProtocolFamily::A)
    FamilyAOutput(r, where, notes);
  else if (m_family == ProtocolFamily::B && where == Interface::Command && r[1] == 0xBB && r[2] == 0xAA &&
           r[3] == 0x99 && r[4] == 0x88)
    FamilyBWirelessOutput(r, notes);
  else
    notes.push_back(Note("unknown output report", r, length));
  return Outcome::Accepted;
}

void SimKeyboardFirmware::FamilyAOutput(const uint8_t* r, Interface where, std::vector<std::string>& notes) {
  bool stored = true;
  if (where == Interface::Live) {
    // The live interface takes only 0xF1 colour chunks.
    stored = r[1] == 0xF1 && StoreChunk(m_state.liveColors, r);
  } else {
    switch (r[1]) {
      case 0x88:
        m_state.lightMode = r[3];
        break;
      case 0x89:
        std::copy(r + 3, r + 8, m_state.lightParams.begin());
        break;
      case 0x8B:
        stored = StoreChunk(m_state.keyColors, r);
        break;
      case 0x8D:
        stored = StoreChunk(m_state.keyMap, r);
        break;
      case 0x8E: {
        const size_t offset = r[3] | (r[4] << 8);
        // Blocks are keyed by r[5]. Offset 0 starts the block over; later offsets grow it with
        // zeros as needed, so chunks at 0 and then 59 leave a 118-byte block.
        std::vector<uint8_t>& block = m_state.macroBlocks[r[5]];
        if (offset == 0) block.clear();
        if (block.size() < offset + kMacroChunk) block.resize(offset + kMacroChunk, 0);
        std::copy(r + 6, r + 6 + kMacroChunk, block.begin() + offset);
        break;
      }
      case 0xF0:
        // Live mode starts only on F0 F4 01.
        stored = r[2] == 0xF4 && r[3] == 0x01;
        if (stored) m_state.liveStarted = true;
        break;
      case 0xFF:
        // Only FF FE AA FF resets the state.
        stored = r[2] == 0xFE && r[3] == 0xAA && r[4] == 0xFF;
        if (stored) Reset();
        break;
      default:
        stored = false;
        break;
    }
  }
  if (!stored) notes.push_back(Note("ignored output report", r, kOutputReportSize));
}

void SimKeyboardFirmware::FamilyBWirelessOutput(const uint8_t* r, std::vector<std::string>& notes) {
  const uint8_t* data = r + 1;  // the padded report's 64 data bytes
  // data[0..3] hold the signature. A reset start is AA in data[4..9] with zeros after; it is
  // tested first, so it is never taken for a light-effect report, whose data[4] is also AA.
  if (AllEqual(data + 4, data + 10, 0xAA) && AllEqual(data + 10, data + 64, 0x00)) {
    m_wirelessResetArmed = true;  // the second, empty report completes the reset
  } else if (AllEqual(data + 4, data + 64, 0x00)) {
    if (m_wirelessResetArmed)
      Reset();
    else
      notes.push_back(Note("reset completion without its start", r, kOutputReportSize));
  } else if (data[4] == 0xAA) {
    // A light-effect report disarms a pending reset. An unknown report leaves the arm as it is.
    std::copy(data + 5, data + 11, m_state.wirelessLightEffect.begin());
    m_wirelessResetArmed = false;
  } else {
    notes.push_back(Note("ignored wireless report", r, kOutputReportSize));
  }
}

SimKeyboardFirmware::Outcome SimKeyboardFirmware::OnSetFeature(const uint8_t* r, size_t length,
                                                               std::vector<std::string>& notes) {
  if (length != kFeatureReportSize || r[0] != kFeatureReportId) return Outcome::Refused;
  if (r[1] == 0xFF && r[2] == 0xFF) {
    std::copy(r + 3, r + 8, m_state.lightEffect.begin());
  } else if (r[1] == 0xFB && r[2] == 0x01) {
    // Slot-table reads start again from the first 7-byte group.
    m_pending = PendingRead::SlotTable;
    m_slotReadCursor = 0;
  } else if (r[1] == 0xFD) {
    m_pending = PendingRead::Firmware;
  } else if (r[1] == 0xFA && r[2] == 0x01) {
    const int slot = r[3];
    if (slot < 1 || slot > FamilyBProtocol::kRemapSlots) {
      notes.push_back(Note("remap slot out of range, refused", r, length));
    } else {
      // Remap slots sit after the macro slots in slotTable: r[4] goes to index kMacroSlots+slot,
      // and the target r[6] goes to remapTargets.
      m_state.slotTable[FamilyBProtocol::kMacroSlots + slot] = r[4];
      m_state.remapTargets[slot] = r[6];
    }
  } else if (r[1] == 0xF1 || (r[1] == 0x00 && m_slotBlockReports > 0)) {
    MacroSlotReport(r, notes);
  } else if (r[1] == 0x23 && r[2] == 0x45 && r[3] == 0x67 && r[4] == 0x89) {
    m_state.musicSource = r[5];
    m_state.musicLevel = r[6];
  } else if (r[1] == 0xF0 && r[2] == 0xAA) {
    Reset();
  } else {
    notes.push_back(Note("ignored feature report", r, length));
  }
  return Outcome::Accepted;
}

void SimKeyboardFirmware::MacroSlotReport(const uint8_t* r, std::vector<std::string>& notes) {
  if (r[1] == 0xF1) {
    // An F1 report always starts a new block; any partly received block is dropped, with a note.
    if (m_slotBlockReports > 0)
      notes.push_back("macro slot block abandoned after " + std::to_string(m_slotBlockReports) + " reports");
    m_slotBlock.fill(0);
    m_slotBlockReports = 0;
  }
  // Report k copies r[2..7] to block bytes 6k to 6k+5. So block byte 1 (the slot) and byte 2 (the
  // stored value) come from r[3] and r[4] of the F1 report.
  std::copy(r + 2, r + 8, m_slotBlock.begin() + 6 * m_slotBlockReports);
  // The block is parsed only after the 28th report; the counter returns to zero either way.
  if (++m_slotBlockReports < kSlotBlockReports) return;
  m_slotBlockReports = 0;
  const int slot = m_slotBlock[1];
  if (slot < 1 || slot > FamilyBProtocol::kMacroSlots) {
    notes.push_back("macro slot " + std::to_string(slot) + " out of range, refused");
    return;
  }
  m_state.slotTable[slot] = m_slotBlock[2];
  // A non-zero slot value stores the whole block; zero deletes the slot's macro.
  if (m_slotBlock[2])
    m_state.macroSlots[slot] = m_slotBlock;
  else
    m_state.macroSlots.erase(slot);
}

int SimKeyboardFirmware::OnGetFeature(uint8_t* r, size_t length) {
  if (length != kFeatureReportSize || r[0] != kFeatureReportId) return -1;
  // With no read pending, the report comes back all zero after the id.
  std::fill(r + 1, r + length, 0);
  if (m_pending == PendingRead::SlotTable) {
    // Each read returns 7 slot-table bytes, and the cursor cycles 0-3: the fifth read repeats
    // bytes 0-6.
    std::copy_n(m_state.slotTable.begin() + 7 * m_slotReadCursor, 7, r + 1);
    m_slotReadCursor = (m_slotReadCursor + 1) % 4;
  } else if (m_pending == PendingRead::Firmware) {
    // The version is sent high byte first, so 0x0105 reads back as 01 05.
    r[1] = static_cast<uint8_t>(m_state.firmwareVersion >> 8);
    r[2] = static_cast<uint8_t>(m_state.firmwareVersion & 0xFF);
  }
  return static_cast<int>(kFeatureReportSize);
}
