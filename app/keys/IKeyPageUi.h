// IKeyPageUi: what the key assignments touch on screen: the keyboard view (control 67), the
// key function picker (69), the message box, the key's context menu, the custom key dialog
// and the lighting page's custom colour slot list. The main window implements it with its
// controls; tests record the calls. Every call runs on the UI thread.
#pragma once

#include <string>

#include "app/keys/KeysUiTypes.h"

class IKeyPageUi {
 public:
  virtual ~IKeyPageUi() = default;

  // Keyboard view.
  virtual void SetSelectItem(int index) = 0;
  virtual void SetKeyCheck(int keyCode, CheckState state) = 0;
  virtual void SetTipKey(int keyCode, const std::wstring& title, const std::wstring& desc) = 0;
  virtual void ResetAllItemCheck() = 0;
  virtual void ResetTipKey() = 0;
  virtual void RedrawKeyboard() = 0;

  // Key function picker: checks the item with these values ((0, 0, 0) checks none), and
  // reads the item the user picked; false when none is picked.
  virtual void SetPickerCheck(int code, int value2, int value3) = 0;
  virtual bool GetPickedItem(int& code, int& value2, int& value3, std::wstring& text) = 0;

  // The program's message box with a caption and a message text; a MessageBoxResult.
  virtual int ShowMessageBox(int captionText, int messageText) = 0;
  virtual void OpenMenuAtCursor(const PopupMenuSpec& menu) = 0;
  // Runs CustomKeyDlg modally (660 x 360, centred); 1 when it ended with OK.
  virtual int RunCustomKeyDialog(int keyCode, int profile, int mode) = 0;
  // Selects an entry of the lighting page's custom colour slot list (combo box 101) as a
  // user's choice would, so the lighting follows.
  virtual void SelectCustomColourSlot(int index) = 0;
};
