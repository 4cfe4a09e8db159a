// ctest-label: hid
// The simulated keyboard as a firmware peer: report checks, the traffic log, slot blocks
// reassembled around other reports, refused slot numbers, the wireless forms and the read
// cursor of the slot table.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/platform/RecordingSleeper.h"
#include "app/platform/SimulationLog.h"
#include "tests/support/ProtocolBench.h"
#include "tests/support/TempDir.h"

namespace {

// A missing file yields an empty list, which the size checks below then catch.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A simulated keyboard of `deviceType` on one link, with the manager and protocol on it.
struct SimBench : SimulatedProtocolBench {
  // Unlike the round-trip bench, the link mode is chosen per test and the traffic can go to a log.
  SimBench(int deviceType, int mode, SimulationLog* log = nullptr)
      : SimulatedProtocolBench(deviceType, mode, 0x0B01, L"Keymora KB1", log) {}
};

TEST(SimulatedKeyboardTest, RefusesReportsOfTheWrongSizeOrId) {
  TempDir dir;
  SimulationLog log(dir.Sub("traffic.log"));
  // Built without a bench so interfaces can be opened by path. The path's last field picks the
  // interface: 2 for commands here, 0 for the boot keyboard below.
  auto keyboard = SimulatedKeyboard::Create(101, {{0, 0xC0DE, 0x0A01, L"Keymora KA1"}}, &log);
  std::unique_ptr<IHidDevice> device = keyboard->Open("sim:C0DE:0A01:2");
  ASSERT_TRUE(device);
  // 66 bytes so the wrong-length writes below can use the same buffer; the accepted output report
  // is 65 bytes with report id 0 in front.
  std::vector<uint8_t> mode(66, 0);
  mode[1] = 0x88;
  mode[3] = 0x05;
  std::vector<uint8_t> feature{0x07, 0xFD, 0, 0, 0, 0, 0, 0, 0};
  // This is the first of six refusals: writes of 64 and 66 bytes, report id 1, a nine-byte feature
  // set, a seven-byte feature get and feature id 6. None may change the state.
  EXPECT_EQ(device->Write(mode.data(), 64), -1);
  EXPECT_EQ(device->Write(mode.data(), 66), -1);
  mode[0] = 0x01;
  EXPECT_EQ(device->Write(mode.data(), 65), -1);
  EXPECT_EQ(device->SendFeatureReport(feature.data(), 9), -1);
  EXPECT_EQ(device->GetFeatureReport(feature.data(), 7), -1);
  feature[0] = 0x06;
  EXPECT_EQ(device->SendFeatureReport(feature.data(), 8), -1);
  EXPECT_EQ(keyboard->State().lightMode, 0);

  mode[0] = 0x00;
  // The same bytes at 65 with id 0 are taken, and byte 3 becomes the light mode, 5.
  EXPECT_EQ(device->Write(mode.data(), 65), 65);
  EXPECT_EQ(keyboard->State().lightMode, 5);
  // The boot keyboard interface takes no commands.
  std::unique_ptr<IHidDevice> boot = keyboard->Open("sim:C0DE:0A01:0");
  ASSERT_TRUE(boot);
  EXPECT_EQ(boot->Write(mode.data(), 65), -1);

  const std::vector<std::string> lines = ReadLines(dir.Sub("traffic.log"));
  // The six refusals, the accepted write and the boot interface's refusal make eight lines.
  ASSERT_EQ(lines.size(), 8u);
  // The refused 64-byte write logs all 64 bytes (00 88 00 05 and 60 zeros), while the accepted
  // write at index 6 logs all 65. Time stamps carry three decimals.
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d+\.\d{3} kbd out-refused 00 88 00 05( 00){60})"))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(\d+\.\d{3} kbd out 00 88 00 05( 00){61})"))) << lines[6];
}

TEST(SimulatedKeyboardTest, LogsEveryTransferInTheDesignFormat) {
  TempDir dir;
  SimulationLog log(dir.Sub("traffic.log"));
  SimBench bench(201, 0, &log);
  bench.keyboard->SetFirmwareVersion(0x0105);
  // The feature get answers 07 01 05, the version's high byte first, which reads back as 0x0105.
  EXPECT_EQ(bench.protocol.ReadFirmwareVersion(), 0x0105);
  // Fails the next transfer, so the music-level report is logged as feature-set-failed rather than
  // left out of the log.
  bench.keyboard->FailNextTransfers(1);
  bench.protocol.SetMusicLevel(nullptr, 0, 1.0f, 1);
  const std::vector<std::string> lines = ReadLines(dir.Sub("traffic.log"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d+\.\d{3} kbd feature-set 07 FD 00 00 00 00 00 00)")));
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d+\.\d{3} kbd feature-get 07 01 05 00 00 00 00 00)")));
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\d+\.\d{3} kbd feature-set-failed 07 23 45 67 89 01 00 00)")));
}

TEST(SimulatedKeyboardTest, ReassemblesASlotBlockAroundMusicLevels) {
  SimBench bench(201, 0);
  // The audio thread's level reports fall between the slot block's reports.
  const int16_t samples[10] = {0x4000};
  // The hook runs at every pause the slot write takes, interleaving level reports with the block's
  // reports. The simulator must still join the block from its own reports only.
  bench.sleeper.SetHook([&](int) { bench.protocol.SetMusicLevel(samples, 10, 1.0f, 2); });
  const MacroTable macros{{7, MacroOfEvents(30, 4)}};
  bench.protocol.FamilyB().WriteMacroSlot(0x29, 5, kKeyFunctionMacro, 7, macros);
  bench.sleeper.SetHook(nullptr);
  const SimKeyboardState state = bench.keyboard->State();
  EXPECT_EQ(state.slotTable[5], 0x29);
  ASSERT_EQ(state.macroSlots.count(5), 1u);
  EXPECT_EQ(state.macroSlots.at(5), FamilyBProtocol::MacroSlotBlock(0x29, 5, kKeyFunctionMacro, 7, macros));
  // The level reports still land too: source 2 from the call, level 0x40 from the 0x4000 sample.
  EXPECT_EQ(state.musicSource, 2);
  EXPECT_EQ(state.musicLevel, 0x40);
}

// The upload stops at the last macro and remap slot, so the keyboard, which would refuse
// a slot number beyond them, is never sent one.
TEST(SimulatedKeyboardTest, UploadStopsAtTheLastMacroAndRemapSlot) {
  TempDir dir;
  SimulationLog log(dir.Sub("traffic.log"));
  SimBench bench(201, 0, &log);
  KeyUploadData data;
  // 14 shortcuts and 11 remaps, one more of each than there are slots: 13 macro slots (1 to 13)
  // and 10 remap slots (14 to 23).
  for (int i = 0; i < 14; ++i) data.assignments.push_back(Assignment(0x04 + i, kKeyFunctionShortcut, 1));
  for (int i = 0; i < 11; ++i) data.assignments.push_back(Assignment(0x1E + i, kKeyFunctionRemap, 0x04));
  bench.protocol.UploadKeys(201, data, {});
  const SimKeyboardState state = bench.keyboard->State();
  for (int n = 1; n <= 13; ++n) EXPECT_EQ(state.slotTable[n], 0x04 + n - 1) << n;
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(state.slotTable[13 + n], 0x1E + n - 1) << n;
  // The 14th shortcut gets no block and the 11th remap no slot.
  EXPECT_EQ(state.macroSlots.size(), 13u);
  int refused = 0;
  // A refused slot number would show in the log as this text.
  for (const std::string& line : ReadLines(dir.Sub("traffic.log")))
    if (line.find("out of range, refused") != std::string::npos) ++refused;
  EXPECT_EQ(refused, 0);
}

TEST(SimulatedKeyboardTest, TakesTheWirelessFormsOfFamilyB) {
  // Mode 1 is the receiver link, where family B takes its wireless report forms.
  SimBench bench(201, 1);
  LightData light;
  light.mode = 3;
  light.brightness = 2;
  light.speed = 1;
  light.direction = 1;
  bool modeSent = false;
  bench.protocol.SendLightEffect(201, 1, &light, 1, modeSent);
  EXPECT_EQ(bench.keyboard->State().wirelessLightEffect, (std::array<uint8_t, 6>{0x02, 0x01, 0x00, 0x00, 0x01, 0x01}));
  // The factory reset also clears the stored wireless light effect back to zeros.
  bench.protocol.FactoryReset(201, 1);
  EXPECT_EQ(bench.keyboard->State().resetCount, 1);
  EXPECT_EQ(bench.keyboard->State().wirelessLightEffect, (std::array<uint8_t, 6>{}));
  // The live-colour interface exists on the cable only.
  EXPECT_FALSE(bench.hid.HasLiveInterface());
}

TEST(SimulatedKeyboardTest, TheSlotTableRequestRestartsTheReads) {
  SimBench bench(201, 0);
  KeyUploadData data{{Assignment(0x29, kKeyFunctionShortcut, 2), Assignment(0x3A, kKeyFunctionRemap, 0x05)}, {}};
  bench.protocol.UploadKeys(201, data, {});
  const SlotTable first = bench.protocol.FamilyB().ReadSlotTable();
  FeatureReport stray{0x07};
  bench.hid.GetFeature(stray);  // a stray read moves the cursor
  const SlotTable second = bench.protocol.FamilyB().ReadSlotTable();
  // Equal tables show that ReadSlotTable's request restarts the reads rather than continuing from
  // where the stray read left the cursor.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[1], 0x29);
  EXPECT_EQ(first[14], 0x3A);
}

TEST(SimulatedKeyboardTest, AttachesTheModelNamedInTheEnvironment) {
  TempDir dir;
  // The environment names model 201 and mode 1, so the receiver record of KB1 is picked; KA1's
  // receiver is mode 1 too but model 101.
  setenv("KEYMORA_SIMULATE", "201", 1);
  setenv("KEYMORA_SIMULATE_MODE", "1", 1);
  setenv("KEYMORA_SIMULATE_LOG", dir.Sub("env.log").c_str(), 1);
  std::vector<ConnectionRecord> connections(3);
  connections[0] = {L"Keymora KB1", 201, L"kb1_ansi", 0, 0xC0DE, 0x0B01, L"", L"", false};
  connections[1] = {L"Keymora 2.4G Receiver", 201, L"kb1_ansi", 1, 0xC0DE, 0x0B81, L"", L"", false};
  connections[2] = {L"Keymora KA1", 101, L"ka1_ansi", 1, 0xC0DE, 0x0A81, L"", L"", false};
  const auto keyboard = SimulatedKeyboard::FromEnvironment(connections);
  ASSERT_TRUE(keyboard);
  const std::vector<HidDeviceInfo> found = keyboard->Enumerate();
  ASSERT_FALSE(found.empty());
  for (const HidDeviceInfo& info : found) {
    // Every enumerated interface carries the picked record's product id and name.
    EXPECT_EQ(info.productId, 0x0B81);
    EXPECT_EQ(info.productString, L"Keymora 2.4G Receiver");
    EXPECT_NE(info.interfaceNumber, 3);  // a receiver carries no live colours
  }
  RecordingSleeper sleeper;
  HidManager hid(keyboard, sleeper);
  // The manager gets a filter for the receiver's ids only, matching the record the environment
  // picked.
  hid.AddFilter({0xC0DE, 0x0B81, L"Keymora 2.4G Receiver", 201, 1, L""});
  hid.OpenAll();
  KeyboardProtocol(hid).FactoryReset(201, 1);
  EXPECT_EQ(keyboard->State().resetCount, 1);
  // The traffic went to the file named by KEYMORA_SIMULATE_LOG: two lines by this point.
  EXPECT_EQ(ReadLines(dir.Sub("env.log")).size(), 2u);

  setenv("KEYMORA_SIMULATE", "300", 1);  // no such model
  // A model absent from the connections, or no model named at all, yields no keyboard.
  EXPECT_FALSE(SimulatedKeyboard::FromEnvironment(connections));
  unsetenv("KEYMORA_SIMULATE");
  EXPECT_FALSE(SimulatedKeyboard::FromEnvironment(connections));
}

}  // namespace
