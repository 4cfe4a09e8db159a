// The macro page's operations.
#include "app/keys/MacroPage.h"

#include <algorithm>
#include <cwchar>

#include "app/comm/ProtocolInput.h"
#include "app/device/KeyCodes.h"
#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroNames.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

namespace {

// The fixed delay shown before a macro's own setting is loaded. DelaySetting also pairs it with
// the real-time and no-delay modes.
constexpr int kDefaultFixedDelayMs = 10;
constexpr int kMaxInsertedDelayMs = 9999;  // the delay field takes four digits

// Reads a leading decimal integer and ignores what follows. For example "12ms" gives 12, and text
// with no leading digits gives 0.
int IntegerOf(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

}  // namespace

// The recorder is given the same page UI and the services' clock.
MacroPage::MacroPage(Services services) : m_s(std::move(services)), m_recorder(*m_s.ui, m_s.now) {}

int MacroPage::SelectedMacroId() {
  const int selection = m_s.ui->MacroSelection();
  // No selection gives id 0. Each caller either checks the selection first or rejects ids of 0 and
  // below.
  return selection < 0 ? 0 : m_s.ui->MacroIdAt(selection);
}

std::wstring MacroPage::DisplayName(const std::wstring& stored) const {
  // Default names read in the current language. With language 2052, a stored "Macro 3" is shown as
  // text kTextMacro followed by " 3".
  return MacroDisplayName(stored, m_s.languageId, m_s.texts(kTextMacro));
}

std::vector<std::wstring> MacroPage::ShownNames() {
  std::vector<std::wstring> names;
  // The list holds display names, which may be translated and so differ from the stored ones.
  for (int i = 0; i < m_s.ui->MacroCount(); ++i) names.push_back(m_s.ui->MacroTextAt(i));
  // Stored names count as taken too: a name shown translated must not be stored twice.
  std::vector<MacroData> macros;
  m_s.db->GetMacros(macros);
  for (const MacroData& macro : macros) names.push_back(macro.name);
  return names;
}

void MacroPage::LoadMacroList() {
  m_s.ui->ClearMacroList();
  m_s.ui->ClearEvents();
  m_s.ui->EnablePageControls(ControlState::Disabled);
  // Every reload drops the copy source, so the paste menu is not offered until a macro is copied
  // again.
  m_copySource.reset();
  std::vector<MacroData> macros;
  m_s.db->GetMacros(macros);
  for (const MacroData& macro : macros) m_s.ui->AddMacroItem(DisplayName(macro.name), macro.macro_id);
  if (macros.empty()) return;
  // The first macro is selected and its events are filled in directly, before the controls are
  // enabled.
  m_s.ui->SelectMacro(0);
  ShowMacro(macros.front().macro_id);
  m_s.ui->EnablePageControls(ControlState::Enabled);
}

void MacroPage::OnMacroSelectionChanged() {
  // With no selection the page is disabled and its event list emptied; nothing is written to the
  // database.
  if (m_s.ui->MacroSelection() < 0) {
    m_s.ui->EnablePageControls(ControlState::Disabled);
    m_s.ui->ClearEvents();
    return;
  }
  m_s.ui->EnablePageControls(ControlState::Enabled);
  ShowMacro(SelectedMacroId());
}

void MacroPage::ResetInsertPanel() {
  m_s.ui->SelectComboItem(kInsertPosition, 0);
  m_s.ui->SetChecked(kInsertKeyRadio, CheckState::Checked);
  m_s.ui->SetControlText(kInsertKeyField, L"");
  m_s.ui->ShowControl(kInsertKeyField, Visibility::Shown);
  m_s.ui->ShowControl(kInsertDelayField, Visibility::Hidden);
  m_s.ui->ShowControl(kInsertMouseCombo, Visibility::Hidden);
  // A key captured for one macro cannot be inserted into the next one shown, because the panel
  // returns to its key mode with no captured key.
  m_capturedKey = 0;
}

void MacroPage::ShowMacro(int macroId) {
  IMacroPageUi& ui = *m_s.ui;
  // Defaults are set first. If the macro cannot be read, the page shows one play, real time, and a
  // disabled fixed delay of 10 ms.
  ui.ClearEvents();
  ui.SetControlText(kPlayCount, L"1");
  ui.SetChecked(kDelayRealTime, CheckState::Checked);
  ui.SetControlText(kFixedDelay, std::to_wstring(kDefaultFixedDelayMs));
  ui.EnableControl(kFixedDelay, ControlState::Disabled);
  ResetInsertPanel();
  // Changing the shown macro forgets the copy source, so the paste menu is offered only until
  // another macro is shown.
  m_copySource.reset();
  MacroData macro;
  if (!m_s.db->GetMacro(macroId, macro)) return;
  ui.SetControlText(kPlayCount, std::to_wstring(macro.play_times));
  switch (macro.delay_type) {
    case MacroRecorder::kRealTime: ui.SetChecked(kDelayRealTime, CheckState::Checked); break;
    case MacroRecorder::kNoDelay: ui.SetChecked(kDelayNone, CheckState::Checked); break;
    case MacroRecorder::kFixedDelay:
      ui.SetChecked(kDelayFixed, CheckState::Checked);
      ui.SetControlText(kFixedDelay, std::to_wstring(macro.delay_time));
      ui.EnableControl(kFixedDelay, ControlState::Enabled);
      break;
    // An unknown delay type keeps the real-time radio checked from the defaults. The stored fixed
    // delay is shown only in fixed mode.
    default: break;
  }
  std::vector<MacroRecord> records;
  m_s.db->GetMacroRecords(macroId, records);
  // Events are listed in the order GetMacroRecords returns them. SaveMacroEvents writes them back
  // with their list positions.
  for (const MacroRecord& r : records) ui.AddEvent({r.desc, r.type, r.value, r.delay_time});
}

void MacroPage::NewMacro() {
  // With text T, and "T 1" already listed or stored, the new macro is named "T 2".
  const std::wstring name = UniqueMacroName(m_s.texts(kTextMacro), ShownNames());
  const int macroId = m_s.db->CreateMacro(name);
  // An id of 0 or below means the create failed, and the list is left unchanged.
  if (macroId <= 0) return;
  m_s.ui->AddMacroItem(DisplayName(name), macroId);
  // The new item is appended, so it is selected as the last item.
  m_s.ui->SelectMacro(m_s.ui->MacroCount() - 1);
  ShowMacro(macroId);
  m_s.ui->EnablePageControls(ControlState::Enabled);
}

void MacroPage::DeleteMacro() {
  const int index = m_s.ui->MacroSelection();
  if (index < 0) return;
  const int macroId = m_s.ui->MacroIdAt(index);
  // The list is changed only after the database delete succeeds.
  if (macroId <= 0 || !m_s.db->DeleteMacro(macroId)) return;
  m_s.ui->RemoveMacroItem(index);
  // The item above is selected. Deleting item 0 gives index -1, so no macro is shown until the
  // user picks one.
  m_s.ui->SelectMacro(index - 1);
  m_s.ui->ClearEvents();
  // The keys that played the macro lost their assignments with it.
  m_s.keys->ShowProfileKeys(m_s.keys->CurrentProfile());
  if (m_s.apply) m_s.apply();
  if (m_s.ui->MacroSelection() >= 0) ShowMacro(SelectedMacroId());
  m_s.ui->EnablePageControls(m_s.ui->MacroCount() > 0 ? ControlState::Enabled : ControlState::Disabled);
}

void MacroPage::CopyMacro() {
  const int macroId = SelectedMacroId();
  if (macroId <= 0) return;
  // Copying pastes at once. The source stays remembered for later pastes from the list's menu.
  m_copySource = macroId;
  PasteMacro();
}

void MacroPage::PasteMacro() {
  if (!m_copySource) return;
  MacroData source;
  // If the source was deleted after it was copied, paste does nothing.
  if (!m_s.db->GetMacro(*m_copySource, source)) return;
  MacroData copy = source;
  // The copy's name comes from the stored name plus " -". Copying "Macro 2" gives "Macro 2 - 1",
  // or the first free number after it.
  copy.name = UniqueMacroName(source.name + L" -", ShownNames());
  std::vector<MacroRecord> records;
  m_s.db->GetMacroRecords(source.macro_id, records);
  // The macro and its events go in together, so a crash never leaves a partial copy.
  const int macroId = m_s.db->AddMacroWithRecords(copy, records);
  // The copy is appended but not selected. A failed add leaves the list as it was.
  if (macroId > 0) m_s.ui->AddMacroItem(DisplayName(copy.name), macroId);
}

void MacroPage::OnMacroListRightClick() {
  // The menu's only entry is Paste, so it opens only while a copy source is remembered.
  if (!m_copySource) return;
  PopupMenuSpec menu;
  menu.message = kPasteMenuMessage;
  menu.entries.push_back({kMenuPaste, m_s.texts(kTextPaste)});
  m_s.ui->OpenMenuAtCursor(menu);
}

void MacroPage::OnMacroMenuCommand(int command) {
  if (command == kMenuPaste) PasteMacro();
}

void MacroPage::RenameMacro() {
  const int index = m_s.ui->MacroSelection();
  // This only starts the edit. The new text is checked and stored in OnRenameEnd.
  if (index >= 0) m_s.ui->StartMacroRename(index);
}

void MacroPage::OnRenameEnd(int index) {
  const int macroId = m_s.ui->MacroIdAt(index);
  const std::wstring text = m_s.ui->MacroTextAt(index);
  // The blocked-name test runs before the empty test, and either refusal leaves the stored name
  // unchanged.
  if (m_s.blocked && m_s.blocked(text))
    m_s.ui->ShowMessageBox(kTextRename, kTextBlockedName);
  else if (text.empty())
    m_s.ui->ShowMessageBox(kTextRename, kTextInvalidName);
  else
    m_s.db->RenameMacro(macroId, text);
  // The stored name goes back into the list in every case, which undoes a refused edit.
  MacroData macro;
  if (m_s.db->GetMacro(macroId, macro)) m_s.ui->SetMacroText(index, DisplayName(macro.name));
}

// The first checked radio wins, and with none checked the result is real time. Only fixed mode
// reads its field: an entry of "25" gives fixed with 25, while the other modes pair with 10.
std::pair<int, int> MacroPage::DelaySetting() {
  if (m_s.ui->IsChecked(kDelayRealTime)) return {MacroRecorder::kRealTime, kDefaultFixedDelayMs};
  if (m_s.ui->IsChecked(kDelayNone)) return {MacroRecorder::kNoDelay, kDefaultFixedDelayMs};
  if (m_s.ui->IsChecked(kDelayFixed))
    return {MacroRecorder::kFixedDelay, IntegerOf(m_s.ui->ControlText(kFixedDelay))};
  return {MacroRecorder::kRealTime, kDefaultFixedDelayMs};
}

void MacroPage::SaveMacroSettings() {
  MacroData macro;
  const int macroId = SelectedMacroId();
  if (macroId <= 0 || !m_s.db->GetMacro(macroId, macro)) return;
  int playTimes = IntegerOf(m_s.ui->ControlText(kPlayCount));
  // Out-of-range counts are clamped and written back to the field. An entry of 0, or text with no
  // leading digits, becomes 1; a larger count becomes kMaxPlayCount.
  if (playTimes < 1 || playTimes > kMaxPlayCount) {
    playTimes = std::clamp(playTimes, 1, kMaxPlayCount);
    m_s.ui->SetControlText(kPlayCount, std::to_wstring(playTimes));
  }
  macro.play_times = playTimes;
  // With no radio checked, DelaySetting falls back to real time, and its 10 ms also overwrites the
  // stored delay.
  const bool anyChecked =
      m_s.ui->IsChecked(kDelayRealTime) || m_s.ui->IsChecked(kDelayNone) || m_s.ui->IsChecked(kDelayFixed);
  const auto [type, delay] = DelaySetting();
  macro.delay_type = type;
  // The fixed delay is kept as stored unless it is the one in use.
  if (type == MacroRecorder::kFixedDelay || !anyChecked) macro.delay_time = delay;
  m_s.db->UpdateMacroSettings(macro);
  if (m_s.apply) m_s.apply();
}

void MacroPage::OnDelayTypeClicked(int radio) {
  // Only the field's enabled state changes here. Ids other than the three radios change nothing.
  if (radio == kDelayRealTime || radio == kDelayNone) m_s.ui->EnableControl(kFixedDelay, ControlState::Disabled);
  if (radio == kDelayFixed) m_s.ui->EnableControl(kFixedDelay, ControlState::Enabled);
}

void MacroPage::MoveEventUp() {
  const int index = m_s.ui->EventSelection();
  if (index < 0) return;
  // The first event cannot move up, but the list is still redrawn and saved.
  if (index > 0) {
    m_s.ui->SwapEvents(index, index - 1);
    m_s.ui->SelectEvent(index - 1);
  }
  m_s.ui->RedrawEvents();
  SaveMacroEvents();
}

void MacroPage::MoveEventDown() {
  const int index = m_s.ui->EventSelection();
  if (index < 0) return;
  // The last event stays where it is. The list's current size comes from Events().
  if (index + 1 < static_cast<int>(m_s.ui->Events().size())) {
    m_s.ui->SwapEvents(index, index + 1);
    m_s.ui->SelectEvent(index + 1);
  }
  m_s.ui->RedrawEvents();
  SaveMacroEvents();
}

void MacroPage::DeleteEvent() {
  const int index = m_s.ui->EventSelection();
  if (index < 0) return;
  m_s.ui->DeleteEvent(index);
  // The next event moves up into the place; after the last one nothing stays selected.
  m_s.ui->SelectEvent(index < static_cast<int>(m_s.ui->Events().size()) ? index : -1);
  SaveMacroEvents();
}

void MacroPage::OnEventDelayEdited() {
  // A delay edit is saved only while an event is selected.
  if (m_s.ui->EventSelection() >= 0) SaveMacroEvents();
}

void MacroPage::SaveMacroEvents() {
  const int macroId = SelectedMacroId();
  if (macroId <= 0) return;
  // The whole editing copy is written back, and each item's position becomes its record_index; for
  // example, the third item gets index 2.
  const std::vector<RecordEntry> entries = m_s.ui->Events();
  std::vector<MacroRecord> records;
  records.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    MacroRecord r;
    r.macro_id = macroId;
    r.type = entries[i].type;
    r.record_index = static_cast<int>(i);
    r.value = entries[i].value;
    r.delay_time = entries[i].delay;
    r.desc = entries[i].text;
    records.push_back(std::move(r));
  }
  // One transaction: a crash leaves the old or the new events, never none.
  m_s.db->ReplaceMacroRecords(macroId, records);
  if (m_s.apply) m_s.apply();
}

void MacroPage::OnKeyFieldEditBegin() {
  m_s.ui->SetControlText(kInsertKeyField, L"");
  // Entering the key field empties it and turns on capture. Keys go to OnFieldKey until the edit
  // ends.
  m_fieldEditing = true;
}

void MacroPage::OnKeyFieldEditEnd() { m_fieldEditing = false; }

bool MacroPage::OnFieldKey(int virtualKey) {
  // Returns false, taking no key, when the field is not being edited or the code is 0 or below.
  if (!m_fieldEditing || virtualKey <= 0) return false;
  const KeyName key = VirtualKeyName(virtualKey, KeyNameSource::RawInput);
  m_s.ui->SetControlText(kInsertKeyField, key.name);
  // The captured code is the one VirtualKeyName reports, not the raw argument.
  m_capturedKey = key.virtualKey;
  return true;
}

void MacroPage::OnInsertKindClicked(int radio) {
  IMacroPageUi& ui = *m_s.ui;
  if (radio == kInsertKeyRadio) {
    ui.SetControlText(kInsertKeyField, L"");
    m_capturedKey = 0;
  } else if (radio == kInsertMouseRadio) {
    ui.SelectComboItem(kInsertMouseCombo, 0);
  } else if (radio == kInsertDelayRadio) {
    ui.SetControlText(kInsertDelayField, L"");
  } else {
    // Each kind resets only its own input. An id that is none of the three radios changes nothing,
    // not even visibility.
    return;
  }
  ui.ShowControl(kInsertKeyField, radio == kInsertKeyRadio ? Visibility::Shown : Visibility::Hidden);
  ui.ShowControl(kInsertMouseCombo, radio == kInsertMouseRadio ? Visibility::Shown : Visibility::Hidden);
  ui.ShowControl(kInsertDelayField, radio == kInsertDelayRadio ? Visibility::Shown : Visibility::Hidden);
}

int MacroPage::InsertIndex() {
  const int selection = m_s.ui->EventSelection();
  // With no event selected, a new event goes to the end of the list.
  if (selection < 0) return static_cast<int>(m_s.ui->Events().size());
  // Item 0 of the position box is "before the selected event", item 1 "after".
  return m_s.ui->ComboSelection(kInsertPosition) == 1 ? selection + 1 : selection;
}

void MacroPage::OnInsertButton() {
  if (SelectedMacroId() <= 0) return;
  if (m_s.ui->IsChecked(kInsertKeyRadio)) {
    // Nothing is inserted until a key has been captured in the field.
    if (m_capturedKey <= 0) return;
    const std::wstring name = VirtualKeyName(m_capturedKey, KeyNameSource::RawInput).name;
    const int index = InsertIndex();
    // A key is inserted as a down and an up event in adjacent places, both with the inserted
    // delay. The up event is then selected, so a following "after" insert lands behind the pair.
    m_s.ui->InsertEvent(index, {name, kMacroKeyDown, m_capturedKey, kInsertedDelayMs});
    m_s.ui->InsertEvent(index + 1, {name, kMacroKeyUp, m_capturedKey, kInsertedDelayMs});
    m_s.ui->SelectEvent(index + 1);
    m_s.ui->RedrawEvents();
    SaveMacroEvents();
  } else if (m_s.ui->IsChecked(kInsertDelayRadio)) {
    // The delay radio inserts no event; instead it sets the delay of the selected event.
    OnInsertDelayButton();
  }
  // Mouse events are not inserted: playback has no mouse path.
}

void MacroPage::OnInsertDelayButton() {
  const int index = m_s.ui->EventSelection();
  const std::wstring text = m_s.ui->ControlText(kInsertDelayField);
  if (SelectedMacroId() <= 0 || index < 0 || text.empty()) return;
  // The delay is clamped to 0 through 9999 ms: "12345" becomes 9999, and a negative entry becomes
  // 0.
  m_s.ui->SetEventDelay(index, std::clamp(IntegerOf(text), 0, kMaxInsertedDelayMs));
  m_s.ui->RedrawEvents();
  SaveMacroEvents();
}

void MacroPage::StartRecording() {
  if (m_recorder.IsRecording() || SelectedMacroId() <= 0) return;
  // The delay mode and fixed delay are read from the radios once, when the recorder starts.
  const auto [mode, fixedDelay] = DelaySetting();
  m_s.ui->ShowControl(kStartRecording, Visibility::Hidden);
  m_s.ui->ShowControl(kStopRecording, Visibility::Shown);
  // The page and the minimise button stay disabled while recording. The grab then sends every key
  // event to the window.
  m_s.ui->EnablePageControls(ControlState::Disabled);
  m_s.ui->EnableMinimizeButton(ControlState::Disabled);
  m_recorder.Start(mode, fixedDelay);
  if (m_s.grab) m_s.grab->Grab();
}

void MacroPage::StopRecording() {
  if (!m_recorder.IsRecording()) return;
  m_s.ui->ShowControl(kStopRecording, Visibility::Hidden);
  m_s.ui->ShowControl(kStartRecording, Visibility::Shown);
  // The grab is released before the recorder stops. SaveMacroEvents then writes whatever the event
  // list holds after recording.
  if (m_s.grab) m_s.grab->Release();
  m_recorder.Stop();
  SaveMacroEvents();
  m_s.ui->EnablePageControls(ControlState::Enabled);
  m_s.ui->EnableMinimizeButton(ControlState::Enabled);
}

// Hiding the window ends a running recording, which releases the grab and saves the events. It
// does nothing when no recording is running.
void MacroPage::OnWindowHidden() { StopRecording(); }

bool MacroPage::OnKeyMessage(VexUI::UINT message, VexUI::WPARAM wParam, VexUI::LPARAM lParam) {
  // The recorder's answer is returned unchanged.
  return m_recorder.OnKeyMessage(message, wParam, lParam);
}
