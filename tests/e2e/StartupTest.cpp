// ctest-label: shell
// The real program started from a copied program folder: device name, language setting,
// data folder, the single-instance rule and how it ends.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/platform/UnixFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolderCopy.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Starts the program and waits until it answers on its single-instance socket; from then on
// a termination request ends it only after start-up has finished.
void StartFirst(const ProgramFolderCopy& copy, ChildProcess& process, const std::string& deviceName,
                const std::map<std::string, std::string>& env = {}) {
  const std::string runtime = env.count("XDG_RUNTIME_DIR") ? env.at("XDG_RUNTIME_DIR") : copy.Runtime();
  const std::string socket = runtime + "/" + deviceName + ".sock";
  ASSERT_FALSE(fs::exists(socket));
  ASSERT_TRUE(process.Start(copy.Program(), {}, copy.Env(env), copy.Sub("first.out")));
  ASSERT_TRUE(WaitUntil(5000, [&] { return fs::exists(socket); })) << socket;
}

// Runs the program until start-up is done, then stops it with SIGTERM; returns the exit code.
int RunOnce(const ProgramFolderCopy& copy, const std::string& deviceName,
            const std::map<std::string, std::string>& env = {}) {
  ChildProcess p;
  StartFirst(copy, p, deviceName, env);
  p.Signal(SIGTERM);
  int code = -1;
  EXPECT_TRUE(p.Wait(5000, &code));
  return code;
}

std::string StoredSettings(const ProgramFolderCopy& copy, const std::string& deviceName) {
  return ReadFileBytes(copy.ConfigHome() + "/" + deviceName + "/settings.conf");
}

}  // namespace

TEST(Startup, LanguageIdOnFirstRunAndAfter) {
  struct Case {
    const char* lang;
    const char* stored;  // null: no settings file before the start
    const char* expected;
  } cases[] = {
      {"en_US.UTF-8", nullptr, "LCID=1033\n"},
      {"de_DE.UTF-8", nullptr, "LCID=2052\n"},
      {"en_GB.UTF-8", nullptr, "LCID=1033\n"},
      {"en_US.UTF-8", "LCID=2052\n", "LCID=2052\n"},  // a stored value is used unchanged
      {"zh_CN.UTF-8", "LCID=1033\n", "LCID=1033\n"},
      {"de_DE.UTF-8", "LCID=0\n", "LCID=2052\n"},     // "0" behaves like a first run
      {"en_US.UTF-8", "LCID=\n", "LCID=1033\n"},      // so does an empty value
      {"en_US.UTF-8", "LCID=3082\n", "LCID=3082\n"},  // another stored id stays as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + (c.stored ? c.stored : "-"));
    ProgramFolderCopy copy;
    if (c.stored) {
      fs::create_directories(copy.ConfigHome() + "/Keymora");
      WriteFileBytes(copy.ConfigHome() + "/Keymora/settings.conf", c.stored);
    }
    EXPECT_EQ(RunOnce(copy, "Keymora", {{"LANG", c.lang}}), 1);
    EXPECT_EQ(StoredSettings(copy, "Keymora"), c.expected);
  }
}

TEST(Startup, DeviceNameFromConfig) {
  struct Case {
    const char* name;
    std::string config;
    const char* deviceName;
  } cases[] = {
      {"missing file", "-", "Keymora"},
      {"no software element", "<config><device.info/></config>", "Keymora"},
      {"software left unended", "<config><device.info/><software name='Foo'></config>", "Keymora"},
      {"empty name", "<config><software name=''/></config>", "Keymora"},
      {"named product", "<config><software name='Foo' version='1'/></config>", "Foo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolderCopy copy(c.config);
    EXPECT_EQ(RunOnce(copy, c.deviceName), 1);
    EXPECT_TRUE(fs::is_directory(copy.DataHome() + "/" + c.deviceName + " Files/db"));
    EXPECT_EQ(StoredSettings(copy, c.deviceName), "LCID=1033\n");
    EXPECT_TRUE(fs::exists(copy.Runtime() + "/" + c.deviceName + ".lock"));
  }
}

TEST(Startup, SecondStartRaisesFirstAndExits) {
  ProgramFolderCopy copy;
  ChildProcess first;
  StartFirst(copy, first, "Keymora");

  ChildProcess second;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(second.Start(copy.Program(), {}, copy.Env(), copy.Sub("second.out")));
  int code = -1;
  ASSERT_TRUE(second.Wait(2000, &code));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
  EXPECT_EQ(code, 0);
  // The first keeps running and got the raise request.
  EXPECT_FALSE(first.Wait(100, nullptr));
  EXPECT_TRUE(WaitUntil(2000, [&] {
    return ReadFileBytes(copy.Sub("first.out")).find("asked to raise") != std::string::npos;
  }));
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(5000, &code));
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(fs::exists(copy.Runtime() + "/Keymora.sock"));
  // Once the first has ended, a new start is the first instance again.
  EXPECT_EQ(RunOnce(copy, "Keymora"), 1);
}

TEST(Startup, SecondStartGivesUpOnAHungFirstAndExits) {
  ProgramFolderCopy copy;
  ChildProcess first;
  StartFirst(copy, first, "Keymora");
  // The first instance stops answering, and earlier starts have filled its socket's queue.
  first.Signal(SIGSTOP);
  const std::string socketPath = copy.Runtime() + "/Keymora.sock";
  std::vector<UniqueFd> queued;
  for (;;) {
    UniqueFd c(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    if (connect(c.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) break;
    queued.push_back(std::move(c));
    ASSERT_LT(queued.size(), 1000u);
  }

  ChildProcess second;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(second.Start(copy.Program(), {}, copy.Env(), copy.Sub("second.out")));
  int code = -1;
  ASSERT_TRUE(second.Wait(5000, &code));
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  EXPECT_EQ(code, 0);
  EXPECT_NE(ReadFileBytes(copy.Sub("second.out")).find("did not answer"), std::string::npos)
      << ReadFileBytes(copy.Sub("second.out"));

  first.Signal(SIGCONT);
  first.Signal(SIGTERM);
  ASSERT_TRUE(first.Wait(5000, &code));
  EXPECT_EQ(code, 1);
}

TEST(Startup, LockAndSocketAreCloseOnExec) {
  ProgramFolderCopy copy;
  ChildProcess p;
  StartFirst(copy, p, "Keymora");
  // Every descriptor the program holds on the lock file or a socket is close-on-exec, so no
  // program it starts can keep the lock alive.
  const std::string proc = "/proc/" + std::to_string(p.Pid());
  int checked = 0;
  for (const auto& e : fs::directory_iterator(proc + "/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (target.find("Keymora.lock") == std::string::npos && target.rfind("socket:", 0) != 0) continue;
    std::ifstream info(proc + "/fdinfo/" + e.path().filename().string());
    std::string key, flags;
    while (info >> key >> flags && key != "flags:") {}
    EXPECT_TRUE(std::stoul(flags, nullptr, 8) & 02000000) << target << " flags " << flags;
    ++checked;
  }
  EXPECT_GE(checked, 2);  // the lock and the listening socket
}

TEST(Startup, TwoProductsSideBySide) {
  ProgramFolderCopy foo("<config><software name='Foo'/></config>");
  ProgramFolderCopy bar("<config><software name='Bar'/></config>");
  // Both share one runtime folder, as two products of one user do.
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", foo.Runtime()},
                                            {"XDG_DATA_HOME", foo.DataHome()},
                                            {"XDG_CONFIG_HOME", foo.ConfigHome()}};
  ChildProcess a, b;
  StartFirst(foo, a, "Foo", env);
  StartFirst(bar, b, "Bar", env);
  EXPECT_TRUE(WaitUntil(5000, [&] {
    return fs::is_directory(foo.DataHome() + "/Foo Files/db") &&
           fs::is_directory(foo.DataHome() + "/Bar Files/db");
  }));
  EXPECT_FALSE(a.Wait(200, nullptr));
  EXPECT_FALSE(b.Wait(0, nullptr));
  EXPECT_TRUE(fs::exists(foo.ConfigHome() + "/Foo/settings.conf"));
  EXPECT_TRUE(fs::exists(foo.ConfigHome() + "/Bar/settings.conf"));
}

TEST(Startup, FirstStartCreatesTheDatabaseOfModel201) {
  // The shipped configuration's model of device type 201.
  ProgramFolderCopy copy;
  EXPECT_EQ(RunOnce(copy, "Keymora"), 1);
  const std::string db = copy.DataHome() + "/Keymora Files/db/Keymora KB1_data_v1.db";
  ASSERT_TRUE(fs::exists(db));
  const std::string tables = RunSqliteClient(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
  for (const char* table : {"t_configdata", "t_profile_data", "t_key_macro_data", "t_key_otherdata",
                            "t_macro_data", "t_macrorecord", "t_light_data", "t_key_light_data",
                            "t_musiclayer_data"})
    EXPECT_NE(tables.find(table), std::string::npos) << table << " in\n" << tables;

  // A configuration without a model of type 201 selects nothing and creates no file.
  ProgramFolderCopy other("<config><device.info><keyboard name='X' device_type='5'/></device.info>"
                          "<software name='Foo'/></config>");
  EXPECT_EQ(RunOnce(other, "Foo"), 1);
  EXPECT_TRUE(fs::is_directory(other.DataHome() + "/Foo Files/db"));
  EXPECT_TRUE(fs::is_empty(other.DataHome() + "/Foo Files/db"));
}

TEST(Startup, MissingKeyDaemonEndsTheProgramWithItsMessage) {
  // Without the simulation and without keymora-inputd (none runs on test machines) the
  // virtual device is missing and cannot be installed: the user is told and the program ends.
  ProgramFolderCopy copy;
  ChildProcess p;
  ASSERT_TRUE(p.Start(copy.Program(), {}, copy.Env({{"KEYMORA_SIMULATE", ""}, {"DISPLAY", ""}}), copy.Sub("out")));
  int code = -1;
  ASSERT_TRUE(p.Wait(10000, &code));
  EXPECT_EQ(code, 1);
  EXPECT_NE(ReadFileBytes(copy.Sub("out")).find("Install Driver: InstallDriver Error!"), std::string::npos)
      << ReadFileBytes(copy.Sub("out"));
}
