// ctest-label: protocol
// The protocol as the device jobs use it: the family chosen by device type, the commands of
// every family (music level, firmware version) and the silence while nothing is open.
#include <gtest/gtest.h>

#include "app/comm/CommandLayout.h"
#include "tests/support/ProtocolBench.h"

namespace {

// In these cases device types 1 and 200 use family A's reset, 201 and 299 family B's, and 300 or
// above send nothing at all.
TEST(KeyboardProtocolTest, ChoosesTheFamilyByDeviceType) {
  struct Case {
    int deviceType;
    const char* reset;  // null: nothing is sent
  };
  const Case cases[] = {
      {1, "00 FF FE AA FF"}, {200, "00 FF FE AA FF"}, {201, "07 F0 AA"},
      {299, "07 F0 AA"},     {300, nullptr},          {1000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceType);
    ProtocolBench bench(c.deviceType);
    bench.protocol.FactoryReset(c.deviceType, 0);
    bool modeSent = true;
    LightData light;
    bench.protocol.SendLightEffect(c.deviceType, 0, &light, 0, modeSent);
    // Empty upload data; only the first two transfers are checked.
    bench.protocol.UploadKeys(c.deviceType, {}, {});
    const auto transfers = bench.Transfers();
    if (!c.reset) {
      EXPECT_TRUE(transfers.empty());
      EXPECT_TRUE(bench.sleeper.Pauses().empty());
      continue;
    }
    ASSERT_FALSE(transfers.empty());
    EXPECT_TRUE(ReportIs(transfers[0].bytes, c.reset));
    // Family A's light command is the output report 89; family B's the feature report FF FF.
    EXPECT_EQ(transfers[1].bytes[1], FamilyOf(c.deviceType) == ProtocolFamily::A ? 0x89 : 0xFF);
  }
}

// In these cases the level is a sample from the last ten shifted right by 8 and scaled by the
// gain, capped at 255; e.g. 0x1000 >> 8 = 16, times 2.5 = 40 = 0x28.
TEST(KeyboardProtocolTest, SendsTheMusicLevelAtOnce) {
  struct Case {
    std::vector<int16_t> samples;
    float gain;
    const char* report;
  };
  std::vector<int16_t> loud(10, 0);
  loud[0] = -32768;  // the sample 10 from the end: 32768 >> 8 = 128
  std::vector<int16_t> quiet(12, 0);
  quiet[2] = 0x1000;  // level 16
  const Case cases[] = {
      {{}, 1.0f, "07 23 45 67 89 02 00 00"},                               // no block
      {std::vector<int16_t>(9, 0x7FFF), 1.0f, "07 23 45 67 89 02 00 00"},  // fewer than 10 samples
      {loud, 1.0f, "07 23 45 67 89 02 80 00"},
      {loud, 4.0f, "07 23 45 67 89 02 FF 00"},  // at most 255
      {quiet, 2.5f, "07 23 45 67 89 02 28 00"},
  };
  for (const Case& c : cases) {
    ProtocolBench bench(201);
    bench.protocol.SetMusicLevel(c.samples.empty() ? nullptr : c.samples.data(), static_cast<int>(c.samples.size()),
                                 c.gain, 2);
    ASSERT_EQ(bench.FeatureSets().size(), 1u);
    EXPECT_TRUE(ReportIs(bench.FeatureSets()[0].bytes, c.report));
    EXPECT_TRUE(bench.sleeper.Pauses().empty());
  }
}

// Up to two reads follow the request: a reply starting 07 ends the reading, otherwise the second
// reply's bytes 1 and 2 are used, as "06 03 04" gives 0x0304.
TEST(KeyboardProtocolTest, ReadsTheFirmwareVersion) {
  struct Case {
    const char* name;
    bool requestFails;
    std::vector<std::pair<const char*, int>> replies;  // reply bytes and read result
    std::optional<uint16_t> version;
    std::vector<int> pauses;
  };
  const Case cases[] = {
      {"reply 07 01 05", false, {{"07 01 05", 3}}, 0x0105, {16, 16}},
      {"first reply not 07", false, {{"05 09 09", 3}, {"07 02 10", 8}}, 0x0210, {16, 16, 16}},
      {"neither reply 07", false, {{"05 09 09", 3}, {"06 03 04", 3}}, 0x0304, {16, 16, 16}},
      {"first read fails", false, {{"", -1}, {"07 01 05", 3}}, 0x0105, {16, 16, 16}},
      // The request bytes 07 FD 00 left in the buffer are no version.
      {"both reads fail", false, {{"", -1}, {"", -1}}, std::nullopt, {16, 16, 16}},
      {"reply too short", false, {{"05", 1}, {"07 01", 2}}, std::nullopt, {16, 16, 16}},
      {"request fails", true, {}, std::nullopt, {16}},
  };
  // Pauses: 16 ms before the request and 16 ms before each read, so a failed request leaves only
  // the first.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolBench bench(201);
    // Fails transfer 0, the request itself, so no read follows.
    if (c.requestFails) bench.backend->FailTransfers({0});
    for (const auto& [bytes, result] : c.replies) bench.backend->QueueFeatureReply(ParseHex(bytes), result);
    EXPECT_EQ(bench.protocol.ReadFirmwareVersion(), c.version);
    EXPECT_TRUE(ReportIs(bench.Transfers()[0].bytes, "07 FD"));
    EXPECT_EQ(bench.sleeper.Pauses(), c.pauses);
  }
}

// With no interface open, every call of both families must send nothing and pause nowhere, and the
// version read yields nothing.
TEST(KeyboardProtocolTest, SendsNothingWhileNoInterfaceIsOpen) {
  for (int deviceType : {101, 201}) {
    ProtocolBench bench(deviceType, 0, true, /*connect=*/false);
    KeyboardProtocol& p = bench.protocol;
    const LightData light;
    bool modeSent = false;
    const int16_t samples[16] = {};
    const KeyUploadData data{{Assignment(0x29, kKeyFunctionMacro, 7)}, {{7, MacroOfEvents(3)}}};
    p.UploadKeys(deviceType, data, {{0x29, 0}});
    p.SendLightEffect(deviceType, 0, &light, 0, modeSent);
    p.FactoryReset(deviceType, 1);
    p.SetMusicLevel(samples, 16, 1.0f, 1);
    EXPECT_FALSE(p.ReadFirmwareVersion());
    p.FamilyA().WriteKeyColors({{0, 1, 128, 0x29, 0xFF}}, {{0x29, 0}});
    p.FamilyA().WriteKeyMap(data.assignments, {{0x29, 0}}, {});
    p.FamilyA().WriteLiveColors(101, {{0x29, 0xFF}}, {{0x29, 0}});
    p.FamilyA().SetPerKeyLightEffect(101, &light, 0);
    p.FamilyB().WriteMacroSlot(0x29, 1, kKeyFunctionMacro, 7, data.macros);
    p.FamilyB().WriteRemapSlot(0x29, 1, nullptr);
    p.FamilyB().ReadSlotTable();
    EXPECT_TRUE(bench.Transfers().empty());
    EXPECT_TRUE(bench.sleeper.Pauses().empty());
  }
}

}  // namespace
