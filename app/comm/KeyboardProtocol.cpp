// Family dispatch and the commands of every family.
#include "app/comm/KeyboardProtocol.h"

#include <algorithm>
#include <cstdlib>

#include "app/comm/CommandLayout.h"
#include "app/comm/HidManager.h"
#include "app/platform/Sleeper.h"

namespace {

// The pause taken before the firmware request and before each read of its reply.
constexpr int kFeaturePauseMs = 16;
// The music level comes from the sample this many places before the end of the block.
constexpr int kMusicSampleFromEnd = 10;

}  // namespace

KeyboardProtocol::KeyboardProtocol(HidManager& hid) : m_hid(hid), m_familyA(hid), m_familyB(hid) {}

// Dispatches by family. For a device type of family None, this command, SendLightEffect and
// FactoryReset send nothing.
void KeyboardProtocol::UploadKeys(int deviceType, const KeyUploadData& data, const KeyPositionMap& positions) {
  switch (FamilyOf(deviceType)) {
    case ProtocolFamily::A:
      m_familyA.UploadKeys(data, positions);
      break;
    case ProtocolFamily::B:
      m_familyB.AssignSlots(data);
      break;
    case ProtocolFamily::None:
      break;
  }
}

// Family A reads and updates modeSent and ignores the connection mode and custom slot. Family B
// uses those two and leaves modeSent alone.
void KeyboardProtocol::SendLightEffect(int deviceType, int connectionMode, const LightData* light, int customSlot,
                                       bool& modeSent) {
  switch (FamilyOf(deviceType)) {
    case ProtocolFamily::A:
      m_familyA.SendLightEffect(light, modeSent);
      break;
    case ProtocolFamily::B:
      m_familyB.SetLightEffect(connectionMode, light, customSlot);
      break;
    case ProtocolFamily::None:
      break;
  }
}

void KeyboardProtocol::FactoryReset(int deviceType, int connectionMode) {
  switch (FamilyOf(deviceType)) {
    case ProtocolFamily::A:
      m_familyA.FactoryReset();
      break;
    case ProtocolFamily::B:
      m_familyB.FactoryReset(connectionMode);
      break;
    case ProtocolFamily::None:
      break;
  }
}

// Worked example: the sample 10 from the end is -12800, its magnitude shifted right 8 is 50, and
// gain 1.5 gives 75, so value 75 is sent. With gain 10 the product is 500, which is sent as 255.
void KeyboardProtocol::SetMusicLevel(const int16_t* samples, int count, float gain, int source) {
  if (!m_hid.HasPrimaryInterface()) return;
  int level = 0;
  if (samples && count >= kMusicSampleFromEnd)
    level = std::abs(static_cast<int>(samples[count - kMusicSampleFromEnd])) >> 8;
  const float scaled = static_cast<float>(level) * gain;
  // Clamps to one byte. A product of 255 or more gives 255, and a product that is zero, negative
  // or NaN gives 0, since both comparisons fail for NaN.
  const int value = scaled >= 255.0f ? 255 : scaled > 0.0f ? static_cast<int>(scaled) : 0;
  m_hid.SendFeature(
      FeatureReportOf({0x23, 0x45, 0x67, 0x89, static_cast<uint8_t>(source), static_cast<uint8_t>(value), 0x00}));
}

std::optional<uint16_t> KeyboardProtocol::FirmwareVersionFromReply(const FeatureReport& reply, int length) {
  if (length < 3) return std::nullopt;
  // Big-endian. For example, reply bytes 1 and 2 of 0x01 and 0x23 give version 0x0123.
  return static_cast<uint16_t>((reply[1] << 8) | reply[2]);
}

// The order is: pause, send the request, pause, then read. When the first read does not qualify,
// the buffer is reset, there is another pause, and the read is tried once more.
std::optional<uint16_t> KeyboardProtocol::ReadFirmwareVersion() {
  if (!m_hid.HasPrimaryInterface()) return std::nullopt;
  const FeatureReport request = FeatureReportOf({0xFD});
  Sleeper& sleeper = m_hid.GetSleeper();
  sleeper.SleepMs(kFeaturePauseMs);
  if (!m_hid.SendFeature(request)) return std::nullopt;
  // The reply buffer starts as the request, so byte 0 already holds report id 0x07 for the read.
  FeatureReport reply = request;
  sleeper.SleepMs(kFeaturePauseMs);
  const int first = m_hid.GetFeature(reply);
  // Only a reply that arrived counts: the request bytes left in the buffer are no version.
  if (first >= 1 && reply[0] == kFeatureReportId) return FirmwareVersionFromReply(reply, first);
  // Restores the request bytes so that nothing from the first attempt stays in the buffer.
  reply = request;
  sleeper.SleepMs(kFeaturePauseMs);
  // The second read decides: a result of -1 or fewer than 3 bytes gives nothing.
  return FirmwareVersionFromReply(reply, m_hid.GetFeature(reply));
}
