// ICustomKeyDlgUi: the controls of CustomKeyDlg that its logic reads and fills: the choice
// combo box (37), the message box and the dialog's end. The dialog implements it; tests
// record the calls. Every call runs on the UI thread.
#pragma once

#include <string>

class ICustomKeyDlgUi {
 public:
  virtual ~ICustomKeyDlgUi() = default;

  virtual void ClearChoices() = 0;
  virtual void AddChoice(const std::wstring& text, int data) = 0;
  virtual void SelectChoice(int index) = 0;
  // The selected choice's data and shown text; false when nothing is selected.
  virtual bool CurrentChoice(int& data, std::wstring& text) = 0;
  virtual int ShowMessageBox(int captionText, int messageText) = 0;
  // Ends the modal run with OK (1).
  virtual void EndWithOk() = 0;
};
