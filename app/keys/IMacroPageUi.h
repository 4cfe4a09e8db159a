// IMacroPageUi: what the macro page's operations touch on screen: the macro list (198), the
// event list (233), the page's other controls by id, the message box, the context menu and
// the main window's minimise button. The main window implements it with its controls; tests
// record the calls. Every call runs on the UI thread.
#pragma once

#include <string>
#include <vector>

#include "app/keys/KeysUiTypes.h"

class IMacroPageUi {
 public:
  virtual ~IMacroPageUi() = default;

  // Macro list: items with a text and a macro id; -1 is no selection.
  virtual void ClearMacroList() = 0;
  virtual void AddMacroItem(const std::wstring& text, int macroId) = 0;
  virtual int MacroCount() = 0;
  virtual int MacroSelection() = 0;
  virtual void SelectMacro(int index) = 0;
  virtual int MacroIdAt(int index) = 0;
  virtual std::wstring MacroTextAt(int index) = 0;
  virtual void SetMacroText(int index, const std::wstring& text) = 0;
  virtual void RemoveMacroItem(int index) = 0;
  // Starts the list's inline editing of the item and gives the list the focus.
  virtual void StartMacroRename(int index) = 0;

  // Event list: the editing copy of the selected macro's events; -1 is no selection.
  virtual void ClearEvents() = 0;
  virtual void AddEvent(const RecordEntry& entry) = 0;
  virtual void InsertEvent(int index, const RecordEntry& entry) = 0;
  virtual std::vector<RecordEntry> Events() = 0;
  virtual int EventSelection() = 0;
  virtual void SelectEvent(int index) = 0;
  // Swaps two items; indexes outside the list change nothing.
  virtual void SwapEvents(int a, int b) = 0;
  virtual void DeleteEvent(int index) = 0;
  virtual void SetEventDelay(int index, int delay) = 0;
  // Sets the delay of the last item; false when the list is empty.
  virtual bool UpdateLastDelay(int delay) = 0;
  virtual void RedrawEvents() = 0;

  // The page's other controls by id: edit and field texts, radio and check states (checking
  // a radio button unchecks the others of its group), combo box selections, state.
  virtual std::wstring ControlText(int id) = 0;
  virtual void SetControlText(int id, const std::wstring& text) = 0;
  virtual bool IsChecked(int id) = 0;
  virtual void SetChecked(int id, CheckState state) = 0;
  virtual int ComboSelection(int id) = 0;
  virtual void SelectComboItem(int id, int index) = 0;
  virtual void EnableControl(int id, ControlState state) = 0;
  virtual void ShowControl(int id, Visibility visibility) = 0;
  // The editing controls of the page (everything but the list's own buttons 208 and 211).
  virtual void EnablePageControls(ControlState state) = 0;
  virtual void EnableMinimizeButton(ControlState state) = 0;

  virtual int ShowMessageBox(int captionText, int messageText) = 0;
  virtual void OpenMenuAtCursor(const PopupMenuSpec& menu) = 0;
};
