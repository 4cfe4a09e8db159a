// ctest-label: filter
// The real program with the simulation harness: it connects to the simulated keyboard, and a
// key assignment stored in the active profile before the start takes effect when the
// simulated keyboard's key is pressed.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolderCopy.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

int Stop(ChildProcess& p) {
  p.Signal(SIGTERM);
  int code = -1;
  EXPECT_TRUE(p.Wait(5000, &code));
  return code;
}

}  // namespace

TEST(Simulation, StoredRemapInjectsThroughTheVirtualDevice) {
  ProgramFolderCopy copy;
  const std::string socket = copy.Runtime() + "/Keymora.sock";
  const std::string db = copy.DataHome() + "/Keymora Files/db/Keymora KB1_data_v1.db";
  // A first start creates the database of the model of type 201.
  {
    ChildProcess p;
    ASSERT_TRUE(p.Start(copy.Program(), {}, copy.Env({{"KEYMORA_SIMULATE", "201"}}), copy.Sub("first.out")));
    ASSERT_TRUE(WaitUntil(5000, [&] { return fs::exists(socket) && fs::exists(db); }));
    EXPECT_EQ(Stop(p), 1);
  }
  // F1 (key code 0x3A) of the active profile becomes the letter A (usage 4).
  RunSqliteClient(db,
                  "INSERT INTO t_profile_data(name,app,type,status) VALUES('Mine','',0,1);"
                  "INSERT INTO t_key_macro_data(profile,fn_layer,key_code,layout_value,layout_desc,macro_type,"
                  "macro_value,macro_value2,macro_value3,macro_desc) VALUES((SELECT profile FROM t_profile_data "
                  "WHERE name='Mine'),0,58,0,'',2,4,0,0,'');");
  const std::string keys = copy.Sub("keys");
  ASSERT_EQ(mkfifo(keys.c_str(), 0600), 0);
  const std::string log = copy.Sub("traffic.log");
  ChildProcess p;
  ASSERT_TRUE(p.Start(copy.Program(), {},
                      copy.Env({{"KEYMORA_SIMULATE", "201"}, {"KEYMORA_SIMULATE_LOG", log},
                                {"KEYMORA_SIMULATE_KEYS", keys}}),
                      copy.Sub("second.out")));
  // The worker connects, reads the firmware version (feature report 07 FD) and then applies
  // the active profile's assignments to the filter.
  ASSERT_TRUE(WaitUntil(5000, [&] {
    return ReadFileBytes(log).find("filter set-table 3A 00 07 02") != std::string::npos;
  })) << ReadFileBytes(log);
  EXPECT_NE(ReadFileBytes(log).find("kbd feature-set 07 FD"), std::string::npos) << ReadFileBytes(log);
  WriteFileBytes(keys, "down 3A\nup 3A\ndown 04\nup 04\n");
  EXPECT_TRUE(WaitUntil(5000, [&] {
    const std::string text = ReadFileBytes(log);
    return text.find("vhid out 05 01 00 10 00") != std::string::npos &&
           text.find("filter key 04 up passed") != std::string::npos;
  })) << ReadFileBytes(log);
  EXPECT_EQ(Stop(p), 1);
  // The way out releases every key and clears the filter's table.
  const std::string text = ReadFileBytes(log);
  const size_t last = text.rfind("vhid out 05 01 00 10");
  EXPECT_NE(text.find("vhid out 05 01 00 00", last), std::string::npos);
  EXPECT_NE(text.find("vhid out 05 04 00 00", last), std::string::npos);
  EXPECT_NE(text.find("filter set-table\n", last), std::string::npos);
}
