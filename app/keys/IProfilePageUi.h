// IProfilePageUi: what the profile operations touch on screen: the profile list (control 66,
// a list with inline editing), the keyboard view's enabled state (67), the message box and
// the wait dialog. The main window implements it with its controls; tests record the calls.
// Every call runs on the UI thread.
#pragma once

#include <string>

#include "app/keys/KeysUiTypes.h"

class IProfilePageUi {
 public:
  virtual ~IProfilePageUi() = default;

  // Profile list: items with a text and a profile id; -1 is no selection. Selecting from
  // code sends no notification.
  virtual void ClearProfileList() = 0;
  virtual void AddProfileItem(const std::wstring& text, int profile) = 0;
  virtual int ProfileCount() = 0;
  virtual int ProfileSelection() = 0;
  virtual void SelectProfileItem(int index) = 0;
  virtual int ProfileIdAt(int index) = 0;
  virtual std::wstring ProfileTextAt(int index) = 0;
  virtual void SetProfileText(int index, const std::wstring& text) = 0;
  virtual void RemoveProfileItem(int index) = 0;
  // Starts the list's inline editing of the item, redraws the list and gives it the focus.
  virtual void StartProfileRename(int index) = 0;

  virtual void EnableKeyboardView(ControlState state) = 0;
  // The program's message box; a MessageBoxResult.
  virtual int ShowMessageBox(int captionText, int messageText) = 0;
  // The modal wait dialog shown while a queued device job runs.
  virtual void ShowWaitDialog() = 0;
};
