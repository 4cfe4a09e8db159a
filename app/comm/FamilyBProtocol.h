// FamilyBProtocol: the commands of keyboards of protocol family B (device types 201-299).
// On the cable they are 8-byte feature reports with report id 7, sent after 16 ms; on the
// wireless links the light effect and the reset are padded output reports that begin with
// BB AA 99 88. The slot commands are feature reports on every link.
//
//   SetLightEffect    07 FF FF mode-1 bright-1 c-1 slot dir        (c = colorindex<<4|speed)
//                     BB AA 99 88 AA mode-1 bright-1 c-1 00 slot dir   (wireless)
//   ReadSlotTable     07 FB 01, then 4 reads of 7 table bytes each
//   WriteRemapSlot    07 FA 01 slot code 01 target 01
//   WriteMacroSlot    07 F1 + 27 x 07 00: a 168-byte slot block, 6 bytes per report
//   FactoryReset      07 F0 AA (cable); BB AA 99 88 AA AA AA AA AA AA, 1600 ms, BB AA 99 88
//
// Slot table: t[1..13] hold the key codes in macro slots 1-13, t[14..23] those in remap
// slots 1-10 (remap slot n is t[13+n]); 0 is free.
// Threads: commands run on the device worker. No state is kept between calls.
#pragma once

#include <array>
#include <cstdint>

#include "app/comm/HidReports.h"
#include "app/comm/ProtocolInput.h"

class HidManager;

using SlotTable = std::array<uint8_t, 28>;

class FamilyBProtocol {
 public:
  static constexpr int kMacroSlots = 13;
  static constexpr int kRemapSlots = 10;
  static constexpr int kSlotBlockSize = 168;
  // 2 bytes per event after the 4-byte block header.
  static constexpr int kMaxSlotEvents = (kSlotBlockSize - 4) / 2;

  explicit FamilyBProtocol(HidManager& hid);

  // The light effect in the form of the link: a feature report on the cable (connection
  // mode 0), a padded output report on the wireless links. Nothing without a light record.
  void SetLightEffect(int connectionMode, const LightData* light, int customSlot);
  // Reads the keyboard's slot table. Failed reads leave their 7 bytes as they were; the
  // table starts as the request bytes 07 FB 01 00 ...
  SlotTable ReadSlotTable();
  // Puts `assignment` (the assignment of `keyCode`, or null) into remap slot `slot`: a
  // target value that is not positive clears the slot; types 0, 3 and 7 send nothing.
  void WriteRemapSlot(int keyCode, int slot, const KeyMacroData* assignment);
  // Puts a macro (type 3, value = macro id) or a shortcut (type 7, value = shortcut id) into
  // macro slot `slot`; any other type clears it. Events beyond kMaxSlotEvents are not sent.
  void WriteMacroSlot(int keyCode, int slot, int type, int value, const MacroTable& macros);
  // The whole-layer slot assignment: read the table, clear every occupied slot, then give
  // each assignment in record order the next macro or remap slot.
  void AssignSlots(const KeyUploadData& data);
  void FactoryReset(int connectionMode);

  // Copies what arrived of reply `read` (0-3) to t[7 * read ...]: reply bytes 1-7, as many
  // as `length` (the read's result) covers. A failed read (length < 1) changes nothing.
  static void ApplySlotTableReply(SlotTable& table, int read, const FeatureReport& reply, int length);
  // The 168-byte slot block of WriteMacroSlot.
  static std::array<uint8_t, kSlotBlockSize> MacroSlotBlock(int keyCode, int slot, int type, int value,
                                                            const MacroTable& macros);

 private:
  HidManager& m_hid;
};
