// FamilyAProtocol: the commands of keyboards of protocol family A (device types up to 200),
// all sent as 65-byte output reports with report id 0 (see CommandLayout.h for the command
// report), except the per-key light effect, a feature report.
//
//   SetLightMode      00 88 00 mode
//   SetLightParams    00 89 00 (dir&3)<<4|0x40 if colourful|speed&0F  R G B brightness
//   WriteKeyColors    00 8B x8   per-key colours, 4 bytes per position, 440 bytes
//   WriteKeyMap       00 8D x4   2 bytes per position (code 20 / macro index 40), 220 bytes
//   WriteMacroData    00 8E xN   macro blocks in 59-byte chunks; byte 5 the macro index
//   StartLiveColors   00 F0 F4 01, once per protocol object
//   WriteLiveColors   00 F1 x6   to the live-colour interface, 3 bytes per position
//   FactoryReset      00 FF FE AA FF
//   per-key effect    07 FF FF mode-1 brightness speed 00 slot
//
// Threads: commands run on the device worker, except the per-key light effect (UI thread).
// The live-colours-started flag is atomic; nothing else is kept between calls.
#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "app/comm/ProtocolInput.h"

class HidManager;

// Key code -> macro index given by the last WriteMacroData run.
using MacroIndexMap = std::map<int, int>;

class FamilyAProtocol {
 public:
  // A macro block holds at most this many records (3 bytes each after the 2-byte header);
  // later records of a longer macro are not sent.
  static constexpr int kMaxMacroRecords = 255;

  explicit FamilyAProtocol(HidManager& hid);

  // SetLightMode when `modeSent` is clear, else SetLightParams; sets `modeSent` after either.
  // Nothing is sent without a light record.
  void SendLightEffect(const LightData* light, bool& modeSent);
  // The per-key colour mode effect: device types below 200 only; 16 ms before the report.
  void SetPerKeyLightEffect(int deviceType, const LightData* light, int customSlot);
  // The stored per-key colours (light id 128); 1 ms before each report, stops at the first
  // report that fails.
  void WriteKeyColors(const std::vector<KeyLightData>& colors, const KeyPositionMap& positions);
  // Uploads the macro blocks of the macro assignments, then the shortcuts, numbering them
  // from 0, and returns the index each key received. A macro chunk that fails ends the run.
  MacroIndexMap WriteMacroData(const KeyUploadData& data);
  // The key map of `assignments`, with the macro indexes of the preceding WriteMacroData.
  void WriteKeyMap(const std::vector<KeyMacroData>& assignments, const KeyPositionMap& positions,
                   const MacroIndexMap& macroIndexes);
  // The key upload: WriteMacroData, 20 ms, WriteKeyMap.
  void UploadKeys(const KeyUploadData& data, const KeyPositionMap& positions);
  // One live colour frame (device types below 200 only): StartLiveColors the first time,
  // then six reports to the live-colour interface, 1 ms before each.
  void WriteLiveColors(int deviceType, const std::vector<LiveKeyColor>& colors, const KeyPositionMap& positions);
  // Restores the keyboard's defaults, then 100 ms.
  void FactoryReset();

  // The bytes of one macro block: play count (1..255), record count n (at most 255), the
  // key events; zero-padded to L = 3n + 3.
  static std::vector<uint8_t> MacroBlock(const MacroContent* macro);

 private:
  // Sends one block in 59-byte chunks with the pauses of a macro upload; false when a chunk
  // failed after its retry.
  bool SendMacroBlock(const std::vector<uint8_t>& block, int index);

  HidManager& m_hid;
  std::atomic<bool> m_liveStarted{false};
};
