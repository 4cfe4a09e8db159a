// ctest-label: settings
// The settings reset with the device worker running on a simulated keyboard: the database
// is replaced in one step while the worker keeps running jobs on it, and the keyboard gets
// its factory reset.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/comm/CThreadBasic.h"
#include "app/comm/HidManager.h"
#include "app/comm/IWorkerJobs.h"
#include "app/comm/IWorkerUi.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/WorkerState.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "app/platform/RecordingSleeper.h"
#include "app/platform/SimulationLog.h"
#include "app/shell/Settings.h"
#include "app/shell/SettingsActions.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"
#include "vexui/core/Manager.h"
#include "vexui/port/StringConv.h"

namespace fs = std::filesystem;

namespace {

// The main window's parts the worker and the settings page reach, without windows.
class Host : public IWorkerUi, public IWorkerJobs, public ISettingsHost, public IProductConfigHost,
             public ILayoutHost {
 public:
  // IWorkerUi
  void ResetDeviceList() override {}
  void MarkDeviceConnected(int) override {}
  void ClosePopups() override {}
  void SetStatusText(TextId) override {}
  void ArrangePages(int) override {}
  void ShowFirstPageOnly() override {}
  void ShowKeyboardPages(const std::wstring&, TextId, KeyboardPage) override {}
  void EnableMainWindow(MainWindowInput) override {}
  // The test polls this flag in WaitUntil while the worker may set it, hence the atomic.
  void CloseWaitDialog(WaitDialogHandle) override { waitClosed = true; }
  // IWorkerJobs: job 7 reads the database like the real one does.
  void CheckSoftwareUpdate() override {}
  void PrepareVisualizer() override {}
  void LoadPages(uint8_t) override {}
  bool ReadKeyUpload(KeyUploadData&, KeyPositionMap&) override { return false; }
  // The profiles are thrown away; the read is what keeps the worker on the database while the
  // reset replaces it.
  void WriteLight(const WorkerDevice&) override {
    std::vector<ProfileData> profiles;
    DeviceDatabase::Instance().GetProfiles(profiles);
  }
  void WriteKeyColours(const WorkerDevice&) override {}
  void CompareFirmwareVersion(std::optional<uint16_t>) override {}
  void DownloadSoftware() override {}
  void DownloadFirmwareTool() override {}
  void RunLiveLightingFrame(const WorkerDevice&) override {}
  void PlayMacro(int) override {}
  // ISettingsHost
  void RegisterAsRunningInstance() override {}
  void AddTrayAndWindowIcons() override {}
  void DisableInputMethod() override {}
  void LoadProductConfig() override {}
  void BuildLightControlTable() override {}
  bool Confirm(const std::wstring&, const std::wstring&) override { return true; }
  // The chosen id is kept so that SelectedLanguageItem returns what the reset selected.
  void SelectLanguageItem(int id) override { language = id; }
  int SelectedLanguageItem() override { return language; }
  void SelectFirstColourSlot() override {}
  void PostToMainWindow(unsigned) override {}
  void SetAutostartCheck(bool) override {}
  // "Keymora KB1" is the model whose DatabasePath the test checks, and 201 is the type the
  // simulated keyboard is built as.
  bool SelectedKeyboard(std::wstring& model, int& type) override {
    model = L"Keymora KB1";
    type = 201;
    return true;
  }
  void SelectDeviceType(int type) override {
    // layout is null until the test sets it; once set, the reset's device selection goes through
    // the real KeyboardDef.
    if (layout) layout->SelectDeviceType(type);
  }
  // worker is not checked for null, so host.worker must be set before ResetSettings runs.
  void QueueJob(int job) override { worker->QueueJob(job); }
  // The handle is stored in the worker's state, so the worker's later close of it reaches
  // CloseWaitDialog and sets waitClosed.
  void ShowWaitDialog() override { worker->State().RememberWaitDialog(1); }
  void ApplyKeyAssignments() override {}
  // IProductConfigHost, ILayoutHost: nothing to show.
  void AddKeyboardToDeviceList(const std::wstring&, int) override {}
  void AddHidFilter(const HidFilterEntry&) override {}
  void SetVersionLabel(const std::wstring&) override {}
  void SetNoticeLabel(const std::wstring&) override {}
  void RegisterDeviceNotifications() override {}
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView) override {}
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView, const KeyItem&) override {}

  CThreadBasic* worker = nullptr;
  KeyboardDef* layout = nullptr;
  int language = 0;
  std::atomic<bool> waitClosed{false};
};

}  // namespace

TEST(SettingsResetWithWorker, ReplacesTheDatabaseAndResetsTheKeyboard) {
  TempDir tmp;
  // Config and data go under the temporary folder, and LANG is fixed with LC_ALL and LC_MESSAGES
  // cleared, so LCID resets to 1033.
  setenv("XDG_DATA_HOME", tmp.Sub("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", tmp.Sub("config").c_str(), 1);
  setenv("LANG", "en_US.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  VexUI::Manager::SetDeviceName(L"Keymora");
  ReadSetting(L"exit_mode");  // creates the settings key

  Host host;
  ProductConfig config;
  config.Load(VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data"), host);
  KeyboardDef layout(host, config, VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data"));
  host.layout = &layout;
  // The layout is set to type 201 before the worker starts, the same type given to the simulated
  // keyboard and to the worker's state.
  layout.SelectDeviceType(201);

  RecordingSleeper sleeper;
  SimulationLog log(tmp.Sub("traffic.log"));
  // The log records each report the simulated keyboard sees; the factory reset is looked for in it
  // at the end.
  auto keyboard = SimulatedKeyboard::ForModel(config.Connections(), 201, 0, &log);
  ASSERT_TRUE(keyboard);
  HidManager hid(keyboard, sleeper);
  // One filter is added for each connection record, so HidManager can match the simulated keyboard
  // as it would a real one.
  for (const ConnectionRecord& c : config.Connections())
    hid.AddFilter({c.vid, c.pid, c.productName, c.deviceType, c.mode, c.interfacePattern});
  KeyboardProtocol protocol(hid);
  CThreadBasic worker(hid, protocol, host, host, sleeper);
  host.worker = &worker;
  worker.State().SetConnections(config.Connections());
  worker.State().SetSelectedDeviceType(201);
  // The first-connect job is queued before Start so it is the worker's first job. The test then
  // waits up to 5000 ms until the keyboard matched.
  worker.QueueJob(kJobFirstConnect);
  worker.Start();
  ASSERT_TRUE(WaitUntil(5000, [&] { return worker.State().Flags().keyboardMatched; }));

  // A profile of the user's in a database in write-ahead mode.
  DeviceDatabase& db = DeviceDatabase::Instance();
  ProfileData mine;
  mine.name = L"Mine";
  ASSERT_GT(db.AddProfile(mine), 0);
  const std::string file = DeviceDatabase::DatabasePath(DataFolder(), L"Keymora KB1");
  // The write-ahead log file has to exist here, so the reset is tested while data is still in the
  // log and not yet in the main file.
  ASSERT_TRUE(fs::exists(file + "-wal"));

  // Light jobs keep the worker reading the database while the reset replaces it.
  std::atomic<bool> done{false};
  // Every 2 ms a light job is queued until done is set, so database reads overlap the whole reset.
  std::thread producer([&] {
    while (!done) {
      worker.QueueJob(kJobWriteLight);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  ResetSettings(host);
  // Exactly one factory reset must reach the keyboard, and the wait dialog must have been closed
  // by the worker.
  EXPECT_TRUE(WaitUntil(5000, [&] { return keyboard->State().resetCount == 1 && host.waitClosed; }));
  // The producer is stopped and joined before worker.Stop, so no more jobs are queued on a worker
  // that is stopping.
  done = true;
  producer.join();
  worker.Stop();

  // The family B wired reset as the keyboard saw it.
  EXPECT_NE(ReadFileBytes(tmp.Sub("traffic.log")).find("kbd feature-set 07 F0 AA"), std::string::npos);
  EXPECT_EQ(ReadSetting(L"exit_mode"), 0);
  EXPECT_EQ(ReadSetting(L"LCID"), 1033);
  EXPECT_TRUE(db.IsOpen());
  // The app's connection is closed before the sqlite client checks the file on its own. An
  // integrity check of "ok" and no "Mine" row show the replacement was complete and whole.
  db.Close();
  EXPECT_EQ(RunSqliteClient(file, "SELECT count(*) FROM t_profile_data WHERE name='Mine';"), "0\n");
  EXPECT_EQ(RunSqliteClient(file, "PRAGMA integrity_check;"), "ok\n");
}
