// The custom key dialog's choices and apply.
#include "app/keys/CustomKeyLogic.h"

#include <vector>

#include "app/comm/ProtocolInput.h"
#include "app/keys/MacroNames.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

namespace {

// Shortcut n, from 1 to 15, takes its label from text id 700 + n and n as its choice data.
constexpr int kShortcutCount = 15;
constexpr int kFirstShortcutText = 700;

}  // namespace

CustomKeyLogic::CustomKeyLogic(DeviceDatabase& db, ICustomKeyDlgUi& ui, TextLookup texts, int languageId,
                               int keyCode, int profile, int mode)
    : m_db(db), m_ui(ui), m_texts(std::move(texts)), m_languageId(languageId), m_keyCode(keyCode),
      m_profile(profile), m_mode(mode) {}

int CustomKeyLogic::FunctionType() const { return IsMacroMode() ? kKeyFunctionMacro : kKeyFunctionShortcut; }

int CustomKeyLogic::TitleText() const { return IsMacroMode() ? kTextMacroFunction : kTextShortcut; }

void CustomKeyLogic::FillChoices() {
  // Cleared first so that a second fill does not list the choices twice.
  m_ui.ClearChoices();
  if (IsMacroMode()) {
    std::vector<MacroData> macros;
    m_db.GetMacros(macros);
    const std::wstring macroText = m_texts(kTextMacro);
    for (const MacroData& macro : macros)
      m_ui.AddChoice(MacroDisplayName(macro.name, m_languageId, macroText), macro.macro_id);
  } else {
    // For n = 1 the label is text 701 and the data is 1.
    for (int n = 1; n <= kShortcutCount; ++n) m_ui.AddChoice(m_texts(kFirstShortcutText + n), n);
  }
  m_ui.SelectChoice(0);
}

CustomKeyLogic::ApplyResult CustomKeyLogic::Apply() {
  int data = 0;
  std::wstring text;
  // The data is the macro id in macro mode or the shortcut number otherwise; the text is the
  // choice's label, which is stored as the description.
  const bool chosen = m_ui.CurrentChoice(data, text);
  // An empty choice box has nothing to assign; in macro mode that is the case of no macros.
  if (!chosen || (IsMacroMode() && m_db.CountMacroKeyRecords(data) == 0)) {
    m_ui.ShowMessageBox(kTextMacroFunction, kTextMacroWithoutEvents);
    return ApplyResult::Stayed;
  }
  KeyMacroData key;
  key.profile = m_profile;
  // The dialog always assigns to layer 0.
  key.fn_layer = 0;
  key.key_code = m_keyCode;
  key.macro_type = FunctionType();
  key.macro_value = data;
  key.macro_desc = text;
  // Saved before the dialog ends, so an OK result always follows a stored record.
  m_db.SaveKeyMacro(key);
  m_ui.EndWithOk();
  return ApplyResult::Saved;
}
