// Recording fakes of the key and macro pages' screens, and a device database in a temporary
// data folder with one active profile, for the key and macro tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/keys/ICustomKeyDlgUi.h"
#include "app/keys/IKeyPageUi.h"
#include "app/keys/IMacroPageUi.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "tests/support/TempDir.h"

// The texts the tests see: a few real words, "text <id>" for the rest.
inline std::wstring TestText(int id) {
  // Built once; any id not listed falls back to "text <id>", so tests can still tell the texts
  // apart.
  static const std::map<int, std::wstring> texts = {
      {32, L"Paste"}, {202, L"Disable"}, {205, L"Key"}, {206, L"Macro function"}, {209, L"Shortcut"},
      {331, L"Macro"}, {701, L"Select all"}, {715, L"Close window"}};
  const auto it = texts.find(id);
  // E.g. 205 gives L"Key" and 7 gives L"text 7".
  return it != texts.end() ? it->second : L"text " + std::to_wstring(id);
}

// A real database file with one profile, made active.
class KeysDatabase {
 public:
  // The variable is set before DataFolder() is first called here, so the db folder, the path and
  // the opened database all lie inside m_dir; the db folder must exist before OpenForDevice.
  KeysDatabase() {
    setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1);
    EXPECT_TRUE(CreateFolderWithParents(DataFolder() + L"db"));
    // Kept for tests that open the file directly, as MacroCrashTest's Inspect does.
    path = DeviceDatabase::DatabasePath(DataFolder(), L"K1");
    EXPECT_TRUE(db.OpenForDevice(DataFolder(), L"K1"));
    // Made active so that key and macro operations have a current profile.
    profile = AddProfile(L"P1");
    db.SetActiveProfile(profile);
  }
  // The database is a process-wide instance, so it is closed to let the next fixture reopen it on
  // its own folder.
  ~KeysDatabase() { db.Close(); }

  int AddProfile(const std::wstring& name) {
    ProfileData p;
    p.name = name;
    return db.AddProfile(p);
  }
  // A macro with `events` alternating down/up events of virtual key `vk`, 5 ms apart.
  int AddMacro(const std::wstring& name, int events, int vk = 0x41) {
    const int id = db.CreateMacro(name);
    std::vector<MacroRecord> records;
    for (int i = 0; i < events; ++i) {
      MacroRecord r;
      // Even indices get type 2 and odd ones type 3, with record_index equal to position; e.g.
      // events = 3 gives 2, 3, 2 at indices 0, 1, 2.
      r.type = i % 2 ? 3 : 2;
      r.value = vk;
      r.delay_time = 5;
      r.record_index = i;
      r.desc = L"A";
      records.push_back(r);
    }
    // The macro's whole event list becomes `records`.
    EXPECT_TRUE(db.ReplaceMacroRecords(id, records));
    return id;
  }
  std::vector<KeyMacroData> Keys(int profileId) {
    std::vector<KeyMacroData> keys;
    db.GetKeyMacros(profileId, 0, keys);
    return keys;
  }

  // Declared first, so the folder exists before the constructor body runs and is removed only
  // after the destructor has closed the database.
  TempDir m_dir;
  std::string path;
  // A reference to the shared instance, not a database of this fixture.
  DeviceDatabase& db = DeviceDatabase::Instance();
  int profile = 0;
};

// Records each call in public fields for the tests to read; nothing is drawn.
class FakeKeyPageUi : public IKeyPageUi {
 public:
  void SetSelectItem(int index) override { selectItem = index; }
  void SetKeyCheck(int keyCode, CheckState state) override {
    if (state == CheckState::Checked) checks.insert(keyCode); else checks.erase(keyCode);
  }
  void SetTipKey(int keyCode, const std::wstring& title, const std::wstring& desc) override {
    // A tip with empty title and description counts as removing the key's tip.
    if (title.empty() && desc.empty()) tips.erase(keyCode); else tips[keyCode] = {title, desc};
  }
  void ResetAllItemCheck() override { checks.clear(); }
  void ResetTipKey() override { tips.clear(); }
  void RedrawKeyboard() override { ++redraws; }
  void SetPickerCheck(int code, int value2, int value3) override { pickerCheck = {code, value2, value3}; }
  bool GetPickedItem(int& code, int& value2, int& value3, std::wstring& text) override {
    // Until a test sets `picked`, the picker reports that nothing was chosen.
    if (!picked) return false;
    std::tie(code, value2, value3, text) = *picked;
    return true;
  }
  int ShowMessageBox(int caption, int message) override {
    boxes.emplace_back(caption, message);
    // The answer is `boxAnswer`, 1 unless a test changes it.
    return boxAnswer;
  }
  void OpenMenuAtCursor(const PopupMenuSpec& menu) override { menus.push_back(menu); }
  int RunCustomKeyDialog(int keyCode, int profile, int mode) override {
    dialogs.push_back({keyCode, profile, mode});
    // Without `runDialog` the dialog's result is 0.
    return runDialog ? runDialog(keyCode, profile, mode) : 0;
  }
  void SelectCustomColourSlot(int index) override { colourSlot = index; }

  std::set<int> checks;
  std::map<int, std::pair<std::wstring, std::wstring>> tips;
  // -1s mean SetPickerCheck has not been called.
  std::tuple<int, int, int> pickerCheck{-1, -1, -1};
  std::optional<std::tuple<int, int, int, std::wstring>> picked;
  int selectItem = 0;
  int redraws = 0;
  std::vector<std::pair<int, int>> boxes;
  int boxAnswer = 1;
  std::vector<PopupMenuSpec> menus;
  std::vector<std::tuple<int, int, int>> dialogs;
  std::function<int(int, int, int)> runDialog;
  int colourSlot = -1;
};

class FakeCustomKeyDlgUi : public ICustomKeyDlgUi {
 public:
  void ClearChoices() override { choices.clear(); selected = -1; }
  void AddChoice(const std::wstring& text, int data) override { choices.emplace_back(text, data); }
  // An index past the end clears the selection, and a negative one stays negative, so
  // CurrentChoice then returns false.
  void SelectChoice(int index) override { selected = index < static_cast<int>(choices.size()) ? index : -1; }
  bool CurrentChoice(int& data, std::wstring& text) override {
    if (selected < 0) return false;
    // Pairs are stored as (text, data), hence the unpacking order.
    std::tie(text, data) = choices[selected];
    return true;
  }
  int ShowMessageBox(int caption, int message) override {
    boxes.emplace_back(caption, message);
    return 1;
  }
  void EndWithOk() override { ended = true; }

  std::vector<std::pair<std::wstring, int>> choices;
  int selected = -1;
  std::vector<std::pair<int, int>> boxes;
  bool ended = false;
};

// The macro page's controls as plain state: the lists, texts, checks (radio groups uncheck
// their other buttons), combo selections, enabled and shown flags.
class FakeMacroPageUi : public IMacroPageUi {
 public:
  void ClearMacroList() override { macros.clear(); macroSel = -1; }
  void AddMacroItem(const std::wstring& text, int macroId) override { macros.emplace_back(text, macroId); }
  int MacroCount() override { return static_cast<int>(macros.size()); }
  int MacroSelection() override { return macroSel; }
  // Out-of-range indices, including -1, leave no selection.
  void SelectMacro(int index) override { macroSel = index >= 0 && index < MacroCount() ? index : -1; }
  // at() throws on a bad index, so the test fails instead of reading past the list.
  int MacroIdAt(int index) override { return macros.at(index).second; }
  std::wstring MacroTextAt(int index) override { return macros.at(index).first; }
  void SetMacroText(int index, const std::wstring& text) override { macros.at(index).first = text; }
  void RemoveMacroItem(int index) override {
    macros.erase(macros.begin() + index);
    // An in-range selection is kept as an index, so removing an item before it shifts which macro
    // it names; e.g. selection 1, remove 0, and 1 is the old third item.
    if (macroSel >= MacroCount()) macroSel = -1;
  }
  void StartMacroRename(int index) override { renaming = index; }

  void ClearEvents() override { events.clear(); eventSel = -1; }
  void AddEvent(const RecordEntry& entry) override { events.push_back(entry); }
  // An index equal to the size appends.
  void InsertEvent(int index, const RecordEntry& entry) override { events.insert(events.begin() + index, entry); }
  std::vector<RecordEntry> Events() override { return events; }
  int EventSelection() override { return eventSel; }
  void SelectEvent(int index) override { eventSel = index >= 0 && index < static_cast<int>(events.size()) ? index : -1; }
  void SwapEvents(int a, int b) override {
    const int n = static_cast<int>(events.size());
    // Out-of-range swaps are silently ignored.
    if (a >= 0 && b >= 0 && a < n && b < n) std::swap(events[a], events[b]);
  }
  void DeleteEvent(int index) override { events.erase(events.begin() + index); }
  void SetEventDelay(int index, int delay) override { events.at(index).delay = delay; }
  // Returns false when there is no event to update.
  bool UpdateLastDelay(int delay) override {
    if (events.empty()) return false;
    events.back().delay = delay;
    return true;
  }
  void RedrawEvents() override {}

  // operator[] inserts an empty text, so a control never set reads as "".
  std::wstring ControlText(int id) override { return texts[id]; }
  void SetControlText(int id, const std::wstring& text) override { texts[id] = text; }
  bool IsChecked(int id) override { return checked.count(id) > 0; }
  void SetChecked(int id, CheckState state) override {
    const bool on = state == CheckState::Checked;
    // Checking a member of either hard-coded group first unchecks the whole group; unchecking
    // touches only `id`, and ids outside both groups behave as plain check boxes.
    for (const std::set<int>& group : {std::set<int>{216, 217, 218}, std::set<int>{201, 202, 203}})
      if (on && group.count(id))
        for (int other : group) checked.erase(other);
    if (on) checked.insert(id); else checked.erase(id);
  }
  // An unset combo reads as item 0.
  int ComboSelection(int id) override { return combos[id]; }
  void SelectComboItem(int id, int index) override { combos[id] = index; }
  // Reading an unset id through [] later gives false.
  void EnableControl(int id, ControlState state) override { enabled[id] = state == ControlState::Enabled; }
  void ShowControl(int id, Visibility visibility) override { shown[id] = visibility == Visibility::Shown; }
  void EnablePageControls(ControlState state) override { pageEnabled = state == ControlState::Enabled; }
  void EnableMinimizeButton(ControlState state) override { minimizeEnabled = state == ControlState::Enabled; }
  int ShowMessageBox(int caption, int message) override {
    boxes.emplace_back(caption, message);
    return 1;
  }
  void OpenMenuAtCursor(const PopupMenuSpec& menu) override { menus.push_back(menu); }

  std::vector<std::pair<std::wstring, int>> macros;
  int macroSel = -1;
  int renaming = -1;
  std::vector<RecordEntry> events;
  int eventSel = -1;
  std::map<int, std::wstring> texts;
  std::set<int> checked;
  std::map<int, int> combos;
  std::map<int, bool> enabled;
  std::map<int, bool> shown;
  bool pageEnabled = false;
  // Starts enabled while the page starts disabled, so recording tests see both flags change.
  bool minimizeEnabled = true;
  std::vector<std::pair<int, int>> boxes;
  std::vector<PopupMenuSpec> menus;
};
