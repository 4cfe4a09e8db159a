// The key page's operations.
#include "app/keys/KeyAssignments.h"

#include <vector>

#include "app/comm/ProtocolInput.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

namespace {

// Picker item codes from 500 up are saved with type 12, lower codes as a key remap;
// OnFunctionPicked makes this choice.
constexpr int kPickerTypeBoundary = 500;
// The type saved for picker codes of 500 and above. TipTitle and ChecksPicker treat it like a
// remap, so it gets the remap title and checks the picker.
constexpr int kPickedOtherType = 12;

// The tip title of a function type; 0 for types shown checked without a tip.
int TipTitle(int type) {
  switch (type) {
    case kKeyFunctionDisabled: return kTextDisable;
    case kKeyFunctionRemap:
    case kPickedOtherType: return kTextKeyRemap;
    case kKeyFunctionMacro: return kTextMacroFunction;
    case kKeyFunctionMouse: return kTextMouseButton;
    case 6: return kTextKeyCombination;
    case kKeyFunctionShortcut: return kTextShortcut;
    case 8: return kTextLaunchProgram;
    case 9: return kTextOpenWebsite;
    case 10: return kTextTypeText;
    // Any other type returns 0, and ShowTip then sets no tip for that key.
    default: return 0;
  }
}

// Only remap and type 12 are shown back as a checked picker item. Macro, shortcut and disabled
// assignments leave the picker unchecked.
bool ChecksPicker(int type) { return type == kKeyFunctionRemap || type == kPickedOtherType; }

}  // namespace

KeyAssignments::KeyAssignments(DeviceDatabase& db, IKeyPageUi& ui, TextLookup texts, std::function<void()> apply)
    : m_db(db), m_ui(ui), m_texts(std::move(texts)), m_apply(std::move(apply)) {}

// The key is stored before any check, so a refused key, or a code below 1, still becomes
// m_selectedKey. OnFunctionPicked depends on this to refuse key 255 after a left click.
bool KeyAssignments::SelectKey(int keyCode, int refusedKey) {
  m_selectedKey = keyCode;
  // A code below 1 is a click on no key: nothing is checked and no message is shown.
  if (keyCode < 1) return false;
  if (keyCode == refusedKey) {
    // The view's selection is cleared before the refusal box appears, so the refused key does not
    // stay highlighted.
    m_ui.SetSelectItem(-1);
    m_ui.ShowMessageBox(kTextKeyAssignmentCaption, kTextKeyNotAssignable);
    return false;
  }
  KeyMacroData key;
  // The picker shows the stored row's three values only for a remap or type 12. A key with no row,
  // or with another type, leaves the picker unchecked.
  if (m_db.GetKeyMacro(CurrentProfile(), CurrentLayer(), keyCode, key) && ChecksPicker(key.macro_type))
    m_ui.SetPickerCheck(key.macro_value, key.macro_value2, key.macro_value3);
  else
    m_ui.SetPickerCheck(0, 0, 0);
  return true;
}

void KeyAssignments::OnKeyboardViewNotify(unsigned code, int keyCode) {
  // A left click refuses key 255, and a right click refuses the Fn key (175) instead.
  if (code == kViewLeftClick) {
    SelectKey(keyCode, kUnassignableKey);
  } else if (code == kViewRightClick) {
    // Key 255 is refused only by a left click and the picker: its menu still opens.
    if (!SelectKey(keyCode, kFnKey)) return;
    // The four entries are added in this fixed order, each with its language text. Their commands
    // come back through OnKeyMenuCommand with message 1825.
    PopupMenuSpec menu;
    menu.message = kKeyMenuMessage;
    for (const auto& [command, text] : {std::pair{kMenuRestoreDefault, kTextRestoreDefault},
                                        std::pair{kMenuMacro, kTextMacroFunction},
                                        std::pair{kMenuShortcut, kTextShortcut},
                                        std::pair{kMenuDisable, kTextDisable}})
      menu.entries.push_back({command, m_texts(text)});
    m_ui.OpenMenuAtCursor(menu);
  }
}

void KeyAssignments::OnKeyMenuCommand(int command) {
  switch (command) {
    case kMenuRestoreDefault:
    case kMenuDisable: {
      // A default-built assignment is the restore case. It carries no values, so under the
      // header's rule the save removes the key's row.
      KeyMacroData assignment;
      if (command == kMenuDisable) {
        assignment.macro_type = kKeyFunctionDisabled;
        // A value is given so that the disable is stored as a row rather than treated as a
        // removal.
        assignment.macro_value = 1;
        assignment.macro_desc = m_texts(kTextDisable);
      }
      AssignKeyFunction(assignment);
      // This clears a picker check that SelectKey may have set for an earlier remap.
      // AssignKeyFunction's success path leaves that check in place for these types.
      m_ui.SetPickerCheck(0, 0, 0);
      return;
    }
    case kMenuMacro:
    case kMenuShortcut:
      // Only an OK result (1) redraws the profile's keys from the database and applies. Any other
      // result changes nothing here.
      if (m_ui.RunCustomKeyDialog(m_selectedKey, CurrentProfile(),
                                  command == kMenuMacro ? kMacroMode : kShortcutMode) == 1) {
        ShowProfileKeys(CurrentProfile());
        if (m_apply) m_apply();
      }
      return;
    default:
      return;
  }
}

void KeyAssignments::OnFunctionPicked() {
  // m_selectedKey still holds 255 from a left click that SelectKey refused, so picking a function
  // afterwards is refused again.
  if (m_selectedKey == kUnassignableKey) {
    m_ui.ShowMessageBox(kTextKeyAssignmentCaption, kTextKeyNotAssignable);
    return;
  }
  int code = 0, value2 = 0, value3 = 0;
  std::wstring text;
  // If nothing is picked, no assignment is saved and apply is not called.
  if (!m_ui.GetPickedItem(code, value2, value3, text)) return;
  KeyMacroData assignment;
  // Example: picked code 520 is stored as type 12 with macro_value 520, while code 65 is stored as
  // a remap with macro_value 65.
  assignment.macro_type = code >= kPickerTypeBoundary ? kPickedOtherType : kKeyFunctionRemap;
  assignment.macro_value = code;
  assignment.macro_value2 = value2;
  assignment.macro_value3 = value3;
  assignment.macro_desc = text;
  AssignKeyFunction(assignment);
}

void KeyAssignments::AssignKeyFunction(KeyMacroData assignment) {
  // Profile, key and layer are filled in here, so callers set only the function fields.
  assignment.profile = CurrentProfile();
  assignment.key_code = m_selectedKey;
  assignment.fn_layer = CurrentLayer();
  // A result below 1 is shown as the key having no assignment: its tip, its check, the view's
  // selection and the picker check are all cleared.
  if (m_db.SaveKeyMacro(assignment) < 1) {
    m_ui.SetTipKey(m_selectedKey, L"", L"");
    m_ui.SetKeyCheck(m_selectedKey, CheckState::Unchecked);
    m_ui.SetSelectItem(-1);
    m_ui.RedrawKeyboard();
    m_ui.SetPickerCheck(0, 0, 0);
  } else {
    m_ui.SetKeyCheck(m_selectedKey, CheckState::Checked);
    m_ui.RedrawKeyboard();
    ShowTip(assignment);
    if (ChecksPicker(assignment.macro_type))
      m_ui.SetPickerCheck(assignment.macro_value, assignment.macro_value2, assignment.macro_value3);
  }
  // Apply runs after both branches, so the filter gets the profile's assignments again even when
  // the save returned below 1.
  if (m_apply) m_apply();
}

void KeyAssignments::ShowTip(const KeyMacroData& key) {
  const int title = TipTitle(key.macro_type);
  if (title == 0) return;
  // A disabled key shows only its title; every other titled type shows its stored description
  // under the title.
  m_ui.SetTipKey(key.key_code, m_texts(title), key.macro_type == kKeyFunctionDisabled ? L"" : key.macro_desc);
}

void KeyAssignments::ShowProfileKeys(int profile) {
  // Everything is reset first, so keys whose rows are gone lose their check and tip. Only the
  // current layer's rows are read back.
  m_ui.SetPickerCheck(0, 0, 0);
  m_ui.ResetAllItemCheck();
  m_ui.ResetTipKey();
  std::vector<KeyMacroData> keys;
  m_db.GetKeyMacros(profile, CurrentLayer(), keys);
  for (const KeyMacroData& key : keys) {
    m_ui.SetKeyCheck(key.key_code, CheckState::Checked);
    ShowTip(key);
  }
  m_ui.RedrawKeyboard();
}

void KeyAssignments::RestoreProfileKeys() {
  // Only a confirmation deletes: a box closed by the system or by a connection refresh
  // answers 0, which must not cost the user the profile's assignments.
  if (m_ui.ShowMessageBox(kTextRestoreKeysCaption, kTextRestoreKeysQuestion) != kMessageBoxConfirmed) return;
  m_db.DeleteProfileKeyMacros(CurrentProfile());
  // Restoring also sets the lighting page back to custom colour slot 0, selected as a user would,
  // so the lighting follows.
  m_ui.SelectCustomColourSlot(0);
  ShowProfileKeys(CurrentProfile());
  if (m_apply) m_apply();
}
