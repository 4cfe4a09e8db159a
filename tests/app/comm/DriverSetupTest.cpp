// ctest-label: filter
// Finding and installing the virtual device with the driver tool, and running programs.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/comm/DriverSetup.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedVirtualDevice.h"
#include "tests/support/TempDir.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/SystemMessageBox.h"

namespace {

// Each test starts with the virtual device absent and with every message box recorded as text, so
// the tests can check which boxes appeared.
class DriverSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes are kept as "caption: text" in UTF-8, for example "Install Driver: InstallDriver
    // Error!".
    VexUI::SetSystemMessageBoxRecorder([this](const std::wstring& caption, const std::wstring& text) {
      m_boxes.push_back(VexUI::Utf8FromWide(caption) + ": " + VexUI::Utf8FromWide(text));
    });
    m_device->SetPresent(false);
  }
  // The recorder is removed so that no later code writes into this fixture after it is destroyed.
  void TearDown() override { VexUI::SetSystemMessageBoxRecorder(nullptr); }

  // The driver tool: records its command lines; "install" makes the device appear when
  // `m_installWorks`.
  int Run(const std::string& program, const std::vector<std::string>& args) {
    // The program comes first, then each argument in brackets, so arguments with spaces or
    // backslashes compare exactly: "devcon [remove] [root\vhidev]".
    std::string line = program;
    for (const std::string& a : args) line += " [" + a + "]";
    m_runs.push_back(line);
    // With m_toolStarts false it gives -1, the value RunAndWait returns for a program it cannot
    // start.
    if (!m_toolStarts) return -1;
    // Only an "install" run while m_installWorks is set makes the device present; "remove" and
    // other commands just return 0.
    if (!args.empty() && args[0] == "install" && m_installWorks) m_device->SetPresent(true);
    return 0;
  }

  TempDir m_driver;
  // Declared before m_vhid, which is built from it; members are initialized in declaration order.
  std::shared_ptr<SimulatedVirtualDevice> m_device = SimulatedVirtualDevice::Create();
  VHidev m_vhid{m_device};
  std::vector<std::string> m_runs;
  std::vector<std::string> m_boxes;
  bool m_toolStarts = true;
  bool m_installWorks = true;
  ProcessRunnerFn m_runner = [this](const std::string& p, const std::vector<std::string>& a) { return Run(p, a); };
};

}  // namespace

TEST_F(DriverSetupTest, PresentDeviceNeedsNoTool) {
  m_device->SetPresent(true);
  // A device that is already present is opened without running the tool.
  EXPECT_TRUE(PrepareVirtualDevice(m_vhid, m_driver.WPath(), m_runner));
  EXPECT_TRUE(m_runs.empty());
  EXPECT_TRUE(m_vhid.IsOpen());
}

TEST_F(DriverSetupTest, InstallsWithTheFilterInfWhenPresent) {
  // An empty file is enough for the filter's INF to be chosen. The expected runs are a removal
  // followed by an install that names that INF.
  WriteFileBytes(m_driver.Sub("vhidflt.inf"), "");
  EXPECT_TRUE(PrepareVirtualDevice(m_vhid, m_driver.WPath(), m_runner));
  const std::string tool = m_driver.Sub("devcon");
  EXPECT_EQ(m_runs, (std::vector<std::string>{tool + " [remove] [root\\vhidev]",
                                              tool + " [install] [" + m_driver.Sub("vhidflt.inf") + "] [root\\vhidev]"}));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(DriverSetupTest, FallsBackToTheDeviceInfAndReportsFailure) {
  // A folder of that name is not the filter's INF.
  std::string folder = m_driver.Sub("vhidflt.inf");
  // A directory named vhidflt.inf does not count as the INF, so the install falls back to
  // vhidev.inf. Because that install never makes the device appear, the call fails with one error
  // box.
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  m_installWorks = false;
  EXPECT_FALSE(PrepareVirtualDevice(m_vhid, m_driver.WPath(), m_runner));
  ASSERT_EQ(m_runs.size(), 2u);
  EXPECT_NE(m_runs[1].find("[" + m_driver.Sub("vhidev.inf") + "]"), std::string::npos) << m_runs[1];
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Install Driver: InstallDriver Error!"}));
  // A tool that cannot be started fails the same way.
  m_runs.clear();
  m_boxes.clear();
  // A tool that cannot start also fails the call and shows one box.
  m_toolStarts = false;
  EXPECT_FALSE(PrepareVirtualDevice(m_vhid, m_driver.WPath(), m_runner));
  EXPECT_EQ(m_boxes.size(), 1u);
}

TEST(ProcessRunner, ExitCodesSignalsAndMissingPrograms) {
  // The exit status comes back as is, and a program that cannot be run gives -1.
  EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
  EXPECT_EQ(RunAndWait("/nonexistent/program", {}), -1);
  // The program blocks SIGTERM for its signalfd; a child must not inherit that.
  sigset_t term, old;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  // SIGTERM is blocked in this process, as the daemon blocks it for its signalfd. The child shell
  // must still die from its own SIGTERM and report 128 + 15. The old mask is restored afterwards.
  sigprocmask(SIG_BLOCK, &term, &old);
  EXPECT_EQ(RunAndWait("/bin/sh", {"-c", "kill -TERM $$; sleep 5"}), 128 + SIGTERM);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}
