// ctest-label: keys
// Key assignments over a real database with the simulated filter behind the key handler and
// the screen faked: the key menu's disable and restore, the refusals, the picker, the custom
// key dialog's macro and shortcut choices, and restoring a profile's keys by the box's answer.
#include <gtest/gtest.h>

#include "app/comm/DatabaseKeySource.h"
#include "app/comm/FilterMonitor.h"
#include "app/comm/PcKeyHandler.h"
#include "app/comm/VHidev.h"
#include "app/comm/sim/SimulatedFilter.h"
#include "app/comm/sim/SimulatedVirtualDevice.h"
#include "app/keys/CustomKeyLogic.h"
#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroNames.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/app/keys/KeysTestFakes.h"
#include "tests/support/ChildProcess.h"

namespace {

// Key codes as the keyboard view reports them and the database stores them. A has no assignment
// unless a test gives it one.
constexpr int kKeyA = 0x04;
constexpr int kKeyEsc = 0x29;

// Connects the real database and key assignments to the key handler, with a simulated filter and
// virtual device behind it. Members are built in declaration order, so each sits below the ones it
// takes: m_vhid after m_device, m_handler after the monitor, sleeper and source, and keys last.
class KeyAssignmentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both must succeed before any test body runs; a failed ASSERT here ends the test without
    // running the body.
    ASSERT_TRUE(m_vhid.EnsureVirtualDevice());
    ASSERT_TRUE(m_handler.OpenFilter());
    // Assignments the tests make go to this profile, which data.Keys(data.profile) reads back.
    keys.SetCurrentProfile(data.profile);
  }
  void TearDown() override { m_handler.Shutdown(); }

  // The filter's table once the monitor has reopened it after the last apply.
  std::set<int> FilterTable() {
    // Each apply makes the monitor reopen the filter, so the table is read only once the filter is
    // open again. A timeout is recorded as a failure, but the table is still returned.
    EXPECT_TRUE(WaitUntil(2000, [&] { return m_filter.WaitOpen(); }));
    return m_filter.Table();
  }

  // Runs the custom key dialog's logic as the dialog would: fill, choose `choice`, apply.
  int RunDialog(int keyCode, int profile, int mode, int choice, int languageId = 1033) {
    FakeCustomKeyDlgUi dialogUi;
    CustomKeyLogic logic(data.db, dialogUi, TestText, languageId, keyCode, profile, mode);
    logic.FillChoices();
    dialogUi.SelectChoice(choice);
    logic.Apply();
    // dialogUi is local, so a copy is kept for the test to inspect its choices and boxes.
    lastDialog = dialogUi;
    return dialogUi.ended ? 1 : 0;
  }

  KeysDatabase data;
  FakeKeyPageUi ui;
  FakeCustomKeyDlgUi lastDialog;
  std::shared_ptr<SimulatedVirtualDevice> m_device = SimulatedVirtualDevice::Create();
  VHidev m_vhid{m_device};
  SimulatedFilter m_filter;
  // The monitor reconnects through this function each time it reopens the filter.
  FilterMonitor m_monitor{[this] { return m_filter.Connect(); }};
  RecordingSleeper m_sleeper;
  DatabaseKeySource m_source{data.db};
  PcKeyHandler m_handler{m_vhid, m_monitor, m_sleeper, m_source, [](int) {}};
  // Every change KeyAssignments stores calls this, which pushes the profile's assignments to the
  // filter; FilterTable observes the result.
  KeyAssignments keys{data.db, ui, TestText, [this] { m_handler.ApplyKeyAssignments(); }};
};

TEST_F(KeyAssignmentsTest, DisableThenRestoreDefaultThroughTheKeyMenu) {
  // The right click selects Esc and opens the key menu that the commands below act on.
  keys.OnKeyboardViewNotify(KeyAssignments::kViewRightClick, kKeyEsc);
  ASSERT_EQ(ui.menus.size(), 1u);
  keys.OnKeyMenuCommand(KeyAssignments::kMenuDisable);

  const std::vector<KeyMacroData> rows = data.Keys(data.profile);
  ASSERT_EQ(rows.size(), 1u);
  // Disable stores type 1, value 1 and the description "Disable".
  EXPECT_EQ(std::tie(rows[0].key_code, rows[0].macro_type, rows[0].macro_value, rows[0].macro_desc),
            std::make_tuple(kKeyEsc, 1, 1, std::wstring(L"Disable")));
  EXPECT_EQ(ui.checks, std::set<int>{kKeyEsc});
  EXPECT_EQ(ui.tips[kKeyEsc], std::make_pair(std::wstring(L"Disable"), std::wstring()));
  EXPECT_EQ(FilterTable(), std::set<int>{kKeyEsc});

  keys.OnKeyMenuCommand(KeyAssignments::kMenuRestoreDefault);
  EXPECT_TRUE(data.Keys(data.profile).empty());
  EXPECT_TRUE(ui.checks.empty());
  EXPECT_TRUE(ui.tips.empty());
  // Restoring also resets the picker's check to all zeros.
  EXPECT_EQ(ui.pickerCheck, std::make_tuple(0, 0, 0));
  EXPECT_TRUE(FilterTable().empty());
}

TEST_F(KeyAssignmentsTest, RefusedKeysShowTheMessageAndChangeNothing) {
  enum class Via { Left, Right, Picker };
  // refused means the refusal box is expected and menu means the key menu is expected. Key 255 is
  // refused on a left click and on picking, yet its right click opens the menu. Key 175 is refused
  // only on a right click. Key 0 is accepted by a left click but stores nothing.
  struct Case {
    Via via;
    int key;
    bool refused;
    bool menu;
  } cases[] = {
      {Via::Left, 255, true, false},   {Via::Right, 175, true, false}, {Via::Picker, 255, true, false},
      {Via::Right, 255, false, true},  {Via::Left, 0, false, false},   {Via::Left, 175, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "via " << static_cast<int>(c.via) << " key " << c.key);
    // ui belongs to the fixture, so it is reset to clear the boxes, menus and selection left by
    // the previous case.
    ui = FakeKeyPageUi();
    // A picked item is set ready so that the picker path has something to assign.
    ui.picked = std::make_tuple(kKeyA, 0, 0, std::wstring(L"A"));
    if (c.via == Via::Picker) {
      keys.OnKeyboardViewNotify(KeyAssignments::kViewRightClick, c.key);
      // The right click's menu is dropped so that only the effect of picking is checked.
      ui.menus.clear();
      keys.OnFunctionPicked();
    } else {
      keys.OnKeyboardViewNotify(c.via == Via::Left ? KeyAssignments::kViewLeftClick : KeyAssignments::kViewRightClick,
                                c.key);
    }
    // A refusal shows exactly one box, with this pair.
    const std::vector<std::pair<int, int>> refusal{{366, 365}};
    EXPECT_EQ(ui.boxes, c.refused ? refusal : decltype(refusal)());
    if (c.refused && c.via != Via::Picker) {
      // A refused click leaves no item selected.
      EXPECT_EQ(ui.selectItem, -1);
    }
    // No case stores a row, whether refused or not.
    EXPECT_TRUE(data.Keys(data.profile).empty());
    ASSERT_EQ(ui.menus.size(), c.menu ? 1u : 0u);
    if (c.menu) {
      std::vector<std::pair<int, std::wstring>> entries;
      for (const PopupMenuEntry& e : ui.menus[0].entries) entries.emplace_back(e.command, e.text);
      // Disable comes last even though its command, 607, is lower than the macro and shortcut
      // commands.
      EXPECT_EQ(entries, (std::vector<std::pair<int, std::wstring>>{
                             {606, L"text 201"}, {608, L"Macro function"}, {609, L"Shortcut"}, {607, L"Disable"}}));
      EXPECT_EQ(std::tie(ui.menus[0].message, ui.menus[0].itemWidth, ui.menus[0].itemHeight),
                std::make_tuple(1825, 200, 30));
    }
  }
}

// Picking stores the picked tuple's code, second value, third value and text as value, value2,
// value3 and description. Codes 0x05 and 0xE9 become type 2 and code 600 becomes type 12. Each
// case overwrites Esc.
TEST_F(KeyAssignmentsTest, PickedItemsBecomeRemapsAndAClickShowsTheirCheck) {
  struct Case {
    int code;
    std::wstring text;
    int type;
  } cases[] = {{0x05, L"", 2}, {0xE9, L"Volume up", 2}, {600, L"Other", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    keys.OnKeyboardViewNotify(KeyAssignments::kViewLeftClick, kKeyEsc);
    ui.picked = std::make_tuple(c.code, 7, 8, c.text);
    keys.OnFunctionPicked();
    KeyMacroData row;
    ASSERT_TRUE(data.db.GetKeyMacro(data.profile, 0, kKeyEsc, row));
    EXPECT_EQ(std::tie(row.macro_type, row.macro_value, row.macro_value2, row.macro_value3, row.macro_desc),
              std::make_tuple(c.type, c.code, 7, 8, c.text));
    // An icon item has no text: the tip shows only its title.
    EXPECT_EQ(ui.tips[kKeyEsc], std::make_pair(std::wstring(L"Key"), c.text));
    // A sentinel, so the next click must overwrite the check.
    ui.pickerCheck = {-1, -1, -1};
    // A key with no row resets the picker check to zeros; clicking Esc again shows its stored
    // triple.
    keys.OnKeyboardViewNotify(KeyAssignments::kViewLeftClick, kKeyA);
    EXPECT_EQ(ui.pickerCheck, std::make_tuple(0, 0, 0));
    keys.OnKeyboardViewNotify(KeyAssignments::kViewLeftClick, kKeyEsc);
    EXPECT_EQ(ui.pickerCheck, std::make_tuple(c.code, 7, 8));
  }
  // Each case replaced Esc's row, so Esc is still the only key the filter takes.
  EXPECT_EQ(FilterTable(), std::set<int>{kKeyEsc});
}

TEST_F(KeyAssignmentsTest, MacroAndShortcutThroughTheDialog) {
  // A macro with no events comes first, so choice 1 in the macro dialog is "Macro 1".
  data.AddMacro(L"Empty", 0);
  const int macroId = data.AddMacro(L"Macro 1", 4);
  int choice = 1;
  // choice is captured by reference, so each dialog uses whatever value it holds when the menu
  // command runs.
  ui.runDialog = [&](int key, int profile, int mode) { return RunDialog(key, profile, mode, choice); };

  keys.OnKeyboardViewNotify(KeyAssignments::kViewRightClick, kKeyEsc);
  keys.OnKeyMenuCommand(KeyAssignments::kMenuMacro);
  // The macro dialog opens with mode 3 and the shortcut dialog with mode 7, matching the types
  // stored below.
  EXPECT_EQ(ui.dialogs.back(), std::make_tuple(kKeyEsc, data.profile, 3));
  keys.OnKeyboardViewNotify(KeyAssignments::kViewRightClick, kKeyA);
  choice = 2;
  keys.OnKeyMenuCommand(KeyAssignments::kMenuShortcut);
  EXPECT_EQ(ui.dialogs.back(), std::make_tuple(kKeyA, data.profile, 7));
  // lastDialog is now the shortcut dialog: 15 choices, each pairing a text with a value from 1 to
  // 15.
  EXPECT_EQ(lastDialog.choices.size(), 15u);
  EXPECT_EQ(lastDialog.choices.front(), std::make_pair(std::wstring(L"Select all"), 1));
  EXPECT_EQ(lastDialog.choices.back(), std::make_pair(std::wstring(L"Close window"), 15));

  KeyMacroData macroKey, shortcutKey;
  ASSERT_TRUE(data.db.GetKeyMacro(data.profile, 0, kKeyEsc, macroKey));
  ASSERT_TRUE(data.db.GetKeyMacro(data.profile, 0, kKeyA, shortcutKey));
  EXPECT_EQ(std::tie(macroKey.macro_type, macroKey.macro_value, macroKey.macro_desc),
            std::make_tuple(3, macroId, std::wstring(L"Macro 1")));
  // Choice 2 is the third shortcut, so the stored value is 3.
  EXPECT_EQ(std::tie(shortcutKey.macro_type, shortcutKey.macro_value, shortcutKey.macro_desc),
            std::make_tuple(7, 3, std::wstring(L"text 703")));
  EXPECT_EQ(ui.tips[kKeyEsc], std::make_pair(std::wstring(L"Macro function"), std::wstring(L"Macro 1")));
  EXPECT_EQ(ui.tips[kKeyA], std::make_pair(std::wstring(L"Shortcut"), std::wstring(L"text 703")));
  EXPECT_EQ(FilterTable(), (std::set<int>{kKeyA, kKeyEsc}));
}

// The fixture's database persists across both passes: first there is no macro at all, then one
// with no events, which is listed but still refused for choice 0.
TEST_F(KeyAssignmentsTest, AMacroWithoutEventsOrNoMacroIsRefusedAndTheDialogStays) {
  for (bool withMacro : {false, true}) {
    SCOPED_TRACE(withMacro);
    if (withMacro) data.AddMacro(L"Macro 1", 0);
    EXPECT_EQ(RunDialog(kKeyEsc, data.profile, 3, 0), 0);
    // Each refusal shows one box with this pair and leaves the dialog open.
    EXPECT_EQ(lastDialog.boxes, (std::vector<std::pair<int, int>>{{206, 293}}));
    EXPECT_EQ(lastDialog.choices.size(), withMacro ? 1u : 0u);
    EXPECT_TRUE(data.Keys(data.profile).empty());
  }
}

// A stored name that begins with either language's macro word has that word replaced by the
// current language's text 331. "Macros" shows that the word is replaced even without a space after
// it, while "My Macro", which does not begin with it, stays as it is.
TEST_F(KeyAssignmentsTest, MacroNamesAreShownInTheCurrentLanguage) {
  struct Case {
    std::wstring stored;
    int language;
    std::wstring text331;
    std::wstring shown;
  } cases[] = {
      {L"Macro 2", 2052, L"宏", L"宏 2"},      {L"Macro 2", 1033, L"Macro", L"Macro 2"},
      {L"宏 3", 1033, L"Macro", L"Macro 3"},   {L"宏 3", 2052, L"宏", L"宏 3"},
      {L"Macros", 2052, L"宏", L"宏s"},        {L"My Macro", 2052, L"宏", L"My Macro"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MacroDisplayName(c.stored, c.language, c.text331), c.shown) << c.language;

  // The dialog lists the name so, and stores the shown name as the tip's description.
  data.AddMacro(L"宏 1", 2);
  EXPECT_EQ(RunDialog(kKeyEsc, data.profile, 3, 0, 1033), 1);
  EXPECT_EQ(lastDialog.choices.front().first, L"Macro 1");
  EXPECT_EQ(data.Keys(data.profile).at(0).macro_desc, L"Macro 1");
}

// Restoring asks first, and only on confirmation deletes the current profile's rows, leaving other
// profiles alone.
TEST_F(KeyAssignmentsTest, RestoreDeletesOnlyWhenConfirmed) {
  const int other = data.AddProfile(L"P2");
  for (int answer : {kMessageBoxCancelled, kMessageBoxClosed, kMessageBoxConfirmed}) {
    SCOPED_TRACE(answer);
    keys.OnKeyboardViewNotify(KeyAssignments::kViewRightClick, kKeyEsc);
    // Disabling Esc again keeps a single row, since the size stays 1 in unconfirmed passes. The
    // other profile's row is saved again on each pass and also stays single.
    keys.OnKeyMenuCommand(KeyAssignments::kMenuDisable);
    KeyMacroData elsewhere;
    elsewhere.profile = other;
    elsewhere.key_code = kKeyA;
    elsewhere.macro_type = 1;
    elsewhere.macro_value = 1;
    data.db.SaveKeyMacro(elsewhere);
    // Sentinels, so the checks below can see whether restoring touched the colour slot and which
    // box it showed.
    ui.colourSlot = -1;
    ui.boxAnswer = answer;
    ui.boxes.clear();

    keys.RestoreProfileKeys();
    EXPECT_EQ(ui.boxes, (std::vector<std::pair<int, int>>{{166, 165}}));
    const bool restored = answer == kMessageBoxConfirmed;
    EXPECT_EQ(data.Keys(data.profile).size(), restored ? 0u : 1u);
    EXPECT_EQ(data.Keys(other).size(), 1u);
    // A confirmed restore sets colour slot 0; a cancel or a closed box leaves it as it was.
    EXPECT_EQ(ui.colourSlot, restored ? 0 : -1);
    EXPECT_EQ(ui.checks.empty(), restored);
    EXPECT_EQ(FilterTable().empty(), restored);
  }
}

}  // namespace
