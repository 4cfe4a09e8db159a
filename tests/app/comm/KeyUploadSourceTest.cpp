// ctest-label: protocol
// The key upload's database read: the assignments of one profile and layer in record order,
// and the macros they play with their records in order.
#include <gtest/gtest.h>

#include "app/comm/KeyUploadSource.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "tests/support/ProtocolBench.h"
#include "tests/support/TempDir.h"

namespace {

TEST(KeyUploadSourceTest, ReadsTheLayerAndTheMacrosItPlays) {
  // The database folder is created under a fresh temporary directory before the device database is
  // opened there.
  TempDir dir;
  const std::wstring folder = dir.WPath() + L"/";
  ASSERT_TRUE(CreateFolderWithParents(folder + L"db"));
  // A process-wide instance, so it is closed once the data has been read.
  DeviceDatabase& db = DeviceDatabase::Instance();
  ASSERT_TRUE(db.OpenForDevice(folder, L"Upload"));

  MacroData macro;
  macro.name = L"m";
  macro.play_times = 3;
  const int id = db.AddMacro(macro);
  ASSERT_GT(id, 0);
  MacroRecord second = Release(0x41, 7);
  second.macro_id = id;
  second.record_index = 1;
  MacroRecord first = Press(0x41, 5);
  first.macro_id = id;
  first.record_index = 0;
  // The records are stored out of order; the read returns them by record_index, so delay 5 comes
  // before 7.
  db.AddMacroRecords({second, first});

  // Two keys play the same macro and one plays macro 999, which does not exist; all four stay in
  // record order.
  for (const KeyMacroData& k : {Assignment(0x29, kKeyFunctionMacro, id), Assignment(0x3A, kKeyFunctionMacro, 999),
                                Assignment(0x3B, kKeyFunctionRemap, 0x05), Assignment(0x3C, kKeyFunctionMacro, id)})
    ASSERT_GT(db.SaveKeyMacro(k), 0);
  // Profile 2 is left out of the read for profile 1, layer 0.
  KeyMacroData otherProfile = Assignment(0x3D, kKeyFunctionRemap, 0x06);
  otherProfile.profile = 2;
  ASSERT_GT(db.SaveKeyMacro(otherProfile), 0);

  const KeyUploadData data = ReadKeyUploadData(db, 1, 0);
  db.Close();
  ASSERT_EQ(data.assignments.size(), 4u);
  EXPECT_EQ(data.assignments[0].key_code, 0x29);
  EXPECT_EQ(data.assignments[3].key_code, 0x3C);
  // The macro shared by two keys appears once.
  ASSERT_EQ(data.macros.size(), 1u);  // the missing macro 999 has no entry
  const MacroContent& content = data.macros.at(id);
  EXPECT_EQ(content.playTimes, 3);
  ASSERT_EQ(content.records.size(), 2u);
  EXPECT_EQ(content.records[0].delay_time, 5);
  EXPECT_EQ(content.records[1].delay_time, 7);
}

}  // namespace
