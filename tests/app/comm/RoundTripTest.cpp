// ctest-label: protocol
// Uploads through the simulated keyboard: after a key map and macro upload (family A) or a
// slot assignment (family B) the keyboard holds what was sent, also when a macro run breaks
// off in the middle.
#include <gtest/gtest.h>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/support/ProtocolBench.h"

namespace {

// A simulated keyboard of `deviceType` on the cable, with the manager and protocol on it.
struct SimBench : SimulatedProtocolBench {
  // Passes mode 0, product id 0x0A01 and the product name on to the shared bench, so every test in
  // this file talks to the keyboard over its cable link.
  explicit SimBench(int deviceType) : SimulatedProtocolBench(deviceType, 0, 0x0A01, L"Keymora") {}
};

// Maps key codes to family A key-map positions. 0x3D at 109 lands on the last two-byte entry of
// the 220-byte key map, bytes 218 and 219. Family B uploads here pass an empty map instead.
const KeyPositionMap kPositions{{0x29, 0}, {0x3A, 1}, {0x3B, 2}, {0x3C, 3}, {0x3D, 109}};

// The clamp keeps a block shorter than `n` from being read past its end; the comparison then fails
// on length instead.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

TEST(RoundTripTest, FamilyAKeepsTheKeyMapAndMacroBlocks) {
  SimBench bench(101);
  const KeyUploadData data{{Assignment(0x29, kKeyFunctionRemap, 0x05), Assignment(0x3A, kKeyFunctionShortcut, 13),
                            Assignment(0x3B, kKeyFunctionMacro, 7), Assignment(0x3C, kKeyFunctionDisabled, 1),
                            Assignment(0x3D, kKeyFunctionMacro, 8)},
                           {{7, MacroOfEvents(19, 2)}, {8, MacroOfEvents(100)}}};
  bench.protocol.UploadKeys(101, data, kPositions);
  const SimKeyboardState state = bench.keyboard->State();

  std::array<uint8_t, 220> keyMap{};
  // Two bytes per position. Position 0 remaps to 0x05, marked 0x20. Position 1's shortcut points
  // at macro block 2 and position 2's macro at block 0, both marked 0x40. The disabled position 3
  // is 00 20.
  const uint8_t expected[] = {0x05, 0x20, 0x02, 0x40, 0x00, 0x40, 0x00, 0x20};
  std::copy(std::begin(expected), std::end(expected), keyMap.begin());
  keyMap[218] = 0x01;  // position 109: the second macro
  keyMap[219] = 0x40;
  EXPECT_EQ(state.keyMap, keyMap);

  // Three blocks: macros 7 and 8 in upload order, then one made for shortcut 13, which is why
  // position 1 points at index 2.
  ASSERT_EQ(state.macroBlocks.size(), 3u);
  const std::vector<uint8_t> first = FamilyAProtocol::MacroBlock(&data.macros.at(7));
  const std::vector<uint8_t> second = FamilyAProtocol::MacroBlock(&data.macros.at(8));
  EXPECT_EQ(Prefix(state.macroBlocks.at(0), first.size()), first);
  EXPECT_EQ(Prefix(state.macroBlocks.at(1), second.size()), second);
  EXPECT_EQ(Prefix(state.macroBlocks.at(2), 20),
            ParseHex("01 06 E2 64 80 2C 64 80 1B 64 80 1B 64 00 2C 64 00 E2 64 00"));
}

TEST(RoundTripTest, FamilyAMacroRunEndsAtAFailedChunk) {
  SimBench bench(101);
  // The first macro takes two chunks; the second macro's only chunk fails with its retry.
  int chunkPauses = 0;
  bench.sleeper.SetHook([&](int ms) {
    if (ms == 100 && ++chunkPauses == 3) bench.keyboard->FailNextTransfers(2);
  });
  const KeyUploadData data{{Assignment(0x29, kKeyFunctionMacro, 7), Assignment(0x3A, kKeyFunctionMacro, 8),
                            Assignment(0x3B, kKeyFunctionShortcut, 1)},
                           {{7, MacroOfEvents(19)}, {8, MacroOfEvents(4)}}};
  bench.protocol.UploadKeys(101, data, kPositions);
  const SimKeyboardState state = bench.keyboard->State();
  ASSERT_EQ(state.macroBlocks.size(), 1u);  // neither the second macro nor the shortcut
  EXPECT_EQ(Prefix(state.macroBlocks.at(0), 60), FamilyAProtocol::MacroBlock(&data.macros.at(7)));
  // The key map still went out, with an index only for the macro that arrived.
  EXPECT_EQ(Prefix(std::vector<uint8_t>(state.keyMap.begin(), state.keyMap.end()), 6), ParseHex("00 40 00 00 00 00"));
}

TEST(RoundTripTest, FamilyALightingAndColoursArrive) {
  SimBench bench(101);
  LightData light;
  light.mode = 4;
  light.brightness = 3;
  light.color_value = 0x00112233;
  bool modeSent = false;
  bench.protocol.SendLightEffect(101, 0, &light, 0, modeSent);
  bench.protocol.SendLightEffect(101, 0, &light, 0, modeSent);
  bench.protocol.FamilyA().WriteKeyColors({{0, 1, 128, 0x3A, 0x00CCBBAA}}, kPositions);
  bench.protocol.FamilyA().WriteLiveColors(101, {{0x3D, 0x00030201}}, kPositions);
  const SimKeyboardState state = bench.keyboard->State();
  EXPECT_EQ(state.lightMode, 4);
  // The colour 0x00112233 arrives low byte first (33 22 11), followed by brightness 3.
  EXPECT_EQ(state.lightParams, (std::array<uint8_t, 5>{0x00, 0x33, 0x22, 0x11, 0x03}));
  // Key 0x3A sits at position 1, so its colour fills the second four-byte entry, low byte first:
  // AA BB CC, then FF.
  EXPECT_EQ(Prefix(std::vector<uint8_t>(state.keyColors.begin(), state.keyColors.end()), 8),
            ParseHex("00 00 00 00 AA BB CC FF"));
  EXPECT_TRUE(state.liveStarted);
  // Three bytes per position: key 0x3D at position 109 starts at 109 × 3 = 327. 0x00030201 lands
  // low byte first, so 327 holds 01 and 329 holds 03.
  EXPECT_EQ(state.liveColors[327], 0x01);
  EXPECT_EQ(state.liveColors[329], 0x03);
}

TEST(RoundTripTest, FamilyBSlotAssignmentReplacesTheLayer) {
  SimBench bench(201);
  const KeyUploadData before{{Assignment(0x29, kKeyFunctionMacro, 7), Assignment(0x3A, kKeyFunctionShortcut, 4),
                              Assignment(0x3B, kKeyFunctionRemap, 0x05), Assignment(0x3C, kKeyFunctionDisabled, 1)},
                             {{7, MacroOfEvents(90, 3)}}};
  bench.protocol.UploadKeys(201, before, {});
  SimKeyboardState state = bench.keyboard->State();
  // Macro and shortcut keys fill slots from 1 in upload order; remapped and disabled keys start at
  // slot 14. remapTargets[1] belongs to the first remap slot.
  EXPECT_EQ(state.slotTable[1], 0x29);
  EXPECT_EQ(state.slotTable[2], 0x3A);
  EXPECT_EQ(state.slotTable[14], 0x3B);
  EXPECT_EQ(state.slotTable[15], 0x3C);
  EXPECT_EQ(state.remapTargets[1], 0x05);
  EXPECT_EQ(state.macroSlots.at(1), FamilyBProtocol::MacroSlotBlock(0x29, 1, kKeyFunctionMacro, 7, before.macros));
  EXPECT_EQ(state.macroSlots.at(2), FamilyBProtocol::MacroSlotBlock(0x3A, 2, kKeyFunctionShortcut, 4, {}));

  const KeyUploadData after{{Assignment(0x3D, kKeyFunctionRemap, 0x06)}, {}};
  // The second upload names only a remap, so slots 1, 2 and 15 and both macro-slot blocks from the
  // first upload must be gone.
  bench.protocol.UploadKeys(201, after, {});
  state = bench.keyboard->State();
  SlotTable expected{};
  expected[14] = 0x3D;
  EXPECT_EQ(state.slotTable, expected);
  EXPECT_TRUE(state.macroSlots.empty());
  EXPECT_EQ(state.remapTargets[1], 0x06);
  EXPECT_EQ(bench.protocol.FamilyB().ReadSlotTable(), expected);
}

}  // namespace
