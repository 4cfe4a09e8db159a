// ctest-label: keys
// The macro page over a real database with the screen faked: names of new macros and
// copies, deleting macros with the keys that played them, the play count, the event list's
// moves and deletes, renaming, the key field and the insert-event panel. After every
// operation the event list equals the stored events.
#include <gtest/gtest.h>

#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroNames.h"
#include "app/keys/MacroPage.h"
#include "app/shell/BlockedWords.h"
#include "tests/app/keys/KeysTestFakes.h"

namespace {

class MacroPageTest : public ::testing::Test {
 protected:
  MacroPageTest() {
    // The current profile is set before the page is built on these services.
    keys.SetCurrentProfile(data.profile);
    MacroPage::Services s;
    s.db = &data.db;
    s.ui = &ui;
    s.keys = &keys;
    s.texts = TestText;
    s.languageId = 1033;
    // Counts calls, so a test can tell that a change was passed on for applying.
    s.apply = [this] { ++applies; };
    s.now = [] { return uint64_t{1000}; };
    // The word check the rename test relies on to refuse a name.
    s.blocked = ContainsBlockedWord;
    page = std::make_unique<MacroPage>(s);
  }

  // The selected macro's stored events as the list shows them.
  std::vector<RecordEntry> StoredEvents() {
    // Reads the macro selected in the fake, checks record_index equals position (0..n-1, no gaps),
    // and maps each record to an entry with the same fields as the list, so lists compare directly
    // with the database.
    std::vector<MacroRecord> records;
    data.db.GetMacroRecords(ui.MacroIdAt(ui.macroSel), records);
    std::vector<RecordEntry> entries;
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].record_index, static_cast<int>(i));
      entries.push_back({records[i].desc, records[i].type, records[i].value, records[i].delay_time});
    }
    return entries;
  }
  std::vector<std::wstring> Names() {
    std::vector<std::wstring> names;
    for (const auto& item : ui.macros) names.push_back(item.first);
    return names;
  }
  // Four events: A down, A up, B down, B up.
  int AddAbMacro(const std::wstring& name) {
    const int id = data.db.CreateMacro(name);
    // The first two fields are left 0; then type, index, value, delay and text, with distinct
    // delays 11–14 so a moved or lost event shows.
    data.db.ReplaceMacroRecords(id, {{0, 0, 2, 0, 0x41, 11, L"A"}, {0, 0, 3, 1, 0x41, 12, L"A"},
                                     {0, 0, 2, 2, 0x42, 13, L"B"}, {0, 0, 3, 3, 0x42, 14, L"B"}});
    return id;
  }

  KeysDatabase data;
  FakeKeyPageUi keyUi;
  KeyAssignments keys{data.db, keyUi, TestText, {}};
  FakeMacroPageUi ui;
  int applies = 0;
  std::unique_ptr<MacroPage> page;
};

TEST(MacroNamesTest, UniqueNameTakesTheFirstFreeNumberUpTo1000) {
  std::vector<std::wstring> thousand;
  for (int n = 1; n <= 1000; ++n) thousand.push_back(L"M " + std::to_wstring(n));
  struct Case {
    std::vector<std::wstring> shown;
    std::wstring name;
  } cases[] = {{{}, L"M 1"}, {{L"M 1", L"M 2"}, L"M 3"}, {{L"M 1", L"M 3"}, L"M 2"}, {thousand, L"M 1000"}};
  for (const Case& c : cases) EXPECT_EQ(UniqueMacroName(L"M", c.shown), c.name);
}

TEST_F(MacroPageTest, NewMacrosAndCopiesAreNumberedOn) {
  page->LoadMacroList();
  // With no macros the page controls stay disabled.
  EXPECT_FALSE(ui.pageEnabled);
  page->NewMacro();
  page->NewMacro();
  page->NewMacro();
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 2", L"Macro 3"}));
  // The newest macro is the selected one.
  EXPECT_EQ(ui.macroSel, 2);
  EXPECT_TRUE(ui.pageEnabled);

  const int source = AddAbMacro(L"Rec");
  // "Rec" was written straight to the database, so a reload is needed before it shows, at index 3.
  page->LoadMacroList();
  ui.SelectMacro(3);
  page->OnMacroSelectionChanged();
  page->OnMacroListRightClick();
  EXPECT_TRUE(ui.menus.empty());  // nothing to paste yet
  page->CopyMacro();
  page->OnMacroListRightClick();
  ASSERT_EQ(ui.menus.size(), 1u);
  EXPECT_EQ(std::tie(ui.menus[0].message, ui.menus[0].entries.at(0).command, ui.menus[0].entries.at(0).text),
            std::make_tuple(1827, 610, std::wstring(L"Paste")));
  // After CopyMacro and this paste the list holds two numbered copies of "Rec".
  page->OnMacroMenuCommand(MacroPage::kMenuPaste);
  EXPECT_EQ(Names(), (std::vector<std::wstring>{L"Macro 1", L"Macro 2", L"Macro 3", L"Rec", L"Rec - 1", L"Rec - 2"}));
  EXPECT_EQ(ui.macroSel, 3);  // copies are appended unselected
  std::vector<MacroRecord> original, copy;
  data.db.GetMacroRecords(source, original);
  // Each copy must match the source record by record, record_index included.
  for (int index : {4, 5}) {
    data.db.GetMacroRecords(ui.MacroIdAt(index), copy);
    ASSERT_EQ(copy.size(), original.size());
    for (size_t i = 0; i < copy.size(); ++i)
      EXPECT_EQ(std::tie(copy[i].type, copy[i].value, copy[i].delay_time, copy[i].desc, copy[i].record_index),
                std::tie(original[i].type, original[i].value, original[i].delay_time, original[i].desc,
                         original[i].record_index));
  }
  // Showing another macro forgets the copy source.
  ui.SelectMacro(0);
  page->OnMacroSelectionChanged();
  EXPECT_FALSE(page->HasCopySource());
  EXPECT_EQ(ui.events, StoredEvents());
}

TEST_F(MacroPageTest, DeletingTheFirstMacroLeavesNoSelectionAndTheControlsEnabled) {
  AddAbMacro(L"First");
  AddAbMacro(L"Second");
  page->LoadMacroList();
  EXPECT_EQ(ui.events, StoredEvents());
  // After loading, the first macro is selected with its events shown, so this deletes "First".
  page->DeleteMacro();
  EXPECT_EQ(Names(), std::vector<std::wstring>{L"Second"});
  EXPECT_EQ(ui.macroSel, -1);
  EXPECT_TRUE(ui.events.empty());
  EXPECT_TRUE(ui.pageEnabled);
  // The last one goes too: nothing is left to edit.
  ui.SelectMacro(0);
  page->OnMacroSelectionChanged();
  page->DeleteMacro();
  EXPECT_TRUE(ui.macros.empty());
  EXPECT_FALSE(ui.pageEnabled);
}

TEST_F(MacroPageTest, DeletingAMacroRestoresTheKeysThatPlayedItInEveryProfile) {
  // The same key in two profiles plays the macro: macro_type 3 with the macro's id as the value.
  const int other = data.AddProfile(L"P2");
  const int macroId = AddAbMacro(L"Used");
  for (int profile : {data.profile, other}) {
    KeyMacroData key;
    key.profile = profile;
    key.key_code = 0x29;
    key.macro_type = 3;
    key.macro_value = macroId;
    key.macro_desc = L"Used";
    data.db.SaveKeyMacro(key);
  }
  keys.ShowProfileKeys(data.profile);
  // Only the shown profile's key is checked.
  EXPECT_EQ(keyUi.checks, std::set<int>{0x29});
  page->LoadMacroList();
  const int appliesBefore = applies;
  // Deletes the selected "Used"; the keys of both profiles must go, along with their check and
  // tip, and the change must be applied.
  page->DeleteMacro();
  EXPECT_TRUE(data.Keys(data.profile).empty());
  EXPECT_TRUE(data.Keys(other).empty());
  EXPECT_TRUE(keyUi.checks.empty());
  EXPECT_TRUE(keyUi.tips.empty());
  EXPECT_GT(applies, appliesBefore);
}

TEST_F(MacroPageTest, PlayCountIsCorrectedInPlace) {
  AddAbMacro(L"M");
  page->LoadMacroList();
  struct Case {
    std::wstring typed;
    int stored;
    std::wstring shown;
  } cases[] = {{L"0", 1, L"1"}, {L"abc", 1, L"1"}, {L"150", 99, L"99"}, {L"42", 42, L"42"}};
  for (const Case& c : cases) {
    ui.SetControlText(MacroPage::kPlayCount, c.typed);
    page->SaveMacroSettings();
    MacroData macro;
    ASSERT_TRUE(data.db.GetMacro(ui.MacroIdAt(0), macro));
    EXPECT_EQ(macro.play_times, c.stored) << c.typed;
    EXPECT_EQ(ui.texts[MacroPage::kPlayCount], c.shown);
  }
  // The fixed delay is stored with its type, and shown again with it.
  ui.SetChecked(MacroPage::kDelayFixed, CheckState::Checked);
  // The radio is checked in the fake first, as a click would leave it, then the page is told.
  page->OnDelayTypeClicked(MacroPage::kDelayFixed);
  EXPECT_TRUE(ui.enabled[MacroPage::kFixedDelay]);
  ui.SetControlText(MacroPage::kFixedDelay, L"25");
  page->SaveMacroSettings();
  // Showing again reads from the database, so this proves the type and value were stored.
  page->ShowMacro(ui.MacroIdAt(0));
  EXPECT_TRUE(ui.IsChecked(MacroPage::kDelayFixed));
  EXPECT_EQ(ui.texts[MacroPage::kFixedDelay], L"25");
  // None checked stores delay type 1 with 10 ms.
  ui.checked.clear();
  page->SaveMacroSettings();
  MacroData macro;
  data.db.GetMacro(ui.MacroIdAt(0), macro);
  EXPECT_EQ(std::tie(macro.delay_type, macro.delay_time), std::make_tuple(1, 10));
}

TEST_F(MacroPageTest, EventMovesAndDeletesAreSavedAtOnce) {
  AddAbMacro(L"M");
  page->LoadMacroList();
  const std::vector<RecordEntry> start = ui.events;
  struct Step {
    const char* what;
    int select;
    // A member pointer, so one loop can run each operation.
    void (MacroPage::*operation)();
    std::vector<int> order;  // positions of `start` afterwards
    int selected;
  } steps[] = {
      {"first up", 0, &MacroPage::MoveEventUp, {0, 1, 2, 3}, 0},
      {"last down", 3, &MacroPage::MoveEventDown, {0, 1, 2, 3}, 3},
      {"second down", 1, &MacroPage::MoveEventDown, {0, 2, 1, 3}, 2},
      {"third up", 2, &MacroPage::MoveEventUp, {0, 1, 2, 3}, 1},
      {"delete second", 1, &MacroPage::DeleteEvent, {0, 2, 3}, 1},
      {"delete last", 2, &MacroPage::DeleteEvent, {0, 2}, -1},
  };
  // Steps run in sequence on the same list, while `order` always indexes the original `start`;
  // e.g. after "second down" the list is 0, 2, 1, 3 and "third up" restores it.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ui.SelectEvent(s.select);
    (page.get()->*s.operation)();
    std::vector<RecordEntry> expected;
    for (int i : s.order) expected.push_back(start[i]);
    EXPECT_EQ(ui.events, expected);
    EXPECT_EQ(ui.eventSel, s.selected);
    EXPECT_EQ(ui.events, StoredEvents());
  }
  // An in-place delay edit is saved when an event is selected.
  ui.events[0].delay = 777;
  ui.SelectEvent(0);
  page->OnEventDelayEdited();
  EXPECT_EQ(ui.events, StoredEvents());
}

TEST_F(MacroPageTest, RenameRefusalsPutTheStoredNameBack) {
  AddAbMacro(L"Old");
  page->LoadMacroList();
  // Starting a rename only opens editing on the selected row; refusals are decided at OnRenameEnd.
  page->RenameMacro();
  EXPECT_EQ(ui.renaming, 0);
  struct Case {
    std::wstring typed;
    std::vector<std::pair<int, int>> boxes;
    std::wstring stored;
  } cases[] = {{L"what a shit name", {{33, 621}}, L"Old"}, {L"", {{33, 330}}, L"Old"}, {L"New", {}, L"New"}};
  for (const Case& c : cases) {
    // Cleared so each case sees only its own boxes.
    ui.boxes.clear();
    ui.SetMacroText(0, c.typed);
    page->OnRenameEnd(0);
    EXPECT_EQ(ui.boxes, c.boxes);
    EXPECT_EQ(ui.MacroTextAt(0), c.stored);
    MacroData macro;
    data.db.GetMacro(ui.MacroIdAt(0), macro);
    EXPECT_EQ(macro.name, c.stored);
  }
}

TEST_F(MacroPageTest, TheKeyFieldNamesKeysAndTheButtonInsertsThem) {
  AddAbMacro(L"M");
  page->LoadMacroList();
  // Outside its editing the field takes no key.
  EXPECT_FALSE(page->OnFieldKey(0x43));
  ui.SetControlText(MacroPage::kInsertKeyField, L"typed");
  // Beginning the edit clears whatever was typed before.
  page->OnKeyFieldEditBegin();
  EXPECT_EQ(ui.texts[MacroPage::kInsertKeyField], L"");
  EXPECT_TRUE(page->OnFieldKey(0x10));  // Shift is stored as left Shift
  EXPECT_TRUE(page->OnFieldKey(0x43));
  page->OnKeyFieldEditEnd();
  EXPECT_FALSE(page->OnFieldKey(0x44));
  // The last key taken while editing is kept, and keys after the edit ends are refused.
  EXPECT_EQ(page->CapturedKey(), 0x43);
  // Whatever name the page wrote is used as the text of the expected events.
  const std::wstring name = ui.texts[MacroPage::kInsertKeyField];
  EXPECT_FALSE(name.empty());

  // Item 1 of the position box: after the selected event; item 0: before it; none: at the end.
  const std::vector<RecordEntry> start = ui.events;
  // An insert adds a press and a release of the captured key, each with 10 ms.
  const RecordEntry down{name, 2, 0x43, 10}, up{name, 3, 0x43, 10};
  ui.SelectComboItem(MacroPage::kInsertPosition, 1);
  ui.SelectEvent(1);
  // Position 1 after event 1 puts the pair at indices 2 and 3.
  page->OnInsertButton();
  EXPECT_EQ(ui.events, (std::vector<RecordEntry>{start[0], start[1], down, up, start[2], start[3]}));
  EXPECT_EQ(ui.events, StoredEvents());
  ui.SelectComboItem(MacroPage::kInsertPosition, 0);
  ui.SelectEvent(0);
  page->OnInsertButton();
  EXPECT_EQ(ui.events.at(0), down);
  // With no selected event the pair is appended whatever the position box says; three inserts take
  // 4 events to 10.
  ui.SelectEvent(-1);
  page->OnInsertButton();
  EXPECT_EQ(ui.events.back(), up);
  EXPECT_EQ(ui.events.size(), 10u);

  // The delay kind sets the selected event's delay; the mouse kind inserts nothing.
  page->OnInsertKindClicked(MacroPage::kInsertDelayRadio);
  ui.SetChecked(MacroPage::kInsertDelayRadio, CheckState::Checked);
  EXPECT_TRUE(ui.shown[MacroPage::kInsertDelayField]);
  EXPECT_FALSE(ui.shown[MacroPage::kInsertKeyField]);
  ui.SetControlText(MacroPage::kInsertDelayField, L"250");
  ui.SelectEvent(2);
  // The delay kind rewrites the selected event's delay instead of inserting, so the size stays 10.
  page->OnInsertButton();
  EXPECT_EQ(ui.events.at(2).delay, 250);
  ui.SetChecked(MacroPage::kInsertMouseRadio, CheckState::Checked);
  // With the mouse kind checked, the button inserts nothing.
  page->OnInsertButton();
  EXPECT_EQ(ui.events.size(), 10u);
  EXPECT_EQ(ui.events, StoredEvents());
}

}  // namespace
