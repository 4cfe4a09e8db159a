// IWorkerUi: the windows and controls the device worker reaches while it connects and runs
// jobs. The main window implements it by posting each call to its UI thread, so every call
// returns at once and may be made from the worker thread, also while the worker holds its
// own lock; tests record the calls.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/TextIds.h"

// Identifies the wait dialog a producer showed (the window's handle in the main window);
// 0 means none.
using WaitDialogHandle = uintptr_t;

enum class MainWindowInput { Disabled, Enabled };
enum class KeyboardPage { Keep, Select };

class IWorkerUi {
 public:
  virtual ~IWorkerUi() = default;

  // Device list control: every entry back to disconnected, then one entry connected.
  virtual void ResetDeviceList() = 0;
  virtual void MarkDeviceConnected(int deviceType) = 0;
  // Closes the program's pop-ups (custom key, close behaviour, wait, menu, message box) and
  // hides its key tips and combo lists.
  virtual void ClosePopups() = 0;
  // Makes another configured keyboard model current (layout, database), ahead of any page
  // call that follows.
  virtual void SelectDeviceType(int deviceType) = 0;
  // The connection status line of the home page (texts 60 and 61).
  virtual void SetStatusText(TextId text) = 0;
  // Arranges the pages for the device type.
  virtual void ArrangePages(int deviceType) = 0;
  // Switches to the first page and hides the page tabs: nothing usable is connected.
  virtual void ShowFirstPageOnly() = 0;
  // Shows the pages with the keyboard picture and label, and selects the keyboard's page
  // when asked.
  virtual void ShowKeyboardPages(const std::wstring& picture, TextId label, KeyboardPage page) = 0;
  virtual void EnableMainWindow(MainWindowInput input) = 0;
  // Closes the wait dialog as its OK button would.
  virtual void CloseWaitDialog(WaitDialogHandle dialog) = 0;
};
