// Recording fakes and a rig for the profile and file tests: the profile list as plain state,
// profile-change listeners that record, scripted file dialogs, and the profile, macro and
// file operations wired over a real database in a temporary data folder that starts empty.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/keys/IFileDialogs.h"
#include "app/keys/IProfilePageUi.h"
#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroPage.h"
#include "app/keys/ProfileFiles.h"
#include "app/keys/ProfilePage.h"
#include "app/lighting/IProfileChangeListener.h"
#include "app/shell/BlockedWords.h"
#include "tests/app/keys/KeysTestFakes.h"

// Keeps the profile list as (text, id) pairs with a selection index where -1 means none; it
// records message boxes and answers each with `boxAnswer`.
class FakeProfilePageUi : public IProfilePageUi {
 public:
  // The selection is cleared with the list, so it can never index an item that is gone.
  void ClearProfileList() override { items.clear(); selection = -1; }
  void AddProfileItem(const std::wstring& text, int profile) override { items.emplace_back(text, profile); }
  int ProfileCount() override { return static_cast<int>(items.size()); }
  int ProfileSelection() override { return selection; }
  // An out-of-range index, such as 5 with three items or -2, sets the selection to -1 rather than
  // keeping the old one.
  void SelectProfileItem(int index) override { selection = index >= 0 && index < ProfileCount() ? index : -1; }
  // `at()` throws std::out_of_range for a bad index, so a test that reads a missing item fails
  // instead of reading garbage.
  int ProfileIdAt(int index) override { return items.at(index).second; }
  std::wstring ProfileTextAt(int index) override { return items.at(index).first; }
  void SetProfileText(int index, const std::wstring& text) override { items.at(index).first = text; }
  // Later items shift down and the selection index is not moved. With three items, selection 1 and
  // item 0 removed, the selection stays 1 and now names the former item 2.
  void RemoveProfileItem(int index) override {
    items.erase(items.begin() + index);
    if (selection >= ProfileCount()) selection = -1;
  }
  void StartProfileRename(int index) override { renaming = index; }
  void EnableKeyboardView(ControlState state) override { viewEnabled = state == ControlState::Enabled; }
  // Each call appends its (caption, message) ids in order and returns `boxAnswer`, which defaults
  // to confirmed.
  int ShowMessageBox(int caption, int message) override {
    boxes.emplace_back(caption, message);
    return boxAnswer;
  }
  void ShowWaitDialog() override { ++waits; }

  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const auto& item : items) texts.push_back(item.first);
    return texts;
  }
  // Gives 0 when nothing is selected, so a test can compare ids without checking the selection
  // first.
  int SelectedId() { return selection < 0 ? 0 : ProfileIdAt(selection); }

  std::vector<std::pair<std::wstring, int>> items;
  int selection = -1;
  int renaming = -1;
  bool viewEnabled = false;
  std::vector<std::pair<int, int>> boxes;
  int boxAnswer = kMessageBoxConfirmed;
  int waits = 0;
};

class RecordingProfileListener : public IProfileChangeListener {
 public:
  void OnProfileChanged(int profile) override { profiles.push_back(profile); }
  std::vector<int> profiles;
};

// Answers each dialog with the next scripted path; nothing scripted is a cancel.
class ScriptedFileDialogs : public IFileDialogs {
 public:
  std::optional<std::string> OpenFile(const std::wstring& filter, const std::wstring& pattern) override {
    return Answer(L"open", filter, pattern);
  }
  std::optional<std::string> SaveFile(const std::wstring& filter, const std::wstring& pattern) override {
    return Answer(L"save", filter, pattern);
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<std::wstring> asked;  // "open Custom Key (*.xml) *.xml"

 private:
  // Every request is logged in `asked` before it is answered, cancels included. With answers
  // {"a.xml", nullopt}, the calls give "a.xml", then a cancel, and then cancels once the queue is
  // empty.
  std::optional<std::string> Answer(const std::wstring& kind, const std::wstring& filter, const std::wstring& pattern) {
    asked.push_back(kind + L" " + filter + L" " + pattern);
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A database file of model `model` in a temporary data folder, with no profile yet.
class ProfilesDatabase {
 public:
  explicit ProfilesDatabase(const std::wstring& model = L"K1") { Open(model); }
  ~ProfilesDatabase() { db.Close(); }
  void Open(const std::wstring& model) {
    // The third argument 1 overwrites any inherited value. This runs before any `DataFolder()`
    // call below, so the database folder follows the temporary directory.
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    EXPECT_TRUE(CreateFolderWithParents(DataFolder() + L"db"));
    path = DeviceDatabase::DatabasePath(DataFolder(), model);
    EXPECT_TRUE(db.OpenForDevice(DataFolder(), model));
  }

  TempDir dir;
  std::string path;
  // Refers to the process-wide instance. The destructor body closes it before the `dir` member is
  // destroyed, so each rig's database is shut before its folder goes away.
  DeviceDatabase& db = DeviceDatabase::Instance();
};

// The pages of one main window over the database, with every screen faked.
struct ProfileRig {
  // Builds the pages in dependency order: profiles, then macros, then files, which takes raw
  // pointers to both.
  explicit ProfileRig(DeviceDatabase& database, int language = 1033) : db(database) {
    ProfilePage::Services p;
    p.db = &db;
    p.ui = &ui;
    p.keys = &keys;
    p.texts = TestText;
    p.languageId = language;
    // Counts first, then runs the optional `onApply` hook, so the hook sees the updated count.
    p.apply = [this] {
      ++applies;
      if (onApply) onApply();
    };
    // Jobs are only recorded, never run, so tests inspect which job ids were queued.
    p.queueJob = [this](int job) { jobs.push_back(job); };
    p.blocked = ContainsBlockedWord;
    profiles = std::make_unique<ProfilePage>(p);
    profiles->AddProfileChangeListener(&listener);

    MacroPage::Services m;
    m.db = &db;
    m.ui = &macroUi;
    m.keys = &keys;
    m.texts = TestText;
    m.languageId = language;
    m.apply = [this] { ++applies; };
    // A fixed clock of 1000 keeps macro timestamps the same from run to run.
    m.now = [] { return uint64_t{1000}; };
    m.blocked = ContainsBlockedWord;
    macros = std::make_unique<MacroPage>(m);

    ProfileFiles::Services f;
    f.db = &db;
    f.dialogs = &dialogs;
    f.profiles = profiles.get();
    f.profileUi = &ui;
    f.macros = macros.get();
    f.macroUi = &macroUi;
    f.texts = TestText;
    f.systemMessageBox = [this](const std::wstring& text, const std::wstring& caption) {
      systemBoxes.emplace_back(text, caption);
    };
    files = std::make_unique<ProfileFiles>(f);
  }

  // Clicks item `index` of the profile list.
  void Click(int index) {
    // Mirrors a user click. An out-of-range index leaves no selection before `SelectProfile` runs.
    ui.SelectProfileItem(index);
    profiles->SelectProfile();
  }

  DeviceDatabase& db;
  FakeProfilePageUi ui;
  FakeKeyPageUi keyUi;
  // Initialized in declaration order, after `db` and `keyUi`, which it reads. Moving it above them
  // would bind it to uninitialized members.
  KeyAssignments keys{db, keyUi, TestText, {}};
  FakeMacroPageUi macroUi;
  ScriptedFileDialogs dialogs;
  RecordingProfileListener listener;
  int applies = 0;
  std::function<void()> onApply;  // runs after each count of `applies`
  std::vector<int> jobs;
  std::vector<std::pair<std::wstring, std::wstring>> systemBoxes;
  // Declared after the fakes they point to, so the pages are destroyed first. `files` is last and
  // goes before `profiles` and `macros`, which it uses.
  std::unique_ptr<ProfilePage> profiles;
  std::unique_ptr<MacroPage> macros;
  std::unique_ptr<ProfileFiles> files;
};
