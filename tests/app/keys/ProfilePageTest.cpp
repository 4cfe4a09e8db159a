// ctest-label: keys
// The profile list over a real database with the screen faked: the defaults of a new
// database, display names in the other language, new, select, rename and delete, and which
// profile is current afterwards: it exists, is the selected item, is the active row (read
// with the sqlite3 client) and is the one a new start of the program shows.
#include <gtest/gtest.h>

#include "app/comm/DatabaseKeySource.h"
#include "app/comm/FilterMonitor.h"
#include "app/comm/PcKeyHandler.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedFilter.h"
#include "app/comm/sim/SimulatedVirtualDevice.h"
#include "app/keys/KeyUpload.h"
#include "app/platform/RecordingSleeper.h"
#include "app/shell/TextIds.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProtocolBench.h"
#include "tests/app/keys/ProfileTestFakes.h"
#include "tests/support/SqliteClient.h"

namespace {

// The fixture holds only the database; each test builds its own rigs, sometimes several over one
// database.
class ProfilePageTest : public ::testing::Test {
 protected:
  std::string Sql(const std::string& sql) { return RunSqliteClient(data.path, sql); }
  // The ids of rows with status 1, one per line; a consistent state has exactly one line.
  std::string ActiveRows() { return Sql("SELECT profile FROM t_profile_data WHERE status = 1"); }
  // Assigns key `keyCode` of `profile` to another key.
  void Assign(int profile, int keyCode) {
    KeyMacroData key;
    key.profile = profile;
    key.key_code = keyCode;
    // Type 2 with value 4 remaps the key to key code 4.
    key.macro_type = 2;
    key.macro_value = 4;
    ASSERT_GT(data.db.SaveKeyMacro(key), 0);
  }
  // The current profile exists, is the selected item, is the one active row and is shown.
  void ExpectConsistent(ProfileRig& rig) {
    // GetProfileName succeeding shows the current profile's row still exists.
    const int current = rig.profiles->CurrentProfile();
    ASSERT_GE(rig.ui.selection, 0);
    EXPECT_EQ(rig.ui.SelectedId(), current);
    std::wstring name;
    EXPECT_TRUE(data.db.GetProfileName(current, name));
    EXPECT_EQ(ActiveRows(), std::to_string(current) + "\n");
    // The listener's last announced profile must be the current one, so what is shown matches.
    EXPECT_EQ(rig.listener.profiles.back(), current);
  }

  ProfilesDatabase data;
};

// The fake text source renders ids as "text <id>" plus any argument, so "text 65 1" is the first
// default name.
TEST_F(ProfilePageTest, NewDatabaseGetsThreeDefaultProfilesAndItsConfiguration) {
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  EXPECT_EQ(rig.ui.Texts(), (std::vector<std::wstring>{L"text 65 1", L"text 65 2", L"text 65 3"}));
  EXPECT_EQ(rig.ui.selection, 0);
  EXPECT_TRUE(rig.ui.viewEnabled);
  // A new database also gets 11 configuration rows; the second load below shows neither defaults
  // nor configuration are added twice.
  EXPECT_EQ(Sql("SELECT count(*) FROM t_configdata"), "11\n");
  EXPECT_EQ(Sql("SELECT profile, name, status FROM t_profile_data ORDER BY profile"),
            "1|text 65 1|1\n2|text 65 2|0\n3|text 65 3|0\n");
  ExpectConsistent(rig);

  // Loading again adds nothing.
  rig.profiles->LoadProfileList();
  EXPECT_EQ(rig.ui.ProfileCount(), 3);
  EXPECT_EQ(Sql("SELECT count(*) FROM t_configdata"), "11\n");
}

// With 2052 current, an English default such as "Profile 1" reads as the current default, and
// "Profiles" keeps its trailing "s". With 1033 the same holds for the Chinese default. Lower-case
// or shortened names, and names already in the current language, stay as stored.
TEST_F(ProfilePageTest, DefaultNamesOfTheOtherLanguageReadInTheCurrentOne) {
  struct Case {
    int language;
    std::wstring stored;
    std::wstring shown;
  };
  const Case cases[] = {
      {2052, L"Profile 1", L"text 65 1"}, {2052, L"Profiles", L"text 65s"},
      {2052, L"profile 1", L"profile 1"}, {2052, L"Profil", L"Profil"},
      {2052, L"配置方案 1", L"配置方案 1"}, {1033, L"配置方案 2", L"text 65 2"},
      {1033, L"配置方 2", L"配置方 2"},     {1033, L"Profile 1", L"Profile 1"},
  };
  for (const Case& c : cases) {
    ProfileRig rig(data.db, c.language);
    EXPECT_EQ(rig.profiles->DisplayName(c.stored), c.shown) << c.language;
  }
  // The list shows display names; the active profile is the current one.
  ProfileData a{0, L"Profile 1", L"", 0, 0};
  ProfileData b{0, L"Mine", L"", 0, 0};
  data.db.AddProfile(a);
  const int mine = data.db.AddProfile(b);
  // Making the second profile active puts the selection on index 1 after loading.
  data.db.SetActiveProfile(mine);
  ProfileRig rig(data.db, 2052);
  rig.profiles->LoadProfileList();
  EXPECT_EQ(rig.ui.Texts(), (std::vector<std::wstring>{L"text 65 1", L"Mine"}));
  EXPECT_EQ(rig.ui.selection, 1);
  ExpectConsistent(rig);
}

// With no active row, loading makes the first profile active.
TEST_F(ProfilePageTest, NoActiveProfileMakesTheFirstOneActive) {
  ProfileData p{0, L"A", L"", 0, 0};
  const int first = data.db.AddProfile(p);
  data.db.AddProfile(p);
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  EXPECT_EQ(rig.profiles->CurrentProfile(), first);
  ExpectConsistent(rig);
}

// From three defaults, a new profile gets id 4, is selected at index 3 and is applied once.
TEST_F(ProfilePageTest, NewProfileTakesTheFirstFreeNumberAndBecomesCurrent) {
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  rig.profiles->NewProfile();
  EXPECT_EQ(rig.ui.Texts().back(), L"text 65 4");
  EXPECT_EQ(rig.ui.selection, 3);
  EXPECT_EQ(rig.applies, 1);
  ExpectConsistent(rig);

  // A gap left by a deletion is filled first.
  rig.Click(1);
  // Deleting index 1 frees id 2; the next new profile takes it and is named "text 65 2" but is
  // appended at the end of the list.
  rig.profiles->DeleteProfile();
  rig.profiles->NewProfile();
  EXPECT_EQ(rig.ui.Texts(), (std::vector<std::wstring>{L"text 65 1", L"text 65 3", L"text 65 4", L"text 65 2"}));
  ExpectConsistent(rig);
}

// With 200 profiles present no defaults are added, and the 201st is refused with a box while the
// count stays 200.
TEST_F(ProfilePageTest, TheTwoHundredAndFirstProfileIsRefused) {
  ProfileData p{0, L"P", L"", 0, 0};
  for (int i = 0; i < 200; ++i) data.db.AddProfile(p);
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  rig.profiles->NewProfile();
  EXPECT_EQ(rig.ui.boxes, (std::vector<std::pair<int, int>>{{kTextProfile, kTextTooManyProfiles}}));
  EXPECT_EQ(Sql("SELECT count(*) FROM t_profile_data"), "200\n");
}

TEST_F(ProfilePageTest, SelectingMakesTheProfileCurrentActiveShownAndApplied) {
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  Assign(3, 0x10);
  // Clicking index 2 makes profile 3 current for the page and the key source, checks its key 0x10
  // and applies once.
  rig.Click(2);
  EXPECT_EQ(rig.profiles->CurrentProfile(), 3);
  EXPECT_EQ(rig.keys.CurrentProfile(), 3);
  EXPECT_EQ(rig.keyUi.checks, (std::set<int>{0x10}));
  EXPECT_EQ(rig.applies, 1);
  ExpectConsistent(rig);

  // Clearing the selection disables the view but keeps profile 3 current.
  rig.Click(-1);
  EXPECT_FALSE(rig.ui.viewEnabled);
  EXPECT_EQ(rig.profiles->CurrentProfile(), 3);
}

TEST_F(ProfilePageTest, DeleteAsksAndOnlyAYesDeletes) {
  struct Case {
    int answer;
    bool deletes;
  };
  // The question box is shown for every answer; only a confirmation removes the row and queues a
  // job.
  for (const Case c : {Case{kMessageBoxConfirmed, true}, Case{kMessageBoxCancelled, false}, Case{kMessageBoxClosed, false}}) {
    // Each case uses a fresh database because a confirmed case deletes a profile.
    ProfilesDatabase fresh;
    ProfileRig rig(fresh.db);
    rig.profiles->LoadProfileList();
    rig.ui.boxAnswer = c.answer;
    rig.Click(1);
    rig.profiles->DeleteProfile();
    EXPECT_EQ(rig.ui.boxes, (std::vector<std::pair<int, int>>{{kTextDeleteProfileCaption, kTextDeleteProfileQuestion}}));
    EXPECT_EQ(rig.ui.ProfileCount(), c.deletes ? 2 : 3) << c.answer;
    EXPECT_EQ(RunSqliteClient(fresh.path, "SELECT count(*) FROM t_profile_data"), c.deletes ? "2\n" : "3\n");
    EXPECT_EQ(rig.jobs.size(), c.deletes ? 1u : 0u);
  }
}

TEST_F(ProfilePageTest, AfterADeletionTheEntryBeforeOrTheNewFirstIsCurrentAppliedAndWritten) {
  struct Case {
    int deleted;  // index clicked and deleted
    int expected;  // profile id current afterwards
  };
  // Deleting index 0 makes the new first (id 2) current; deleting index 1 or 2 makes the entry
  // before it current (ids 1 and 2).
  for (const Case c : {Case{0, 2}, Case{1, 1}, Case{2, 2}}) {
    ProfilesDatabase fresh;
    ProfileRig rig(fresh.db);
    rig.profiles->LoadProfileList();
    // Each profile gets a distinct key, 0x11 to 0x13, so the checked set shows which profile's
    // keys are on screen.
    for (int profile = 1; profile <= 3; ++profile) {
      KeyMacroData key;
      key.profile = profile;
      key.key_code = 0x10 + profile;
      key.macro_type = 2;
      key.macro_value = 4;
      fresh.db.SaveKeyMacro(key);
    }
    rig.Click(c.deleted);
    const int appliesBefore = rig.applies;
    rig.profiles->DeleteProfile();
    EXPECT_EQ(rig.profiles->CurrentProfile(), c.expected) << c.deleted;
    EXPECT_EQ(rig.ui.SelectedId(), c.expected);
    EXPECT_EQ(RunSqliteClient(fresh.path, "SELECT profile FROM t_profile_data WHERE status = 1"),
              std::to_string(c.expected) + "\n");
    EXPECT_EQ(rig.keyUi.checks, (std::set<int>{0x10 + c.expected}));
    EXPECT_EQ(rig.listener.profiles.back(), c.expected);
    // The filter gets the new current profile's keys at once, the keyboard through job 6.
    EXPECT_EQ(rig.applies, appliesBefore + 1);
    EXPECT_EQ(rig.jobs, std::vector<int>{ProfilePage::kJobWriteKeys});
    EXPECT_EQ(rig.ui.waits, 1);
    // Only the profile's own row goes: its assignments stay behind.
    EXPECT_EQ(RunSqliteClient(fresh.path, "SELECT count(*) FROM t_key_macro_data"), "3\n");
  }
}

// With a single profile, delete does nothing, and so does delete without a selection. No box
// appears and the count stays 2 after one new profile.
TEST_F(ProfilePageTest, DeleteDoesNothingWithOneProfileOrWithoutSelection) {
  ProfileData p{0, L"Only", L"", 0, 0};
  data.db.SetActiveProfile(data.db.AddProfile(p));
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  rig.profiles->DeleteProfile();
  rig.profiles->NewProfile();
  rig.Click(-1);
  rig.profiles->DeleteProfile();
  EXPECT_TRUE(rig.ui.boxes.empty());
  EXPECT_EQ(Sql("SELECT count(*) FROM t_profile_data"), "2\n");
}

TEST_F(ProfilePageTest, RenameEndStoresTheTextOrRefusesEmptyAndBlockedNames) {
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  // Starting a rename puts item 0 into editing.
  rig.profiles->RenameProfile();
  EXPECT_EQ(rig.ui.renaming, 0);
  struct Case {
    std::wstring typed;
    std::wstring shown;
    std::string stored;
  };
  // The empty name and the third name are refused: the item falls back to the last stored name,
  // the row is unchanged and one invalid-name box appears.
  const Case cases[] = {
      {L"Games", L"Games", "Games"},
      {L"", L"Games", "Games"},
      {L"my shit", L"Games", "Games"},
  };
  for (const Case& c : cases) {
    rig.ui.boxes.clear();
    rig.ui.SetProfileText(0, c.typed);
    rig.profiles->OnRenameEnd(0);
    EXPECT_EQ(rig.ui.ProfileTextAt(0), c.shown);
    EXPECT_EQ(Sql("SELECT name FROM t_profile_data WHERE profile = 1"), c.stored + "\n");
    const bool refused = c.typed != c.shown;
    EXPECT_EQ(rig.ui.boxes.size(), refused ? 1u : 0u);
    if (refused) {
      EXPECT_EQ(rig.ui.boxes[0], std::make_pair(int{kTextRename}, int{kTextInvalidName}));
    }
  }
}

// The active row survives closing and reopening: clicking index 2 leaves profile 3 active, and a
// new profile leaves profile 4 active.
TEST_F(ProfilePageTest, ANewStartShowsTheProfileLastClickedOrCreated) {
  {
    ProfileRig rig(data.db);
    rig.profiles->LoadProfileList();
    rig.Click(2);
  }
  // The database is closed before the external client reads its file, then reopened as a new
  // start.
  data.db.Close();
  EXPECT_EQ(ActiveRows(), "3\n");
  data.Open(L"K1");
  {
    ProfileRig rig(data.db);
    rig.profiles->LoadProfileList();
    EXPECT_EQ(rig.profiles->CurrentProfile(), 3);
    EXPECT_EQ(rig.ui.selection, 2);
    rig.profiles->NewProfile();
  }
  data.db.Close();
  EXPECT_EQ(ActiveRows(), "4\n");
  data.Open(L"K1");
  ProfileRig rig(data.db);
  rig.profiles->LoadProfileList();
  EXPECT_EQ(rig.profiles->CurrentProfile(), 4);
}

// A deletion puts the new current profile's keys into the filter at once, and job 6 puts
// them into the keyboard.
TEST_F(ProfilePageTest, ADeletionGivesTheFilterAndTheKeyboardTheNewCurrentProfilesKeys) {
  std::shared_ptr<SimulatedVirtualDevice> device = SimulatedVirtualDevice::Create();
  VHidev vhid{device};
  SimulatedFilter filter;
  FilterMonitor monitor{[&] { return filter.Connect(); }};
  RecordingSleeper sleeper;
  DatabaseKeySource source{data.db};
  PcKeyHandler handler{vhid, monitor, sleeper, source, [](int) {}};
  ASSERT_TRUE(vhid.EnsureVirtualDevice());
  ASSERT_TRUE(handler.OpenFilter());

  ProfileRig rig(data.db);
  // Each apply of the page runs the handler's ApplyKeyAssignments, so the simulated filter
  // receives the current profile's keys.
  rig.onApply = [&] { handler.ApplyKeyAssignments(); };
  rig.profiles->LoadProfileList();
  Assign(1, 0x29);  // Esc of profile 1 -> 0x04
  Assign(2, 0x3A);  // F1 of profile 2
  rig.Click(1);
  // The filter's table holds the keys the current profile remaps; after clicking profile 2 that is
  // F1 (0x3A).
  EXPECT_TRUE(WaitUntil(2000, [&] { return filter.WaitOpen() && filter.Table() == std::set<int>{0x3A}; }));
  rig.profiles->DeleteProfile();
  // Deleting profile 2 makes profile 1 current, so the table changes to Esc (0x29) without waiting
  // for the queued job.
  EXPECT_TRUE(WaitUntil(2000, [&] { return filter.WaitOpen() && filter.Table() == std::set<int>{0x29}; }));

  ASSERT_EQ(rig.jobs, std::vector<int>{ProfilePage::kJobWriteKeys});
  // Performs what job 6 does: reads the current profile's upload from the database and sends it to
  // a simulated keyboard, whose map then shows Esc remapped and F1 cleared.
  SimulatedProtocolBench bench(101, 0, 0x0A01, L"Keymora");
  KeyUploadData upload;
  ASSERT_TRUE(ReadKeyAssignmentUpload(data.db, rig.keys, upload));
  bench.protocol.UploadKeys(101, upload, {{0x29, 0}, {0x3A, 1}});
  const SimKeyboardState state = bench.keyboard->State();
  EXPECT_EQ(state.keyMap[0], 0x04);  // Esc: remapped
  EXPECT_EQ(state.keyMap[2], 0x00);  // F1: its default again
  handler.Shutdown();
}

}  // namespace
