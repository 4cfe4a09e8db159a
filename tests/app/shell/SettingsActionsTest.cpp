// ctest-label: settings
// The main window's opening steps, the language switch and the settings reset, with the
// windows and controls they reach recorded.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Autostart.h"
#include "app/platform/Folders.h"
#include "app/shell/Language.h"
#include "app/shell/Settings.h"
#include "app/shell/SettingsActions.h"
#include "tests/support/SqliteClient.h"
#include "tests/support/TempDir.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Format.h"

namespace fs = std::filesystem;
using VexUI::Format;

namespace {

// Each host call is recorded as a short string in `calls`, in the order it came, so a test
// compares the whole sequence an action produced; `confirm` and `keyboard` set the answers of
// Confirm and SelectedKeyboard.
class RecordingSettingsHost : public ISettingsHost {
 public:
  std::vector<std::wstring> calls;
  bool confirm = true;
  bool keyboard = true;
  int selectedLanguage = 0;

  void RegisterAsRunningInstance() override { calls.push_back(L"register"); }
  void AddTrayAndWindowIcons() override { calls.push_back(L"icons"); }
  void DisableInputMethod() override { calls.push_back(L"ime off"); }
  void LoadProductConfig() override { calls.push_back(L"config"); }
  void BuildLightControlTable() override { calls.push_back(L"light table"); }
  bool Confirm(const std::wstring&, const std::wstring&) override {
    calls.push_back(L"confirm");
    return confirm;
  }
  void SelectLanguageItem(int id) override {
    selectedLanguage = id;
    calls.push_back(Format(L"language item %d", id));
  }
  int SelectedLanguageItem() override { return selectedLanguage; }
  void SelectFirstColourSlot() override { calls.push_back(L"colour slot 1"); }
  // Messages are recorded as four hex digits, so the message the language switch posts shows as
  // "post 07E6".
  void PostToMainWindow(unsigned message) override { calls.push_back(Format(L"post %04X", message)); }
  void SetAutostartCheck(bool checked) override { calls.push_back(Format(L"autostart box %d", checked ? 1 : 0)); }
  // The model and type are filled in even when no keyboard is reported; only the return value
  // decides. In ResetWithoutKeyboardKeepsTheDatabase, false leaves out the select, job and
  // wait-dialog steps.
  bool SelectedKeyboard(std::wstring& model, int& type) override {
    model = L"Model One";
    type = 201;
    return keyboard;
  }
  void SelectDeviceType(int type) override {
    calls.push_back(Format(L"select %d", type));
    // The reset reopened the file already; selecting the model opens it again.
    DeviceDatabase::Instance().OpenForDevice(DataFolder(), L"Model One");
  }
  void QueueJob(int job) override { calls.push_back(Format(L"job %d", job)); }
  void ShowWaitDialog() override { calls.push_back(L"wait dialog"); }
  void ApplyKeyAssignments() override { calls.push_back(L"apply keys"); }
};

class SettingsActionsTest : public ::testing::Test {
 protected:
  // The config and data homes point into the temporary folder, so settings.conf and the database
  // land there. LANG is fixed and LC_ALL and LC_MESSAGES are cleared so the language default is
  // the same everywhere. The device name gives the "Keymora" folder that Settings() reads.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", m_tmp.Sub("config").c_str(), 1);
    setenv("XDG_DATA_HOME", m_tmp.Sub("data").c_str(), 1);
    setenv("LANG", "en_US.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    VexUI::Manager::SetDeviceName(L"Keymora");
    ReadSetting(L"LCID");  // creates the settings key
  }
  // DeviceDatabase is one instance for the whole process and outlives each test's temporary
  // folder, so it is closed after every test.
  void TearDown() override { DeviceDatabase::Instance().Close(); }

  // The raw bytes are returned so a test sees the whole file, e.g. exactly "LCID=2052\n" and
  // nothing else.
  std::string Settings() { return ReadFileBytes(m_tmp.Sub("config/Keymora/settings.conf")); }

  TempDir m_tmp;
  RecordingSettingsHost m_host;
};

}  // namespace

TEST_F(SettingsActionsTest, OpeningStepsInOrder) {
  MarkRunningInstance(m_host);
  EXPECT_EQ(m_host.calls,
            (std::vector<std::wstring>{L"register", L"icons", L"ime off", L"config", L"light table"}));
}

TEST_F(SettingsActionsTest, LanguageSwitch) {
  // One switch sets the current id, writes LCID and posts a single message. The second switch
  // replaces the value, so the file still holds one line.
  SwitchLanguage(m_host, 2052);
  EXPECT_EQ(CurrentLanguageId(), 2052);
  EXPECT_EQ(Settings(), "LCID=2052\n");
  EXPECT_EQ(m_host.calls, (std::vector<std::wstring>{L"post 07E6"}));
  SwitchLanguage(m_host, 1033);
  EXPECT_EQ(Settings(), "LCID=1033\n");
}

// With Confirm answering no, the reset stops right after asking: only "confirm" is recorded and
// exit_mode keeps its 2.
TEST_F(SettingsActionsTest, CancelledResetChangesNothing) {
  WriteSetting(L"exit_mode", L"2");
  m_host.confirm = false;
  ResetSettings(m_host);
  EXPECT_EQ(m_host.calls, (std::vector<std::wstring>{L"confirm"}));
  EXPECT_EQ(ReadSetting(L"exit_mode"), 2);
}

TEST_F(SettingsActionsTest, ResetRestoresEveryDefault) {
  WriteSetting(L"exit_mode", L"2");
  WriteSetting(L"LCID", L"2052");
  SetAutostart(true, L"Keymora", "/opt/keymora/keymora");
  // A database with a profile of the user's, open in write-ahead mode with a log beside it.
  DeviceDatabase& db = DeviceDatabase::Instance();
  ASSERT_TRUE(db.OpenForDevice(DataFolder(), L"Model One"));
  ProfileData custom;
  custom.name = L"Mine";
  ASSERT_GT(db.AddProfile(custom), 0);
  const std::string file = DeviceDatabase::DatabasePath(DataFolder(), L"Model One");
  // The profile is still in the write-ahead log at this point, so the count of 0 below shows the
  // reset also cleared what the log held.
  ASSERT_TRUE(fs::exists(file + "-wal"));

  ResetSettings(m_host);

  // The database steps (select 201, job 10, wait dialog) come after the language, colour and
  // autostart steps, and the key assignments are applied last.
  EXPECT_EQ(m_host.calls, (std::vector<std::wstring>{L"confirm", L"language item 1033", L"colour slot 1",
                                                      L"post 07E6", L"autostart box 0", L"select 201",
                                                      L"job 10", L"wait dialog", L"apply keys"}));
  EXPECT_EQ(ReadSetting(L"exit_mode"), 0);
  EXPECT_EQ(ReadSetting(L"LCID"), 1033);
  EXPECT_EQ(CurrentLanguageId(), 1033);
  EXPECT_FALSE(IsAutostartOn(L"Keymora"));
  EXPECT_FALSE(fs::exists(AutostartEntryPath(L"Keymora")));
  // The reset leaves the database open because the host's SelectDeviceType opens it again.
  EXPECT_TRUE(db.IsOpen());
  // The app's connection is closed first so the separate sqlite client reads the file alone.
  db.Close();
  EXPECT_EQ(RunSqliteClient(file, "SELECT count(*) FROM t_profile_data WHERE name='Mine';"), "0\n");
  EXPECT_EQ(RunSqliteClient(file, "PRAGMA integrity_check;"), "ok\n");
}

// Only the call list is checked: without a keyboard the select, job and wait-dialog steps are
// skipped.
TEST_F(SettingsActionsTest, ResetWithoutKeyboardKeepsTheDatabase) {
  m_host.keyboard = false;
  ResetSettings(m_host);
  EXPECT_EQ(m_host.calls, (std::vector<std::wstring>{L"confirm", L"language item 1033", L"colour slot 1",
                                                      L"post 07E6", L"autostart box 0", L"apply keys"}));
}
