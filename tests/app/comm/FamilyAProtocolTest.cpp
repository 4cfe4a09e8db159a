// ctest-label: protocol
// Family A commands byte by byte, with their pauses: lighting, key colours, the key map, the
// macro and shortcut uploads with their chunking and indexes, live colours and the reset.
#include <gtest/gtest.h>

#include "app/comm/CommandLayout.h"
#include "tests/support/ProtocolBench.h"

namespace {

using Kind = RecordedTransfer::Kind;

TEST(FamilyALightTest, SendsTheModeFirstAndThenTheParameters) {
  ProtocolBench bench(101);
  LightData light;
  light.mode = 3;
  light.brightness = 4;
  light.speed = 2;
  light.direction = 1;
  light.colorful = 1;
  light.color_value = 0x00332211;
  bool modeSent = false;
  bench.protocol.FamilyA().SendLightEffect(nullptr, modeSent);  // no record: nothing
  EXPECT_FALSE(modeSent);
  bench.protocol.FamilyA().SendLightEffect(&light, modeSent);
  bench.protocol.FamilyA().SendLightEffect(&light, modeSent);
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 88 00 03"));  // SetLightMode 3
  // SetLightParams: direction 1 << 4 | colourful 0x40 | speed 2; R G B; brightness.
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 89 00 52 11 22 33 04"));
  EXPECT_TRUE(bench.sleeper.Pauses().empty());
}

TEST(FamilyALightTest, PerKeyEffectNeedsADeviceTypeBelow200) {
  LightData light;
  light.mode = 5;
  light.brightness = 3;
  light.speed = 2;
  light.config_func = 0x100;
  ProtocolBench bench(199);
  bench.protocol.FamilyA().SetPerKeyLightEffect(199, &light, 2);
  light.config_func = 0;
  bench.protocol.FamilyA().SetPerKeyLightEffect(199, &light, 2);
  bench.protocol.FamilyA().SetPerKeyLightEffect(200, &light, 2);
  const auto features = bench.FeatureSets();
  ASSERT_EQ(features.size(), 2u);
  // mode - 1, brightness and speed as stored, 00, the colour slot only with the 0x100 bit.
  EXPECT_TRUE(ReportIs(features[0].bytes, "07 FF FF 04 03 02 00 02"));
  EXPECT_TRUE(ReportIs(features[1].bytes, "07 FF FF 04 03 02 00 00"));
  EXPECT_EQ(bench.sleeper.Pauses(), (std::vector<int>{16, 16}));
}

TEST(FamilyAKeyColorsTest, SendsEightReportsAndStopsAtTheFirstFailure) {
  const KeyPositionMap positions{{0x29, 0}, {0x3A, 1}, {0x3B, 105}, {0x3C, 150}};
  const std::vector<KeyLightData> colors{
      {0, 1, 128, 0x29, 0x00332211}, {0, 1, 128, 0x3A, 0x00665544},
      {0, 1, 128, 0x3B, 0x00CCBBAA}, {0, 1, 128, 0x3C, 0x00FFFFFF},  // beyond the 150-position table
      {0, 1, 128, 0x3D, 0x00FFFFFF},                                 // no position
  };
  ProtocolBench bench(101);
  bench.protocol.FamilyA().WriteKeyColors(colors, positions);
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 8u);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 8B 3C 00 00 11 22 33 FF 44 55 66 FF"));
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 8B 3C 3C 00"));
  // Position 105 opens the last report (offset 420), which names 20 valid bytes.
  EXPECT_TRUE(ReportIs(out[7].bytes, "00 8B 14 A4 01 AA BB CC FF"));
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>(8, 1));

  ProtocolBench failing(101);
  failing.backend->FailTransfers({2, 3});  // the third report and its retry
  failing.protocol.FamilyA().WriteKeyColors(colors, positions);
  EXPECT_EQ(failing.Outputs().size(), 4u);
  EXPECT_EQ(failing.sleeper.Pauses(), (std::vector<int>{1, 1, 1, 10}));
}

TEST(FamilyAKeyMapTest, EmptyLayerSendsFourZeroReports) {
  ProtocolBench bench(101);
  bench.protocol.FamilyA().WriteKeyMap({}, {{0x29, 0}}, {});
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 8D 3C 00 00"));
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 8D 3C 3C 00"));
  EXPECT_TRUE(ReportIs(out[2].bytes, "00 8D 3C 78 00"));
  EXPECT_TRUE(ReportIs(out[3].bytes, "00 8D 28 B4 00"));  // 40 bytes at 180: 220 in all
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>(4, 10));
}

TEST(FamilyAKeyMapTest, MarksCodesAndMacroIndexes) {
  const KeyPositionMap positions{{0x29, 0}, {0x3A, 1}, {0x3B, 2},   {0x3C, 3},
                                 {0x3D, 4}, {0x3E, 5}, {0x3F, 109}, {0x40, 180}};
  const std::vector<KeyMacroData> keys{
      Assignment(0x29, kKeyFunctionRemap, 0x05),   // 05 20
      Assignment(0x3A, kKeyFunctionDisabled, 1),   // 00 20
      Assignment(0x3B, kKeyFunctionMacro, 7),      // index 0: 00 40
      Assignment(0x3C, kKeyFunctionShortcut, 13),  // index 1: 01 40
      Assignment(0x3D, kKeyFunctionMacro, 8),      // no index (not uploaded): 00 00
      Assignment(0x3E, kKeyFunctionMouse, 1),      // 00 00
      Assignment(0x3F, kKeyFunctionRemap, 0x06),   // the last position sent
      Assignment(0x40, kKeyFunctionRemap, 0x07),   // beyond the 180-position table
      Assignment(0x41, kKeyFunctionRemap, 0x08),   // no position
  };
  ProtocolBench bench(101);
  bench.protocol.FamilyA().WriteKeyMap(keys, positions, {{0x3B, 0}, {0x3C, 1}});
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 8D 3C 00 00 05 20 00 20 00 40 01 40"));
  EXPECT_TRUE(ReportIs(out[3].bytes, "00 8D 28 B4 00 " + Zeros(38) + " 06 20"));
}

struct ChunkCase {
  int events;
  size_t chunks;
  int lastCount;
  int lastOffset;
  int recordByte;
};

TEST(FamilyAMacroTest, CutsTheBlockIntoChunksOf59Bytes) {
  const ChunkCase cases[] = {
      {0, 1, 3, 0, 0},         // L = 3: one chunk
      {19, 2, 1, 59, 19},      // L = 60
      {58, 4, 0, 177, 58},     // L = 177 = 3 x 59: an empty last chunk
      {255, 14, 1, 767, 255},  // L = 768
      {256, 14, 1, 767, 255},  // only the first 255 records go out
      {400, 14, 1, 767, 255},
  };
  for (const ChunkCase& c : cases) {
    SCOPED_TRACE(c.events);
    ProtocolBench bench(101);
    KeyUploadData data{{Assignment(0x29, kKeyFunctionMacro, 7)}, {{7, MacroOfEvents(c.events, 300)}}};
    const MacroIndexMap indexes = bench.protocol.FamilyA().WriteMacroData(data);
    EXPECT_EQ(indexes, (MacroIndexMap{{0x29, 0}}));
    const auto out = bench.Outputs();
    ASSERT_EQ(out.size(), c.chunks);
    // Play count 300 is limited to 255; byte 5 is the macro index 0.
    EXPECT_EQ(out[0].bytes[1], 0x8E);
    EXPECT_EQ(out[0].bytes[2], c.chunks == 1 ? 3 : 59);
    EXPECT_EQ(out[0].bytes[6], 0xFF);
    EXPECT_EQ(out[0].bytes[7], c.recordByte);
    for (size_t k = 0; k + 1 < c.chunks; ++k) EXPECT_EQ(out[k].bytes[3] | (out[k].bytes[4] << 8), 59 * int(k));
    const std::vector<uint8_t>& last = out.back().bytes;
    EXPECT_EQ(last[2], c.lastCount);
    EXPECT_EQ(last[3] | (last[4] << 8), c.lastOffset);
    std::vector<int> pauses{10};
    pauses.insert(pauses.end(), c.chunks, 100);
    EXPECT_EQ(bench.sleeper.Pauses(), pauses);
  }
}

TEST(FamilyAMacroTest, NineteenEventsGoOutAsTwoChunks) {
  ProtocolBench bench(101);
  KeyUploadData data{{Assignment(0x29, kKeyFunctionMacro, 7)}, {{7, MacroOfEvents(19)}}};
  bench.protocol.FamilyA().WriteMacroData(data);
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 2u);
  // Play once, 19 records; A pressed (04 05 80) and released (04 85 00) with 5 ms.
  std::string events;
  for (int i = 0; i < 19; ++i) events += i % 2 ? " 04 85 00" : " 04 05 80";
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 8E 3B 00 00 00 01 13" + events));
  // Block byte 59, the last byte of L = 60, is zero.
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 8E 01 3B 00 00"));
}

TEST(FamilyAMacroTest, EncodesEventsAndKeepsRoomForOtherRecords) {
  struct Case {
    bool release;
    int delay;
    const char* bytes;
  };
  const Case cases[] = {
      {false, 5, "04 05 80"},  {true, 5, "04 85 00"},  {false, 0x1234, "04 34 92"}, {true, 0x1234, "04 B4 12"},
      {false, -1, "04 00 80"}, {true, -1, "04 80 00"}, {true, 40000, "04 FF 7F"},  // limited to 32767 ms
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    AppendEventA(out, 0x04, c.release ? KeyEdge::Release : KeyEdge::Press, c.delay);
    EXPECT_EQ(out, ParseHex(c.bytes)) << c.delay;
  }
  MacroRecord pause;
  pause.type = 1;
  MacroContent macro{2, {Press(0x41, 5), pause, Release(0x41, 5)}};
  // Three records: L = 12; the non-key record leaves 3 zero bytes at the end.
  EXPECT_EQ(FamilyAProtocol::MacroBlock(&macro), ParseHex("02 03 04 05 80 04 85 00 00 00 00 00"));
  EXPECT_EQ(FamilyAProtocol::MacroBlock(nullptr), ParseHex("01 00 00"));  // a missing macro
}

TEST(FamilyAMacroTest, ShortcutsFollowTheMacrosAsLiteralTables) {
  ProtocolBench bench(101);
  KeyUploadData data{{Assignment(0x29, kKeyFunctionShortcut, 13), Assignment(0x3A, kKeyFunctionShortcut, 0),
                      Assignment(0x3B, kKeyFunctionShortcut, 16), Assignment(0x3C, kKeyFunctionMacro, 7)},
                     {{7, MacroOfEvents(0)}}};
  const MacroIndexMap indexes = bench.protocol.FamilyA().WriteMacroData(data);
  EXPECT_EQ(indexes, (MacroIndexMap{{0x3C, 0}, {0x29, 1}, {0x3A, 2}, {0x3B, 3}}));
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 4u);
  // Alt+Space then X: six events of 100 ms; releases are xx 64 00.
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 8E 12 00 00 01 01 06 E2 64 80 2C 64 80 1B 64 80 1B 64 00 2C 64 00 E2 64 00"));
  // Ids outside 1..15: four all-zero events.
  EXPECT_TRUE(ReportIs(out[2].bytes, "00 8E 0C 00 00 02 01 04"));
  EXPECT_TRUE(ReportIs(out[3].bytes, "00 8E 0C 00 00 03 01 04"));
  EXPECT_EQ(bench.sleeper.Pauses(), (std::vector<int>{10, 100, 10, 10, 10}));
}

TEST(FamilyAMacroTest, AFailedChunkEndsTheRunButTheKeyMapStillGoesOut) {
  ProtocolBench bench(101);
  const KeyPositionMap positions{{0x29, 0}, {0x3A, 1}, {0x3B, 2}};
  KeyUploadData data{{Assignment(0x29, kKeyFunctionMacro, 7), Assignment(0x3A, kKeyFunctionMacro, 8),
                      Assignment(0x3B, kKeyFunctionShortcut, 1)},
                     {{7, MacroOfEvents(2)}, {8, MacroOfEvents(2)}}};
  bench.backend->FailTransfers({1, 2});  // the second macro's chunk and its retry
  bench.protocol.UploadKeys(101, data, positions);
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 7u);  // 2 macro chunks (one failed), its retry, 4 key map reports
  EXPECT_EQ(out[2].bytes[1], 0x8E);
  EXPECT_TRUE(out[2].failed);
  // Only the first macro received an index; the shortcut was never sent.
  EXPECT_TRUE(ReportIs(out[3].bytes, "00 8D 3C 00 00 00 40"));
  EXPECT_EQ(bench.sleeper.Pauses(), (std::vector<int>{10, 100, 10, 100, 10, 20, 10, 10, 10, 10}));
}

TEST(FamilyALiveColorsTest, StartsTheStreamOnceAndSendsSixReportsToInterface3) {
  const KeyPositionMap positions{{0x29, 0}, {0x3A, 109}};
  const std::vector<LiveKeyColor> colors{{0x29, 0x00332211}, {0x3A, 0x00665544}};
  ProtocolBench bench(199);
  bench.protocol.FamilyA().WriteLiveColors(199, colors, positions);
  bench.protocol.FamilyA().WriteLiveColors(199, colors, positions);
  bench.protocol.FamilyA().WriteLiveColors(200, colors, positions);  // not below 200: nothing
  const auto out = bench.Outputs();
  ASSERT_EQ(out.size(), 13u);
  EXPECT_EQ(out[0].interfaceNumber, 2);
  EXPECT_TRUE(ReportIs(out[0].bytes, "00 F0 F4 01"));
  EXPECT_EQ(out[1].interfaceNumber, 3);
  EXPECT_TRUE(ReportIs(out[1].bytes, "00 F1 3C 00 00 11 22 33"));
  // Position 109: bytes 327-329, in the last report (offset 300, 30 valid bytes).
  EXPECT_TRUE(ReportIs(out[6].bytes, "00 F1 1E 2C 01 " + Zeros(27) + " 44 55 66"));
  EXPECT_EQ(out[7].interfaceNumber, 3);  // the second frame starts no stream
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>(12, 1));

  // Without the live-colour interface the frame stops at its first report.
  ProtocolBench noLive(199, 0, false);
  noLive.protocol.FamilyA().WriteLiveColors(199, colors, positions);
  EXPECT_EQ(noLive.Outputs().size(), 1u);
  EXPECT_EQ(noLive.sleeper.Pauses(), std::vector<int>{1});
}

TEST(FamilyAResetTest, SendsTheResetAndPauses) {
  ProtocolBench bench(101);
  bench.protocol.FamilyA().FactoryReset();
  ASSERT_EQ(bench.Outputs().size(), 1u);
  EXPECT_TRUE(ReportIs(bench.Outputs()[0].bytes, "00 FF FE AA FF"));
  EXPECT_EQ(bench.sleeper.Pauses(), std::vector<int>{100});
}

}  // namespace
