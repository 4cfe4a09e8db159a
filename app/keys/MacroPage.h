// MacroPage: the macro page's operations of the main window: the list of macros with new,
// delete, copy, paste and rename; the selected macro's play count and delay type; the event
// list's moves, deletes and in-place delay edits, each saved at once; the key field and the
// insert-event panel; and recording from the keyboard (MacroRecorder behind the keyboard
// grab).
//
// The event list is the editing copy of the selected macro's events: every operation that
// changes it ends in SaveMacroEvents, which replaces the stored events in one transaction,
// so the list and the database are equal after each operation and a crash leaves the old or
// the new events.
//
// Threads: the UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/keys/IKeyboardGrab.h"
#include "app/keys/IMacroPageUi.h"
#include "app/keys/MacroRecorder.h"

class DeviceDatabase;
class KeyAssignments;

class MacroPage {
 public:
  // Control ids of the page.
  enum Control : int {
    kMacroList = 198,
    kInsertPosition = 200,
    kInsertKeyRadio = 201,
    kInsertMouseRadio = 202,
    kInsertDelayRadio = 203,
    kInsertKeyField = 204,
    kInsertDelayField = 205,
    kInsertMouseCombo = 206,
    kInsertButton = 207,
    kPlayCount = 214,
    kDelayRealTime = 216,
    kDelayNone = 217,
    kDelayFixed = 218,
    kFixedDelay = 219,
    kStartRecording = 221,
    kStopRecording = 222,
    kInsertDelayButton = 225,
    kEventList = 233,
  };
  static constexpr int kPasteMenuMessage = 1827;
  static constexpr int kMenuPaste = 610;
  static constexpr int kMaxPlayCount = 99;
  static constexpr int kInsertedDelayMs = 10;

  struct Services {
    DeviceDatabase* db = nullptr;
    IMacroPageUi* ui = nullptr;
    KeyAssignments* keys = nullptr;
    IKeyboardGrab* grab = nullptr;
    TextLookup texts;
    int languageId = 1033;
    std::function<void()> apply;            // PcKeyHandler::ApplyKeyAssignments
    MacroRecorder::NowMs now;               // the monotonic clock of recording
    std::function<bool(const std::wstring&)> blocked;  // ContainsBlockedWord
  };

  explicit MacroPage(Services services);

  // The macro list.
  void LoadMacroList();
  void OnMacroSelectionChanged();
  void ShowMacro(int macroId);
  void NewMacro();
  void DeleteMacro();
  void CopyMacro();
  void PasteMacro();
  // A right click in the macro list: the paste menu while a copy source is remembered.
  void OnMacroListRightClick();
  void OnMacroMenuCommand(int command);
  void RenameMacro();
  // The list's inline edit of item `index` ended (notification 29).
  void OnRenameEnd(int index);
  bool HasCopySource() const { return m_copySource.has_value(); }

  // The selected macro's settings.
  void SaveMacroSettings();
  void OnDelayTypeClicked(int radio);

  // The event list.
  void MoveEventUp();
  void MoveEventDown();
  void DeleteEvent();
  // An in-place delay edit of the event list ended (notification 29).
  void OnEventDelayEdited();
  void SaveMacroEvents();

  // The key field: between the start and the end of its editing every key the window gets
  // names the field. True when the key was taken (it is then not typed into the field).
  void OnKeyFieldEditBegin();
  void OnKeyFieldEditEnd();
  bool OnFieldKey(int virtualKey);
  int CapturedKey() const { return m_capturedKey; }

  // The insert-event panel.
  void OnInsertKindClicked(int radio);
  void OnInsertButton();
  void OnInsertDelayButton();

  // Recording.
  void StartRecording();
  void StopRecording();
  // The main window was hidden, minimised or destroyed: the grab is gone, so recording ends
  // as with the stop button.
  void OnWindowHidden();
  bool IsRecording() const { return m_recorder.IsRecording(); }
  // Every message of the main window goes here first (in its message pre-translation, ahead
  // of the controls and the Tab order); true when recording swallowed it. The window calls
  // OnWindowHidden when it is hidden, minimised or destroyed.
  bool OnKeyMessage(VexUI::UINT message, VexUI::WPARAM wParam, VexUI::LPARAM lParam);

 private:
  int SelectedMacroId();
  std::vector<std::wstring> ShownNames();
  std::wstring DisplayName(const std::wstring& stored) const;
  void ResetInsertPanel();
  // Reads the selected delay type: (1, 2 or 3, fixed delay); (1, 10) when none is checked.
  std::pair<int, int> DelaySetting();
  // Inserts at the panel's position relative to the selected event, or appends.
  int InsertIndex();
  void EnableForSelection();

  Services m_s;
  MacroRecorder m_recorder;
  std::optional<int> m_copySource;
  bool m_fieldEditing = false;
  int m_capturedKey = 0;
};
