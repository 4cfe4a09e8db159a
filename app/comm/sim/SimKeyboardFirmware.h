// SimKeyboardFirmware: the firmware side of the keyboard protocol, for the simulated
// keyboard. It checks each report's size and id, parses every command of both protocol
// families, keeps what a keyboard keeps and answers the two reads (slot table, firmware
// version). It knows nothing of interfaces, links, failures or locking: SimulatedKeyboard
// wraps it.
//
// What the firmware does beyond the protocol's named effects is ours to choose:
// - a family A macro block is stored whole per index, chunk by chunk at the chunk's offset
//   (all 59 bytes of each chunk; a chunk at offset 0 starts the block anew);
// - a family B macro slot block is reassembled from its 28 reports, F1 starting a block and
//   00 continuing it, whatever other feature reports fall in between;
// - slot numbers beyond 13 macro and 10 remap slots are refused: state unchanged, a note;
// - a reset restores the state of a new keyboard, firmware version kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/comm/CommandLayout.h"

struct SimKeyboardState {
  // Family A lighting.
  int lightMode = 0;
  std::array<uint8_t, 5> lightParams{};  // direction/colourful/speed byte, R, G, B, brightness
  // The light effect feature report (family B, and family A's per-key mode): bytes 3-7.
  std::array<uint8_t, 5> lightEffect{};
  // Family B wireless light effect: data bytes 5-10 of the padded report.
  std::array<uint8_t, 6> wirelessLightEffect{};
  // Family A tables, as received.
  std::array<uint8_t, 220> keyMap{};
  std::array<uint8_t, 440> keyColors{};
  std::array<uint8_t, 330> liveColors{};
  bool liveStarted = false;
  std::map<int, std::vector<uint8_t>> macroBlocks;  // by macro index
  // Family B slots.
  std::array<uint8_t, 28> slotTable{};
  std::map<int, std::array<uint8_t, 168>> macroSlots;  // by slot number 1..13
  std::array<uint8_t, 11> remapTargets{};              // by slot number 1..10
  // Any family.
  int musicSource = 0;
  int musicLevel = 0;
  uint16_t firmwareVersion = 0x0105;
  int resetCount = 0;
};

class SimKeyboardFirmware {
 public:
  // What became of one report.
  enum class Outcome { Accepted, Refused };
  // The interface a report arrived on.
  enum class Interface { Command, Live };

  SimKeyboardFirmware(ProtocolFamily family, uint16_t firmwareVersion);

  // An output report on the command or the live-colour interface. Refused unless it is
  // 65 bytes with report id 0. Commands the firmware does not take add a line to `notes`.
  Outcome OnOutput(const uint8_t* data, size_t length, Interface where, std::vector<std::string>& notes);
  // A set-feature report; refused unless it is 8 bytes with report id 7.
  Outcome OnSetFeature(const uint8_t* data, size_t length, std::vector<std::string>& notes);
  // A get-feature read into `data` (byte 0 the report id); the reply length, or -1 when
  // refused (not 8 bytes or not report id 7).
  int OnGetFeature(uint8_t* data, size_t length);

  const SimKeyboardState& State() const { return m_state; }
  void SetFirmwareVersion(uint16_t version) { m_state.firmwareVersion = version; }

 private:
  enum class PendingRead { None, SlotTable, Firmware };

  void FamilyAOutput(const uint8_t* r, Interface where, std::vector<std::string>& notes);
  void FamilyBWirelessOutput(const uint8_t* r, std::vector<std::string>& notes);
  void MacroSlotReport(const uint8_t* r, std::vector<std::string>& notes);
  void Reset();

  ProtocolFamily m_family;
  SimKeyboardState m_state;
  PendingRead m_pending = PendingRead::None;
  int m_slotReadCursor = 0;
  bool m_wirelessResetArmed = false;
  // The macro slot block being reassembled: reports received so far (0 = none in progress).
  std::array<uint8_t, 168> m_slotBlock{};
  int m_slotBlockReports = 0;
};
