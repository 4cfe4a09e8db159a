// Small value types shared by the key and macro pages' screen interfaces.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One entry of a context menu opened at the cursor: the command id it reports and its text.
struct PopupMenuEntry {
  int command = 0;
  std::wstring text;
};

// A context menu: its entries, their size, and the message id its commands arrive with.
struct PopupMenuSpec {
  int message = 0;
  int itemWidth = 200;
  int itemHeight = 30;
  std::vector<PopupMenuEntry> entries;
};

// One item of the macro page's event list: the key's name, the event type (2 down, 3 up),
// the virtual-key code and the delay after the event in milliseconds.
struct RecordEntry {
  std::wstring text;
  int type = 0;
  int value = 0;
  int delay = 0;
  bool operator==(const RecordEntry&) const = default;
};

// States the pages set on their controls.
enum class CheckState { Unchecked, Checked };
enum class ControlState { Disabled, Enabled };
enum class Visibility { Hidden, Shown };

// A text of the language file by number; the program passes GetDialogText, tests a table.
using TextLookup = std::function<std::wstring(int id)>;

// The answers of the program's message box: 1 confirmed, 2 cancelled, 0 closed another way
// (a system close request, or the pop-ups closed by a connection refresh).
enum MessageBoxResult : int {
  kMessageBoxClosed = 0,
  kMessageBoxConfirmed = 1,
  kMessageBoxCancelled = 2,
};
