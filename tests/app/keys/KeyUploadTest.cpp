// ctest-label: keys
// Job 6 from the database to the simulated keyboard: the current profile's layer-0
// assignments as KeyAssignments made them, read for the worker and sent to a family A and a
// family B keyboard, which then hold a key map, macro blocks and a slot table equal to them.
#include <gtest/gtest.h>

#include "app/comm/KeyboardProtocol.h"
#include "app/keys/KeyAssignments.h"
#include "app/keys/KeyUpload.h"
#include "app/platform/SimulationLog.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "tests/support/ProtocolBench.h"
#include "tests/support/RecordingHidBackend.h"

namespace {

// Maps key codes to key positions for family A's key map. Position p fills bytes 2p and 2p+1, so
// position 109 lands at 218 and 219.
const KeyPositionMap kPositions{{0x29, 0}, {0x3A, 1}, {0x3B, 2}, {0x3C, 3}, {0x3D, 109}};

// Returns the first n bytes, or all of them when there are fewer, so a short block compares
// without reading past its end.
std::vector<uint8_t> Prefix(const std::vector<uint8_t>& bytes, size_t n) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::min(n, bytes.size()));
}

class KeyUploadTest : public ::testing::Test {
 protected:
  // ReadKeyAssignmentUpload takes the profile from keys, so it is set before any read.
  KeyUploadTest() { keys.SetCurrentProfile(data.profile); }

  // Profile 0 stands for the fixture's profile. The ASSERT only returns from Assign, not from the
  // test.
  void Assign(int keyCode, int type, int value, int profile = 0) {
    KeyMacroData key;
    key.profile = profile ? profile : data.profile;
    key.key_code = keyCode;
    key.macro_type = type;
    key.macro_value = value;
    ASSERT_GT(data.db.SaveKeyMacro(key), 0);
  }
  // Creates a macro with `events` events, then stores the play count through a separate settings
  // update.
  int Macro(int events, int playTimes) {
    const int id = data.AddMacro(L"M", events);
    MacroData macro;
    data.db.GetMacro(id, macro);
    macro.play_times = playTimes;
    data.db.UpdateMacroSettings(macro);
    return id;
  }
  // A failed read is recorded as a failure and an empty upload is returned.
  KeyUploadData Read() {
    KeyUploadData upload;
    EXPECT_TRUE(ReadKeyAssignmentUpload(data.db, keys, upload));
    return upload;
  }

  KeysDatabase data;
  FakeKeyPageUi ui;
  KeyAssignments keys{data.db, ui, TestText, {}};
};

TEST_F(KeyUploadTest, FamilyAGetsTheKeyMapAndMacroBlocksOfTheCurrentProfile) {
  const int big = Macro(19, 300);  // two chunks; played at most 255 times
  const int small = Macro(2, 0);   // no play count: once
  Assign(0x29, kKeyFunctionRemap, 0x05);
  Assign(0x3A, kKeyFunctionShortcut, 13);
  Assign(0x3B, kKeyFunctionMacro, big);
  Assign(0x3C, kKeyFunctionDisabled, 1);
  Assign(0x3D, kKeyFunctionMacro, small);
  Assign(0x29, kKeyFunctionMacro, big, data.AddProfile(L"other"));  // not the current profile

  SimulatedProtocolBench bench(101, 0, 0x0A01, L"Keymora");
  const KeyUploadData upload = Read();
  bench.protocol.UploadKeys(101, upload, kPositions);
  const SimKeyboardState state = bench.keyboard->State();

  std::array<uint8_t, 220> keyMap{};
  // Esc -> 05; F1: shortcut, index 2 (after both macros); F2: macro 0; F3: disabled.
  const uint8_t expected[] = {0x05, 0x20, 0x02, 0x40, 0x00, 0x40, 0x00, 0x20};
  std::copy(std::begin(expected), std::end(expected), keyMap.begin());
  keyMap[218] = 0x01;  // position 109: macro 1
  keyMap[219] = 0x40;
  EXPECT_EQ(state.keyMap, keyMap);
  // Three blocks: the two macros, then the shortcut, which is why the key map gives the shortcut
  // index 2.
  ASSERT_EQ(state.macroBlocks.size(), 3u);
  // The blocks hold the stored events; the play count is clamped to 1-255.
  ASSERT_EQ(upload.macros.at(big).records.size(), 19u);
  const std::vector<uint8_t> bigBlock = FamilyAProtocol::MacroBlock(&upload.macros.at(big));
  const std::vector<uint8_t> smallBlock = FamilyAProtocol::MacroBlock(&upload.macros.at(small));
  // Byte 0 is the play count and byte 1 the event count: 300 is clamped to FF with 19 events (13),
  // and 0 becomes 01 with 2 events.
  EXPECT_EQ(Prefix(bigBlock, 2), ParseHex("FF 13"));
  EXPECT_EQ(Prefix(smallBlock, 2), ParseHex("01 02"));
  // Only the block's own length is compared, so any bytes the keyboard holds beyond it do not
  // matter.
  EXPECT_EQ(Prefix(state.macroBlocks.at(0), bigBlock.size()), bigBlock);
  EXPECT_EQ(Prefix(state.macroBlocks.at(1), smallBlock.size()), smallBlock);
  EXPECT_EQ(Prefix(state.macroBlocks.at(2), 2), ParseHex("01 06"));
}

TEST_F(KeyUploadTest, FamilyAStillSendsTheKeyMapAfterAFailedMacro) {
  const int first = Macro(19, 1);
  const int second = Macro(4, 1);
  Assign(0x29, kKeyFunctionMacro, first);
  Assign(0x3A, kKeyFunctionMacro, second);
  Assign(0x3B, kKeyFunctionShortcut, 1);
  Assign(0x3C, kKeyFunctionRemap, 0x06);

  SimulatedProtocolBench bench(101, 0, 0x0A01, L"Keymora");
  int chunkPauses = 0;
  // The hook sees every pause. On the third 100 ms pause, which comes after the first macro's two
  // chunks, the keyboard fails the next two transfers, so the second macro fails.
  bench.sleeper.SetHook([&](int ms) {
    if (ms == 100 && ++chunkPauses == 3) bench.keyboard->FailNextTransfers(2);
  });
  bench.protocol.UploadKeys(101, Read(), kPositions);
  const SimKeyboardState state = bench.keyboard->State();
  EXPECT_EQ(state.macroBlocks.size(), 1u);  // neither the second macro nor the shortcut
  // Esc keeps macro 0 and F3 keeps its remap 06, while F1's failed macro and F2's shortcut read as
  // zeros.
  EXPECT_EQ(Prefix(std::vector<uint8_t>(state.keyMap.begin(), state.keyMap.end()), 8),
            ParseHex("00 40 00 00 00 00 06 20"));
}

// Keys 0x04 to 0x12 alternate between macro and shortcut, and keys 0x3A to 0x45 are remaps with
// one disabled. Only the first 13 and the first 10 of them get slots.
TEST_F(KeyUploadTest, FamilyBFillsThirteenMacroAndTenRemapSlotsAndSendsNoMore) {
  std::vector<int> macroKeys, remapKeys;
  const int macroId = Macro(4, 2);
  for (int i = 0; i < 15; ++i) {
    macroKeys.push_back(0x04 + i);
    Assign(0x04 + i, i % 2 ? kKeyFunctionShortcut : kKeyFunctionMacro, i % 2 ? 1 + i : macroId);
  }
  for (int i = 0; i < 12; ++i) {
    remapKeys.push_back(0x3A + i);
    Assign(0x3A + i, i == 5 ? kKeyFunctionDisabled : kKeyFunctionRemap, i == 5 ? 1 : 0x1E + i);
  }
  TempDir dir;
  SimulationLog log(dir.Sub("sim.log"));
  SimulatedProtocolBench bench(201, 0, 0x0B01, L"Keymora", &log);
  const KeyUploadData upload = Read();
  // All 27 assignments are read; the slot limits apply only when sending.
  ASSERT_EQ(upload.assignments.size(), 27u);
  // Family B needs no position map.
  bench.protocol.UploadKeys(201, upload, {});
  const SimKeyboardState state = bench.keyboard->State();

  SlotTable expected{};
  // Slots 1 to 13 hold the macro keys in order and slots 14 to 23 the remap keys, the disabled
  // 0x3F among them.
  for (int slot = 1; slot <= 13; ++slot) expected[slot] = static_cast<uint8_t>(macroKeys[slot - 1]);
  for (int slot = 1; slot <= 10; ++slot) expected[13 + slot] = static_cast<uint8_t>(remapKeys[slot - 1]);
  EXPECT_EQ(state.slotTable, expected);
  EXPECT_EQ(state.macroSlots.size(), 13u);
  EXPECT_EQ(state.macroSlots.at(1), FamilyBProtocol::MacroSlotBlock(0x04, 1, kKeyFunctionMacro, macroId, upload.macros));
  // Slot 2 is the shortcut on key 0x05 with value 2; it needs no macros.
  EXPECT_EQ(state.macroSlots.at(2), FamilyBProtocol::MacroSlotBlock(0x05, 2, kKeyFunctionShortcut, 2, {}));
  EXPECT_EQ(state.remapTargets[1], 0x1E);
  // The keyboard was never sent a slot it does not have.
  EXPECT_EQ(ReadFileBytes(dir.Sub("sim.log")).find("out of range"), std::string::npos);
  // Reading the table back over the protocol gives the same slots.
  EXPECT_EQ(bench.protocol.FamilyB().ReadSlotTable(), expected);
}

// Model 300 gets no transfers, and a closed database makes the read fail.
TEST_F(KeyUploadTest, NothingIsSentToAModelWithoutKeyCommandsOrWithoutADatabase) {
  Assign(0x29, kKeyFunctionRemap, 0x05);
  ProtocolBench bench(300);
  // Transfers made before the upload are left out of the count.
  const size_t before = bench.Transfers().size();
  bench.protocol.UploadKeys(300, Read(), kPositions);
  EXPECT_EQ(bench.Transfers().size(), before);

  data.db.Close();
  KeyUploadData upload;
  EXPECT_FALSE(ReadKeyAssignmentUpload(data.db, keys, upload));
}

}  // namespace
