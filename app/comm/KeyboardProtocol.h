// KeyboardProtocol: the keyboard's command protocol as the device jobs use it. It chooses
// the family by device type for the key upload, the light effect and the reset, and holds
// the commands sent in one form whatever the family: the music level and the firmware
// version read.
//
//   SetMusicLevel        07 23 45 67 89 source value 00, sent at once (no pause)
//   ReadFirmwareVersion  07 FD 00 ..., then a read; the version is reply byte 1 << 8 | byte 2
//
// Every command sends nothing and returns at once while no interface is open. The program
// keeps one protocol object for the whole process (its live-colours-started flag is
// process-wide); the UI and audio threads may call the commands named in FamilyAProtocol.h
// and SetMusicLevel while the worker runs a job.
#pragma once

#include <cstdint>
#include <optional>

#include "app/comm/FamilyAProtocol.h"
#include "app/comm/FamilyBProtocol.h"
#include "app/comm/HidReports.h"

class HidManager;

class KeyboardProtocol {
 public:
  explicit KeyboardProtocol(HidManager& hid);

  FamilyAProtocol& FamilyA() { return m_familyA; }
  FamilyBProtocol& FamilyB() { return m_familyB; }

  // Job 6: family A uploads macros and key map, family B assigns the slots.
  void UploadKeys(int deviceType, const KeyUploadData& data, const KeyPositionMap& positions);
  // Job 7: family A SetLightMode/SetLightParams (by `modeSent`), family B SetLightEffect in
  // the form of `connectionMode`.
  void SendLightEffect(int deviceType, int connectionMode, const LightData* light, int customSlot, bool& modeSent);
  // Job 10.
  void FactoryReset(int deviceType, int connectionMode);

  // One level sample for music lighting from a block of `count` 16-bit samples: the
  // magnitude of the sample 10 from the end, shifted right 8, times `gain`, at most 255.
  // A block of fewer than 10 samples (or none) gives level 0. The caller checks that music
  // lighting is showing.
  void SetMusicLevel(const int16_t* samples, int count, float gain, int source);
  // The firmware version; nothing when the request fails or no reply of at least 3 bytes
  // arrived.
  std::optional<uint16_t> ReadFirmwareVersion();
  // The version in a reply of `length` bytes (the read's result); nothing when it is too
  // short to hold one.
  static std::optional<uint16_t> FirmwareVersionFromReply(const FeatureReport& reply, int length);

 private:
  HidManager& m_hid;
  FamilyAProtocol m_familyA;
  FamilyBProtocol m_familyB;
};
