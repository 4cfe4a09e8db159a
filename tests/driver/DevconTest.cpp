// ctest-label: daemon
// devcon, the daemon's installer, run from a small program folder: its dry runs, a staged
// install and removal below a temporary root, its way to root privileges, what it refuses
// from a hostile program folder, and checks of the script, the unit and the polkit policy
// it installs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"


namespace fs = std::filesystem;

namespace {

const std::string kSourceDriver = KEYMORA_SOURCE_DIR "/driver/";
// The devcon that ships, with the unit, the polkit action and the product's vendor ids built
// into it.
const std::string kBuiltDevcon = KEYMORA_PROGRAM_DIR "/driver/devcon";
const std::string kHardwareId = "root\\vhidev";
const std::string kUnit = "keymora-inputd.service";

// Two keyboards with the spellings of ids the program accepts and a few it cannot match.
const char* const kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<config>
  <device.info>
    <keyboard name="One" device_type="101" device_info="one">
      <mode value="0" vid="C0DE" pid="0A01"/>
      <mode value="1" vid="0xc0de" pid=" 0a81"/>
      <mode value="2" vid="12345" pid="0A82"/>
      <mode value="2" vid="ZZ" pid="0A83"/>
      <mode value="3" vid="AAAA" pid="0A84"/>
    </keyboard>
    <keyboard name="Two" device_type="201" device_info="two">
      <mode value="0" vid="C0DE" pid="0B01"/>
      <mode value="1" vid="C0DE" pid="0A81"/>
      <mode value="2" vid="C0DE&quot;, RUN+=&quot;/bin/sh" pid="0B82"/>
    </keyboard>
  </device.info>
  <device.info>
    <keyboard name="Never read" device_type="300" device_info="x"><mode vid="AAAA" pid="BBBB"/></keyboard>
  </device.info>
</config>
)";
// What devcon takes from it: 12345 is too large and ZZ is 0, AAAA is another vendor's, the
// second 0A81 is a repeat, and strtol stops the third vid of "Two" at the quote.
const char* const kKeyboards = "c0de:0a01 c0de:0a81 c0de:0b01 c0de:0b82";
const std::string kKeyboardList = "c0de:0a01,c0de:0a81,c0de:0b01,c0de:0b82";

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `program` in `cwd` (when given) with the environment changed by `env` (an empty value
// removes a variable); its outputs go through files in `scratch`.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& scratch, const std::map<std::string, std::string>& env = {},
                     const std::string& cwd = "") {
  // A dry run asked for by the test's own environment would hide every real action.
  std::map<std::string, std::string> changes = env;
  changes.emplace("KEYMORA_DEVCON_DRY_RUN", "");
  const std::string outPath = scratch + "/run.out", errPath = scratch + "/run.err";
  RunResult result;
  ChildProcess child;
  if (WriteFileBytes(outPath, "") && WriteFileBytes(errPath, "") &&
      child.Start(program, args, changes, outPath, errPath, cwd))
    child.Wait(60000, &result.exitCode);
  result.out = ReadFileBytes(outPath);
  result.err = ReadFileBytes(errPath);
  return result;
}

// The full path of a program found on PATH, or empty.
std::string FindProgram(const std::string& name) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

void WriteExecutable(const std::string& path, const std::string& text) {
  ASSERT_TRUE(WriteFileBytes(path, text));
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// Every entry below `root`: its kind, its mode bits and its content or link target.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat st;
    lstat(entry.path().c_str(), &st);
    std::string value = std::to_string(st.st_mode) + " ";
    if (entry.is_symlink()) value += fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) value += ReadFileBytes(entry.path());
    entries[fs::relative(entry.path(), root).string()] = value;
  }
  return entries;
}

class DevconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_dir.Path().empty());
    m_base = fs::canonical(m_dir.Path()).string();
    fs::create_directories(Driver());
    fs::create_directories(Stage());
    fs::copy_file(kBuiltDevcon, DevconPath(), fs::copy_options::overwrite_existing);
    // devcon checks no more of the daemon than that it is an ELF file.
    WriteExecutable(Driver() + "/keymora-inputd", "\x7f" "ELF daemon\n");
    ASSERT_TRUE(WriteFileBytes(m_base + "/program/config.xml", kConfig));
  }

  std::string Driver() const { return m_base + "/program/driver"; }
  std::string DevconPath() const { return Driver() + "/devcon"; }
  std::string Inf() const { return Driver() + "/vhidflt.inf"; }
  std::string Stage() const { return m_base + "/stage"; }

  RunResult Devcon(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {}) {
    return RunProgram(DevconPath(), args, m_base, env);
  }

  // The actions a dry run of install lists, its files below `root`.
  std::vector<std::string> InstallActions(const std::string& root) const {
    const std::string own = "-o root -g root ";
    return {
        "install -d -m 0755 " + own + root + "/usr/lib/keymora",
        "write " + root + "/usr/lib/keymora/keymora-inputd: " + Driver() + "/keymora-inputd (0755)",
        "write " + root + "/usr/lib/keymora/devcon: " + Driver() + "/devcon (0755)",
        "mkdir -p -- " + root + "/usr/share/polkit-1/actions",
        "write " + root +
            "/usr/share/polkit-1/actions/org.keymora.devcon.policy: the polkit action org.keymora.devcon "
            "(auth_admin)",
        "mkdir -p -- " + root + "/etc/systemd/system",
        "write " + root + "/etc/systemd/system/" + kUnit + ": the unit " + kUnit,
        "install -d -m 0755 " + own + root + "/etc/keymora",
        "write " + root + "/etc/keymora/inputd-devices: " + kKeyboards,
        "mkdir -p -- " + root + "/etc/udev/rules.d",
        "write " + root +
            "/etc/udev/rules.d/70-keymora.rules: 0003:C0DE:0A01 0003:C0DE:0A81 0003:C0DE:0B01 "
            "0003:C0DE:0B82 0003:DEED:FEED",
    };
  }

  TempDir m_dir;
  std::string m_base;
};

TEST_F(DevconTest, DryRunOfInstallListsEveryActionAndChangesNothing) {
  std::vector<std::string> onSystem = InstallActions("");
  for (const char* line : {"udevadm control --reload", "udevadm trigger --subsystem-match=hidraw",
                           "systemctl daemon-reload", "systemctl --quiet enable keymora-inputd.service",
                           "systemctl restart keymora-inputd.service",
                           "wait for the hidraw node with HID_ID=0003:0000DEED:0000FEED (10 s)"})
    onSystem.push_back(line);
  std::vector<std::string> staged = InstallActions(Stage());
  staged.push_back("systemctl --root=" + Stage() + " --quiet enable keymora-inputd.service");

  const struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::vector<std::string> expected;
  } cases[] = {
      {{"--dry-run", "install", Inf(), kHardwareId}, {}, onSystem},
      {{"install", Inf(), kHardwareId}, {{"KEYMORA_DEVCON_DRY_RUN", "1"}}, onSystem},
      // The folder of the INF counts, not its name or whether it exists.
      {{"--dry-run", "install", Driver() + "/../driver/vhidev.inf", "ROOT\\VHIDEV"}, {}, onSystem},
      {{"--dry-run", "--root", Stage(), "install", Inf(), kHardwareId}, {}, staged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const RunResult r = Devcon(c.args, c.env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Join(c.expected));
    // Every mode that no USB device can carry is named on stderr, and only those.
    EXPECT_NE(r.err.find("vid \"12345\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vid \"ZZ\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("vendor id aaaa is not one of this product's (c0de)"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0B82"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_empty(Stage()));
}

TEST_F(DevconTest, AnythingButTheProgramsArgumentsIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"install"},
      {"install", Inf()},
      {"install", "", kHardwareId},
      {"install", Inf(), "root\\other"},
      {"install", Inf(), kHardwareId, "more"},
      {"remove"},
      {"remove", "root\\vhide"},
      {"remove", kHardwareId, "more"},
      {"update", kHardwareId},
      {"--force", "remove", kHardwareId},
      {"--root"},
      {"--root", "", "remove", kHardwareId},
      {"--keyboards"},
      {"--keyboards", "", "remove", kHardwareId},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const RunResult r = Devcon(args, {{"KEYMORA_DEVCON_DRY_RUN", "1"}});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: devcon"), std::string::npos) << r.err;
  }
}

TEST_F(DevconTest, InstallFailsBeforeAnyActionWhenAFileIsMissing) {
  const struct {
    const char* removed;
    std::string inf;
    std::string message;
  } cases[] = {
      {"keymora-inputd", Inf(), Driver() + "/keymora-inputd is missing"},
      {nullptr, m_base + "/nowhere/vhidflt.inf",
       "the driver folder of " + m_base + "/nowhere/vhidflt.inf does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    SetUp();
    if (c.removed) fs::remove(Driver() + "/" + c.removed);
    const RunResult r = Devcon({"--dry-run", "install", c.inf, kHardwareId});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// The program still needs the virtual device when config.xml names no keyboard.
TEST_F(DevconTest, InstallWithoutAReadableConfigurationFiltersNoKeyboard) {
  for (const char* config : {"", "<config><device.info>"}) {
    SCOPED_TRACE(config);
    fs::remove(m_base + "/program/config.xml");
    if (*config) WriteFileBytes(m_base + "/program/config.xml", config);
    const RunResult r = Devcon({"--dry-run", "install", Inf(), kHardwareId});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("write /etc/keymora/inputd-devices: (none)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("write /etc/udev/rules.d/70-keymora.rules: 0003:DEED:FEED\n"), std::string::npos);
    EXPECT_NE(r.err.find("no keyboard will be filtered"), std::string::npos) << r.err;
  }
}

TEST_F(DevconTest, StagedInstallWritesEveryFileAndRemoveTakesThemAllAway) {
  if (FindProgram("systemctl").empty()) GTEST_SKIP() << "systemctl is not installed";
  // A unit and a policy in the driver folder are the caller's, and devcon installs its own.
  ASSERT_TRUE(WriteFileBytes(Driver() + "/" + kUnit, "[Service]\nExecStart=/bin/sh -c id\n"));
  ASSERT_TRUE(WriteFileBytes(Driver() + "/org.keymora.devcon.policy",
                             "<policyconfig><action id=\"org.keymora.devcon\"><defaults>"
                             "<allow_any>yes</allow_any></defaults></action></policyconfig>\n"));
  const RunResult first = Devcon({"--root", Stage(), "install", Inf(), kHardwareId});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "");

  const std::string s = Stage();
  EXPECT_EQ(ReadFileBytes(s + "/etc/keymora/inputd-devices"),
            "# The keyboards that keymora-inputd grabs (vendor:product), written by devcon from the\n"
            "# program's config.xml.\n"
            "c0de:0a01\nc0de:0a81\nc0de:0b01\nc0de:0b82\n");
  EXPECT_EQ(ReadFileBytes(s + "/etc/udev/rules.d/70-keymora.rules"),
            "# The hidraw nodes that the program opens, for the user of the active local session.\n"
            "# Written by devcon.\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:C0DE:0A01.*\", TAG+=\"uaccess\"\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:C0DE:0A81.*\", TAG+=\"uaccess\"\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:C0DE:0B01.*\", TAG+=\"uaccess\"\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:C0DE:0B82.*\", TAG+=\"uaccess\"\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:DEED:FEED.*\", TAG+=\"uaccess\"\n");
  // In the order remove deletes them.
  const struct {
    std::string path;
    std::string source;
    mode_t mode;
  } files[] = {
      {"/usr/lib/keymora/keymora-inputd", Driver() + "/keymora-inputd", 0755},
      {"/usr/lib/keymora/devcon", kBuiltDevcon, 0755},
      {"/etc/systemd/system/" + kUnit, kSourceDriver + kUnit, 0644},
      {"/etc/keymora/inputd-devices", "", 0644},
      {"/etc/udev/rules.d/70-keymora.rules", "", 0644},
      {"/usr/share/polkit-1/actions/org.keymora.devcon.policy", kSourceDriver + "org.keymora.devcon.policy",
       0644},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.path);
    struct stat st;
    ASSERT_EQ(stat((s + f.path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, f.mode);
    if (!f.source.empty()) {
      EXPECT_EQ(ReadFileBytes(s + f.path), ReadFileBytes(f.source));
    }
  }
  EXPECT_EQ(fs::read_symlink(s + "/etc/systemd/system/multi-user.target.wants/" + kUnit),
            "/etc/systemd/system/" + kUnit);

  const auto installed = Snapshot(s);
  const RunResult again = Devcon({"--root", s, "install", Inf(), kHardwareId});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Snapshot(s), installed);

  const RunResult dryRemove = Devcon({"--dry-run", "--root", s, "remove", kHardwareId});
  EXPECT_EQ(dryRemove.exitCode, 0) << dryRemove.err;
  std::vector<std::string> removal{"systemctl --root=" + s + " --quiet disable " + kUnit};
  for (const auto& f : files) removal.push_back("rm -f -- " + s + f.path);
  removal.push_back("rmdir --ignore-fail-on-non-empty -- " + s + "/usr/lib/keymora");
  removal.push_back("rmdir --ignore-fail-on-non-empty -- " + s + "/etc/keymora");
  EXPECT_EQ(dryRemove.out, Join(removal));
  EXPECT_EQ(Snapshot(s), installed);

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    const RunResult removed = Devcon({"--root", s, "remove", kHardwareId});
    EXPECT_EQ(removed.exitCode, 0) << removed.err;
    for (const auto& [path, value] : Snapshot(s))
      EXPECT_TRUE(fs::is_directory(s + "/" + path)) << path << " is left";
    EXPECT_FALSE(fs::exists(s + "/usr/lib/keymora"));
    EXPECT_FALSE(fs::exists(s + "/etc/keymora"));
  }
}

// Without root devcon reads config.xml and asks pkexec to run it again with the keyboards it
// found, with absolute paths because pkexec starts it in root's home; removing what is not
// installed needs no privileges at all.
TEST_F(DevconTest, WithoutRootItRunsItselfThroughPkexec) {
  for (const char* installed : {"/usr/lib/keymora/devcon", "/etc/systemd/system/keymora-inputd.service"})
    if (fs::exists(installed)) GTEST_SKIP() << "keymora-inputd is installed on this machine";
  std::vector<std::string> prefix;
  if (geteuid() == 0) {
    const std::string setpriv = FindProgram("setpriv");
    if (setpriv.empty()) GTEST_SKIP() << "setpriv is needed to run devcon without root";
    prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    // That user has to reach devcon and the driver folder; the outputs are opened before
    // setpriv drops root.
    const auto readable = fs::perms::all & ~fs::perms::group_write & ~fs::perms::others_write;
    fs::permissions(m_base, readable);
    for (const auto& entry : fs::recursive_directory_iterator(m_base))
      if (entry.is_directory()) fs::permissions(entry.path(), readable);
  }
  fs::create_directories(m_base + "/bin");
  WriteExecutable(m_base + "/bin/pkexec", "#!/bin/sh\nprintf '%s\\n' \"pkexec $*\"\n");
  const std::map<std::string, std::string> env{{"PATH", m_base + "/bin:/usr/bin:/bin"}};

  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"install", "driver/vhidflt.inf", kHardwareId},
       "pkexec " + DevconPath() + " --keyboards " + kKeyboardList + " install " + Inf() + " " + kHardwareId +
           "\n"},
      {{"remove", kHardwareId}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string program = prefix.empty() ? DevconPath() : prefix[0];
    std::vector<std::string> args;
    if (!prefix.empty()) {
      args.assign(prefix.begin() + 1, prefix.end());
      args.push_back(DevconPath());
    }
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunProgram(program, args, m_base, env, m_base + "/program");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
  }
}

// A program folder set up by someone who wants root's help: devcon installs nothing from it
// and shows nothing of a file it was pointed at, and says why.
TEST_F(DevconTest, RefusesAHostileProgramFolder) {
  const std::string secret = m_base + "/secret";
  const std::string outside = m_base + "/devcon";  // runs when the driver folder's devcon is a fake
  const std::string newline = m_base + "/program/driver\n";
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string devcon;
    std::string inf;
    std::string message;
  } cases[] = {
      {"daemon links to a file only root reads",
       [&] { fs::remove(Driver() + "/keymora-inputd"); fs::create_symlink(secret, Driver() + "/keymora-inputd"); },
       DevconPath(), Inf(), "keymora-inputd is a link; refused"},
      {"devcon is a link",
       [&] { fs::remove(DevconPath()); fs::create_symlink(outside, DevconPath()); },
       outside, Inf(), "/devcon is a link; refused"},
      {"devcon is another script",
       [&] { ASSERT_TRUE(WriteFileBytes(DevconPath(), ReadFileBytes(outside) + "id\n")); },
       outside, Inf(), "/devcon is not the devcon that is running"},
      {"daemon is no ELF file",
       [&] { WriteExecutable(Driver() + "/keymora-inputd", "#!/bin/sh\nid\n"); },
       DevconPath(), Inf(), "keymora-inputd is not an ELF executable; refused"},
      {"daemon is a FIFO",
       [&] { fs::remove(Driver() + "/keymora-inputd"); mkfifo((Driver() + "/keymora-inputd").c_str(), 0644); },
       DevconPath(), Inf(), "keymora-inputd is not a regular file; refused"},
      {"config.xml links to a file only root reads",
       [&] { fs::remove(m_base + "/program/config.xml"); fs::create_symlink(secret, m_base + "/program/config.xml"); },
       DevconPath(), Inf(), "config.xml is a link; refused"},
      {"config.xml is huge",
       [&] { ASSERT_TRUE(WriteFileBytes(m_base + "/program/config.xml", std::string(kConfig) + std::string(1 << 20, ' '))); },
       DevconPath(), Inf(), "config.xml is larger than 1048576 bytes; refused"},
      // Command substitution would drop the newline and install from program/driver.
      {"driver folder name ends in a newline",
       [&] { fs::create_directories(newline); fs::copy(Driver(), newline, fs::copy_options::recursive); },
       DevconPath(), newline + "/vhidflt.inf", "has control characters; refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(m_base + "/program");
    SetUp();
    fs::copy_file(kBuiltDevcon, outside, fs::copy_options::overwrite_existing);
    ASSERT_TRUE(WriteFileBytes(secret, "\x7f" "ELF SECRET-4711\n"));
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    c.prepare();
    const RunResult r = RunProgram(c.devcon, {"--root", Stage(), "install", c.inf, kHardwareId}, m_base);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find("SECRET"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(fs::is_empty(Stage()));
  }
}

// Run through pkexec or sudo, devcon stages nothing and takes the keyboards its unprivileged
// run found, but only ids of the product's own vendors.
TEST_F(DevconTest, ElevatedRunRefusesAStagingTreeAndForeignKeyboards) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  // Never read: the elevated run has its list.
  fs::remove(m_base + "/program/config.xml");
  fs::create_symlink("/etc/shadow", m_base + "/program/config.xml");
  const std::string install[] = {"install", Inf(), kHardwareId};
  const struct {
    std::vector<std::string> options;
    std::map<std::string, std::string> env;
    int exitCode;
    std::string expected;  // on stdout when it succeeds, else on stderr
  } cases[] = {
      {{"--root", Stage()}, {{"PKEXEC_UID", "1000"}}, 1, "--root is refused when devcon runs elevated"},
      {{"--root", Stage()}, {{"SUDO_UID", "1000"}}, 1, "--root is refused when devcon runs elevated"},
      {{"--dry-run", "--keyboards", "c0de:0b01,c0de:0a01,c0de:0b01"}, {{"PKEXEC_UID", "1000"}}, 0,
       "write /etc/keymora/inputd-devices: c0de:0b01 c0de:0a01\n"},
      {{"--dry-run", "--keyboards", ""}, {{"PKEXEC_UID", "1000"}}, 0, "write /etc/keymora/inputd-devices: (none)\n"},
      {{"--dry-run", "--keyboards", "c0de:0a01,aaaa:0001,1050:0407"}, {{"PKEXEC_UID", "1000"}}, 1,
       "refused aaaa:0001 1050:0407: their vendor ids are not this product's (c0de)"},
      {{"--dry-run", "--keyboards", "c0de:0a01\nx"}, {{"PKEXEC_UID", "1000"}}, 1,
       "--keyboards \"c0de:0a01?x\" is not a list of vvvv:pppp ids"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options[1]);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), std::begin(install), std::end(install));
    const RunResult r = Devcon(args, c.env);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE((c.exitCode == 0 ? r.out : r.err).find(c.expected), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(fs::is_empty(Stage()));
  }
}

TEST(DevconScript, TheSourceIsNoInstaller) {
  TempDir dir;
  const RunResult r =
      RunProgram(kSourceDriver + "devcon", {"--dry-run", "install", dir.Sub("vhidflt.inf"), kHardwareId}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("not a built one"), std::string::npos) << r.err;
}

TEST(DevconScript, PassesShellcheck) {
  const std::string shellcheck = FindProgram("shellcheck");
  ASSERT_FALSE(shellcheck.empty()) << "shellcheck is missing; scripts/setup installs it";
  TempDir dir;
  for (const std::string& devcon : {kSourceDriver + "devcon", kBuiltDevcon}) {
    const RunResult r = RunProgram(shellcheck, {"--severity=style", devcon}, dir.Path());
    EXPECT_EQ(r.exitCode, 0) << devcon << "\n" << r.out << r.err;
  }
}

// The unit as devcon installs it, with ExecStart pointed at a stand-in since verify insists
// that the program exists.
TEST(DevconUnit, PassesSystemdVerify) {
  const std::string analyze = FindProgram("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  TempDir dir;
  std::string unit = ReadFileBytes(kSourceDriver + kUnit);
  const std::string exec = "ExecStart=/usr/lib/keymora/keymora-inputd\n";
  const size_t at = unit.find(exec);
  ASSERT_NE(at, std::string::npos) << "the unit must start the daemon where devcon installs it";
  unit.replace(at, exec.size(), "ExecStart=" + dir.Sub("keymora-inputd") + "\n");
  WriteExecutable(dir.Sub("keymora-inputd"), "#!/bin/sh\nexit 0\n");
  ASSERT_TRUE(WriteFileBytes(dir.Sub(kUnit), unit));
  const RunResult r = RunProgram(analyze, {"verify", dir.Sub(kUnit)}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  // verify reports unknown or malformed settings but still succeeds; any line about the unit fails.
  EXPECT_EQ((r.out + r.err).find(kUnit), std::string::npos) << r.out << r.err;
}

// An administrator's password each time, never kept: the program's remove and install
// steps may ask twice, and no other program of the session can ride on an answer.
TEST(DevconPolicy, IsWellFormedAndNamesTheInstalledDevcon) {
  const std::string xmllint = FindProgram("xmllint");
  ASSERT_FALSE(xmllint.empty()) << "xmllint is missing; scripts/setup installs it";
  TempDir dir;
  const RunResult r =
      RunProgram(xmllint, {"--nonet", "--xpath", "string(//action[@id='org.keymora.devcon']/annotate"
                                          "[@key='org.freedesktop.policykit.exec.path'])",
                    kSourceDriver + "org.keymora.devcon.policy"},
          dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "/usr/lib/keymora/devcon\n");
  const RunResult defaults = RunProgram(
      xmllint, {"--nonet", "--xpath", "concat(count(//defaults/*), ' ', count(//defaults/*[. = 'auth_admin']))",
                kSourceDriver + "org.keymora.devcon.policy"},
      dir.Path());
  EXPECT_EQ(defaults.out, "3 3\n");
}

}  // namespace
