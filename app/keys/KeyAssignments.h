// KeyAssignments: the key page's operations of the main window: a key chosen on the
// keyboard view, the key's context menu, a function picked in the picker, the assignment
// saved and shown, the profile's assignments shown and restored to their defaults. After
// every change the filter is given the profile's assignments again (the apply callback,
// PcKeyHandler::ApplyKeyAssignments in the program).
//
// Threads: everything runs on the UI thread, except CurrentProfile, which the device worker
// reads for its key upload (an atomic, written only on the UI thread).
#pragma once

#include <atomic>
#include <functional>

#include "app/keys/IKeyPageUi.h"
#include "app/persistence/DatabaseRecords.h"

class DeviceDatabase;

class KeyAssignments {
 public:
  // Notification codes of the keyboard view.
  static constexpr unsigned kViewLeftClick = 2;
  static constexpr unsigned kViewRightClick = 5;
  // The key menu's message and commands.
  static constexpr int kKeyMenuMessage = 1825;
  static constexpr int kMenuRestoreDefault = 606;
  static constexpr int kMenuDisable = 607;
  static constexpr int kMenuMacro = 608;
  static constexpr int kMenuShortcut = 609;
  // The key the view reports for a place without a changeable key, and the Fn key.
  static constexpr int kUnassignableKey = 255;
  static constexpr int kFnKey = 175;
  // Custom key dialog modes.
  static constexpr int kMacroMode = 3;
  static constexpr int kShortcutMode = 7;

  KeyAssignments(DeviceDatabase& db, IKeyPageUi& ui, TextLookup texts, std::function<void()> apply);

  void SetCurrentProfile(int profile) { m_profile.store(profile); }
  int CurrentProfile() const { return m_profile.load(); }
  // The layer every assignment is written to: the program offers no other.
  int CurrentLayer() const { return 0; }
  int SelectedKey() const { return m_selectedKey; }

  // A notification of the keyboard view: the key `keyCode` was clicked (code 2 left,
  // 5 right).
  void OnKeyboardViewNotify(unsigned code, int keyCode);
  // A command of the key menu (message 1825).
  void OnKeyMenuCommand(int command);
  // The picker's item was clicked.
  void OnFunctionPicked();

  // Stores the assignment for the selected key of the current profile and layer, shows it
  // and applies. An assignment without values removes the row: the key is its default again.
  void AssignKeyFunction(KeyMacroData assignment);
  // Shows the checks and tips of the profile's assignments of the current layer.
  void ShowProfileKeys(int profile);
  // Asks, then removes every assignment of the current profile.
  void RestoreProfileKeys();

 private:
  // The key is taken as selected; false (with the refusal shown) for a key that cannot be
  // changed.
  bool SelectKey(int keyCode, int refusedKey);
  void ShowTip(const KeyMacroData& key);

  DeviceDatabase& m_db;
  IKeyPageUi& m_ui;
  TextLookup m_texts;
  std::function<void()> m_apply;
  std::atomic<int> m_profile{1};
  int m_selectedKey = 0;
};
