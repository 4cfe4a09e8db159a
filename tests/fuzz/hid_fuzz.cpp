// Feeds arbitrary device replies to the protocol's readers: the slot table read (and the
// slot assignment that acts on the table it read) and the firmware version read, through
// the real HID manager; then hands the rest of the input to the simulated keyboard's
// firmware as reports, since it parses whatever the program sends.
//
// Input: replies first, each one byte for the read's result (value - 2: -2 means "no
// reply byte follows, the read fails with -1"; anything else is a length, also one larger
// than the buffer) followed by up to 8 reply bytes; the tail is cut into reports.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/sim/SimKeyboardFirmware.h"
#include "app/platform/Sleeper.h"

namespace {

class NoSleeper : public Sleeper {
 public:
  void SleepMs(int) override {}
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
  size_t Take(uint8_t* out, size_t count) {
    const size_t n = std::min(count, m_size - std::min(m_pos, m_size));
    if (n) std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return n;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// A device whose get-feature replies come from the input; writes succeed.
class FuzzDevice : public IHidDevice {
 public:
  explicit FuzzDevice(Input& input) : m_input(input) {}
  int Write(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  int SendFeatureReport(const uint8_t*, size_t length) override { return static_cast<int>(length); }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    const int result = static_cast<int>(m_input.Byte()) - 2;
    if (result < 0) return -1;
    m_input.Take(data, std::min<size_t>(length, 8));
    return result;
  }
  std::wstring LastError() override { return L"fuzz"; }

 private:
  Input& m_input;
};

class FuzzBackend : public IHidBackend {
 public:
  explicit FuzzBackend(Input& input) : m_input(input) {}
  std::vector<HidDeviceInfo> Enumerate() override { return {{"fuzz", 0xC0DE, 0x0B01, L"", 0, 0xFF01, 1, 2}}; }
  std::unique_ptr<IHidDevice> Open(const std::string&) override { return std::make_unique<FuzzDevice>(m_input); }

 private:
  Input& m_input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  NoSleeper sleeper;
  HidManager hid(std::make_shared<FuzzBackend>(input), sleeper);
  hid.AddFilter({0xC0DE, 0x0B01, L"", 201, 0, L""});
  hid.OpenAll();
  KeyboardProtocol protocol(hid);

  protocol.ReadFirmwareVersion();
  protocol.FamilyB().ReadSlotTable();
  KeyUploadData layer{{}, {{7, MacroContent{3, {}}}}};
  for (int type : {2, 3, 7, 1}) {
    KeyMacroData a;
    a.key_code = 0x04 + type;
    a.macro_type = type;
    a.macro_value = 7;
    layer.assignments.push_back(a);
  }
  protocol.FamilyB().AssignSlots(layer);

  FeatureReport reply{};
  const size_t got = input.Take(reply.data(), reply.size());
  SlotTable table{};
  FamilyBProtocol::ApplySlotTableReply(table, input.Byte() % 6 - 1, reply, static_cast<int>(got) - 1);
  KeyboardProtocol::FirmwareVersionFromReply(reply, static_cast<int>(got));

  // The firmware takes every report the program could send, checked by size and id.
  SimKeyboardFirmware firmware(input.Byte() & 1 ? ProtocolFamily::A : ProtocolFamily::B, 0x0105);
  std::vector<std::string> notes;
  while (!input.Empty()) {
    const uint8_t kind = input.Byte();
    uint8_t report[kOutputReportSize] = {};
    const size_t length = (kind & 1) ? kOutputReportSize : kFeatureReportSize;
    input.Take(report + 1, length - 1);
    report[0] = (kind & 1) ? 0x00 : 0x07;
    if (kind & 1)
      firmware.OnOutput(report, length,
                        (kind & 2) ? SimKeyboardFirmware::Interface::Live : SimKeyboardFirmware::Interface::Command,
                        notes);
    else if (kind & 2)
      firmware.OnGetFeature(report, length);
    else
      firmware.OnSetFeature(report, length, notes);
    notes.clear();
  }
  return 0;
}
