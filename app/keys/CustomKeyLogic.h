// CustomKeyLogic: what CustomKeyDlg does behind its controls: the mode, the choices it lists
// (the macros, or the fifteen predefined shortcuts) and the apply that stores the key's new
// function. The dialog owns one and forwards its init and apply button here; a close of the
// dialog saves nothing.
#pragma once

#include "app/keys/ICustomKeyDlgUi.h"
#include "app/keys/KeysUiTypes.h"

class DeviceDatabase;

class CustomKeyLogic {
 public:
  enum class ApplyResult { Stayed, Saved };

  // Mode 3 is macro mode; any other value is shortcut mode.
  CustomKeyLogic(DeviceDatabase& db, ICustomKeyDlgUi& ui, TextLookup texts, int languageId, int keyCode, int profile,
                 int mode);

  bool IsMacroMode() const { return m_mode == 3; }
  // The function type the dialog assigns (3 or 7) and its title text (206 or 209).
  int FunctionType() const;
  int TitleText() const;

  // Fills the choice box and selects its first item.
  void FillChoices();
  // Stores the chosen function for the key and ends the dialog with OK; a macro without key
  // events (or no macro at all) is refused with a message and the dialog stays.
  ApplyResult Apply();

 private:
  DeviceDatabase& m_db;
  ICustomKeyDlgUi& m_ui;
  TextLookup m_texts;
  int m_languageId;
  int m_keyCode;
  int m_profile;
  int m_mode;
};
