// ctest-label: protocol
// Family B commands byte by byte, with their pauses: the light effect on both kinds of link,
// the delay byte, the slot table read, remap and macro slots, the whole-layer slot
// assignment and the reset.
#include <gtest/gtest.h>

#include "app/comm/CommandLayout.h"
#include "tests/support/ProtocolBench.h"

namespace {

LightData Light(int mode, int brightness, int speed, int colorindex, int direction, int configFunc) {
  LightData l;
  l.mode = mode;
  l.brightness = brightness;
  l.speed = speed;
  l.colorindex = colorindex;
  l.direction = direction;
  l.config_func = configFunc;
  return l;
}

TEST(FamilyBLightTest, SendsTheEffectInTheFormOfTheLink) {
  const LightData bright = Light(4, 3, 2, 1, 1, 0x100);  // c = 0x12
  const LightData dark = Light(1, 0, 0, 0, 2, 0);        // brightness and c of 0 stay 0

  ProtocolBench wired(201, 0);
  wired.protocol.FamilyB().SetLightEffect(0, &bright, 2);
  wired.protocol.FamilyB().SetLightEffect(0, &dark, 2);
  wired.protocol.FamilyB().SetLightEffect(0, nullptr, 2);
  const auto features = wired.FeatureSets();
  ASSERT_EQ(features.size(), 2u);
  // FF FF, mode - 1, brightness - 1, c - 1, the slot (only with 0x100), direction.
  EXPECT_TRUE(ReportIs(features[0].bytes, "07 FF FF 03 02 11 02 01"));
  EXPECT_TRUE(ReportIs(features[1].bytes, "07 FF FF 00 00 00 00 02"));
  EXPECT_EQ(wired.sleeper.Pauses(), (std::vector<int>{16, 16}));

  ProtocolBench wireless(201, 1);
  wireless.protocol.FamilyB().SetLightEffect(1, &dark, 2);
  ASSERT_EQ(wireless.Outputs().size(), 1u);
  // Report id 00, the marker, AA, mode - 1, brightness - 1, c - 1, 00, the slot (always), direction.
  EXPECT_TRUE(ReportIs(wireless.Outputs()[0].bytes, "00 BB AA 99 88 AA 00 00 00 00 02 02"));
  EXPECT_TRUE(wireless.sleeper.Pauses().empty());
}

TEST(FamilyBDelayTest, EncodesUnitAndCount) {
  struct Case {
    int delay;
    uint8_t press;
    uint8_t release;
  };
  const Case cases[] = {
      {0, 0x01, 0x81},    {5, 0x01, 0x81},     {10, 0x01, 0x81},    {11, 0x01, 0x81},  // unit 00, count 1
      {300, 0x1E, 0x9E},  {310, 0x1F, 0x9F},                                           // unit 00 (10 ms)
      {311, 0x26, 0xA6},  {1550, 0x3F, 0xBF},                                          // unit 01 (50 ms)
      {1551, 0x4F, 0xCF}, {2000, 0x54, 0xD4},  {3100, 0x5F, 0xDF},                     // unit 10 (100 ms)
      {3101, 0x63, 0xE3}, {31000, 0x7F, 0xFF}, {40000, 0x7F, 0xFF},                    // unit 11, at most 31 s
      {-20, 0x01, 0x80},  // count 0: a press byte of 0 goes out as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DelayByteB(KeyEdge::Press, c.delay), c.press) << c.delay;
    EXPECT_EQ(DelayByteB(KeyEdge::Release, c.delay), c.release) << c.delay;
  }
}

TEST(FamilyBSlotTableTest, RequestsAndReadsFourParts) {
  ProtocolBench bench(201);
  bench.backend->QueueFeatureReply(ParseHex("07 A1 A2 A3 A4 A5 A6 A7"), 8);
  bench.backend->QueueFeatureReply({}, -1);                   // a failed read
  bench.backend->QueueFeatureReply(ParseHex("07 C1 C2"), 3);  // a short reply
  bench.backend->QueueFeatureReply(ParseHex("07 D1 D2 D3 D4 D5 D6 D7"), 8);
  const SlotTable table = bench.protocol.FamilyB().ReadSlotTable();
  EXPECT_EQ(std::vector<uint8_t>(table.begin(), table.end()),
            ParseHex("A1 A2 A3 A4 A5 A6 A7 00 00 00 00 00 00 00 C1 C2 00 00 00 00 00 D1 D2 D3 D4 D5 D6 D7"));
  const auto transfers = bench.Transfers();
  ASSERT_EQ(transfers.size(), 5u);
  EXPECT_EQ(transfers[0].kind, RecordedTransfer::Kind::SetFeature);
  EXPECT_TRUE(ReportIs(transfers[0].bytes, "07 FB 01"));
  EXPECT_EQ(transfers[1].kind, RecordedTransfer::Kind::GetFeature);
  // No pause before the request, 16 ms before each read.
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>(4, 16));

  // When the first read fails the table keeps the request bytes it started from.
  ProtocolBench silent(201);
  const SlotTable unread = silent.protocol.FamilyB().ReadSlotTable();
  EXPECT_EQ(unread[0], 0x07);
  EXPECT_EQ(unread[1], 0xFB);
  EXPECT_EQ(unread[2], 0x01);
}

TEST(FamilyBRemapSlotTest, FillsOrClearsTheSlot) {
  struct Case {
    const char* name;
    bool hasAssignment;
    int type;
    int value;
    const char* report;  // null: nothing is sent
  };
  const Case cases[] = {
      {"no assignment", false, 0, 0, "07 FA 01 03 00 01 00 01"},
      {"remap", true, kKeyFunctionRemap, 0x05, "07 FA 01 03 29 01 05 01"},
      {"remap to nothing", true, kKeyFunctionRemap, 0, "07 FA 01 03 00 01 00 01"},
      {"disabled", true, kKeyFunctionDisabled, 1, "07 FA 01 03 29 01 01 01"},
      {"type 0", true, kKeyFunctionNone, 5, nullptr},
      {"macro", true, kKeyFunctionMacro, 5, nullptr},
      {"shortcut", true, kKeyFunctionShortcut, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProtocolBench bench(201);
    const KeyMacroData a = Assignment(0x29, c.type, c.value);
    bench.protocol.FamilyB().WriteRemapSlot(0x29, 3, c.hasAssignment ? &a : nullptr);
    const auto features = bench.FeatureSets();
    if (!c.report) {
      EXPECT_TRUE(features.empty());
      EXPECT_TRUE(bench.sleeper.Pauses().empty());
      continue;
    }
    ASSERT_EQ(features.size(), 1u);
    EXPECT_TRUE(ReportIs(features[0].bytes, c.report));
    EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>{16});
  }
}

TEST(FamilyBMacroSlotTest, SendsTheSlotBlockInTwentyEightReports) {
  ProtocolBench bench(201);
  bench.protocol.FamilyB().WriteMacroSlot(0x29, 2, kKeyFunctionShortcut, 1, {});
  const auto features = bench.FeatureSets();
  ASSERT_EQ(features.size(), 28u);
  // Block: 01, slot 2, key 29, played once, Ctrl+A with 10 ms events (press 01, release 81).
  EXPECT_TRUE(ReportIs(features[0].bytes, "07 F1 01 02 29 01 E0 01"));
  EXPECT_TRUE(ReportIs(features[1].bytes, "07 00 04 01 04 81 E0 81"));
  for (size_t i = 2; i < 28; ++i) EXPECT_TRUE(ReportIs(features[i].bytes, "07 00")) << i;
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>(28, 16));
}

TEST(FamilyBMacroSlotTest, BuildsBlocksForEachKindOfSlot) {
  const MacroTable macros{{7, MacroOfEvents(83, 3)}, {8, {2, {Press(0x41, -5), Release(0x41, -5)}}}};
  struct Case {
    const char* name;
    int type;
    int value;
    const char* head;  // the block's first bytes; the rest is zero unless checked below
  };
  const Case cases[] = {
      {"shortcut 0", kKeyFunctionShortcut, 0, "01 02 29 01"},
      {"shortcut 16", kKeyFunctionShortcut, 16, "01 02 29 01"},
      {"shortcut 13", kKeyFunctionShortcut, 13, "01 02 29 01 E2 01 2C 01 1B 01 1B 81 2C 81 E2 81"},
      {"negative delays", kKeyFunctionMacro, 8, "01 02 29 02 04 01 04 80"},
      {"missing macro", kKeyFunctionMacro, 99, "01 02"},
      {"clearing", kKeyFunctionNone, 0, "01 02"},
  };
  for (const Case& c : cases) {
    const auto block = FamilyBProtocol::MacroSlotBlock(0x29, 2, c.type, c.value, macros);
    EXPECT_TRUE(ReportIs(std::vector<uint8_t>(block.begin(), block.end()), c.head)) << c.name;
  }
  // 83 events: the block holds 82 of them, up to its last byte.
  const auto full = FamilyBProtocol::MacroSlotBlock(0x29, 2, kKeyFunctionMacro, 7, macros);
  EXPECT_EQ(full[3], 3);
  EXPECT_EQ(full[4 + 2 * 81], 0x04);
  EXPECT_EQ(full[4 + 2 * 81 + 1], 0x81);  // the 82nd event is a release
}

TEST(FamilyBSlotAssignmentTest, ClearsOccupiedSlotsThenFillsThemInRecordOrder) {
  ProtocolBench bench(201);
  // Macro slot 1 holds key 29 and remap slot 1 (t[14]) key 3A.
  bench.backend->QueueFeatureReply(ParseHex("07 00 29 00 00 00 00 00"), 8);
  bench.backend->QueueFeatureReply(ParseHex("07 00 00 00 00 00 00 00"), 8);
  bench.backend->QueueFeatureReply(ParseHex("07 3A 00 00 00 00 00 00"), 8);
  bench.backend->QueueFeatureReply(ParseHex("07 00 00 00 00 00 00 00"), 8);
  KeyUploadData data{{Assignment(0x2B, kKeyFunctionRemap, 0x05), Assignment(0x2C, kKeyFunctionNone, 1),
                      Assignment(0x2D, kKeyFunctionShortcut, 1), Assignment(0x2E, kKeyFunctionMacro, 7)},
                     {{7, MacroOfEvents(2)}}};
  bench.protocol.UploadKeys(201, data, {});
  const auto features = bench.FeatureSets();
  ASSERT_EQ(features.size(), 1u + 28 + 1 + 1 + 28 + 28);
  EXPECT_TRUE(ReportIs(features[0].bytes, "07 FB 01"));
  EXPECT_TRUE(ReportIs(features[1].bytes, "07 F1 01 01"));               // macro slot 1 cleared
  EXPECT_TRUE(ReportIs(features[29].bytes, "07 FA 01 01 00 01 00 01"));  // remap slot 1 cleared
  EXPECT_TRUE(ReportIs(features[30].bytes, "07 FA 01 01 2B 01 05 01"));  // remap slot 1
  EXPECT_TRUE(ReportIs(features[31].bytes, "07 F1 01 01 2D 01 E0 01"));  // macro slot 1: Ctrl+A
  EXPECT_TRUE(ReportIs(features[59].bytes, "07 F1 01 02 2E 01 04 01"));  // macro slot 2
  // Reads; then each step's 16 ms before the command's own 16 ms per report.
  std::vector<int> pauses(4, 16);
  for (int reports : {28, 1, 1, 28, 28}) pauses.insert(pauses.end(), 1 + reports, 16);
  EXPECT_EQ(bench.sleeper.Pauses(), pauses);
}

TEST(FamilyBResetTest, ResetsInTheFormOfTheLink) {
  ProtocolBench wired(201, 0);
  wired.protocol.FamilyB().FactoryReset(0);
  ASSERT_EQ(wired.FeatureSets().size(), 1u);
  EXPECT_TRUE(ReportIs(wired.FeatureSets()[0].bytes, "07 F0 AA"));
  EXPECT_EQ(wired.sleeper.Pauses(), (std::vector<int>{16, 100}));

  ProtocolBench wireless(201, 2);
  wireless.protocol.FamilyB().FactoryReset(2);
  const auto out = wireless.Outputs();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 BB AA 99 88 AA AA AA AA AA AA"));
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 BB AA 99 88"));
  EXPECT_EQ(wireless.sleeper.Pauses(), std::vector<int>{1600});
}

}  // namespace
