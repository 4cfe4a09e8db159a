// The profile and macro file buttons.
#include "app/keys/ProfileFiles.h"

#include "app/keys/IFileDialogs.h"
#include "app/keys/IMacroPageUi.h"
#include "app/keys/IProfilePageUi.h"
#include "app/keys/MacroPage.h"
#include "app/keys/ProfileFileFormat.h"
#include "app/keys/ProfilePage.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

using ProfileFileFormat::ReadResult;

namespace {

constexpr const wchar_t* kPattern = L"*.xml";

}  // namespace

ProfileFiles::ProfileFiles(Services services) : m_s(std::move(services)) {}

// False when nothing was attempted (no profile selected, or the dialog cancelled); true once a
// path was chosen, even if writing then failed, since that failure is reported here.
bool ProfileFiles::ExportProfile() {
  IProfilePageUi& ui = *m_s.profileUi;
  const int selection = ui.ProfileSelection();
  if (selection < 0) {
    m_s.systemMessageBox(m_s.texts(kTextNoProfileSelected), m_s.texts(kTextExportProfileCaption));
    return false;
  }
  const auto path = m_s.dialogs->SaveFile(L"Profile (*.xml)", kPattern);
  if (!path) return false;
  // The file is built from the selected item's profile id and its shown text, which becomes the
  // profile name in the file.
  const std::string bytes =
      ProfileFileFormat::BuildProfileFile(*m_s.db, ui.ProfileIdAt(selection), ui.ProfileTextAt(selection));
  // The temporary-file write leaves the old file in place on failure; only a message follows.
  if (!ProfileFileFormat::WriteFile(*path, bytes)) ui.ShowMessageBox(kTextExport, kTextFileNotSaved);
  return true;
}

bool ProfileFiles::ExportMacro() {
  IMacroPageUi& ui = *m_s.macroUi;
  const int selection = ui.MacroSelection();
  if (selection < 0) {
    m_s.systemMessageBox(m_s.texts(kTextNoMacroToExport), m_s.texts(kTextExportMacroCaption));
    return false;
  }
  const auto path = m_s.dialogs->SaveFile(L"Macro (*.xml)", kPattern);
  if (!path) return false;
  const std::string bytes = ProfileFileFormat::BuildMacroFile(*m_s.db, ui.MacroIdAt(selection));
  if (!ProfileFileFormat::WriteFile(*path, bytes)) ui.ShowMessageBox(kTextExport, kTextFileNotSaved);
  return true;
}

// Returns false only when the dialog is cancelled; every later failure shows its message, or none
// for a failed database write, and returns true.
bool ProfileFiles::ImportProfile() {
  const auto path = m_s.dialogs->OpenFile(L"Custom Key (*.xml)", kPattern);
  if (!path) return false;
  IProfilePageUi& ui = *m_s.profileUi;
  std::string bytes;
  if (ProfileFileFormat::ReadFile(*path, bytes) != ReadResult::Ok) {
    ui.ShowMessageBox(kTextImport, kTextFileUnreadable);
    return true;
  }
  // The stored macros let the parser reuse one with the same id and name instead of importing its
  // events again.
  std::vector<MacroData> existing;
  m_s.db->GetMacros(existing);
  ImportBatch batch;
  if (ProfileFileFormat::ParseProfileFile(bytes, existing, ProfileFileFormat::NameFromPath(*path), batch) !=
      ReadResult::Ok) {
    ui.ShowMessageBox(kTextImport, kTextInvalidProfileFile);
    return true;
  }
  ImportResult result;
  // The list items are added only after the commit, so a failed transaction leaves the lists
  // unchanged.
  if (!m_s.db->WriteImport(batch, result)) return true;

  // The list items follow the commit. The last new macro ends selected and is shown, so the
  // event list holds its events and the next save cannot write another macro's into it.
  IMacroPageUi& macroUi = *m_s.macroUi;
  // Each new item is appended, so MacroCount() - 1 is the one just added; result.macroIds[i] is
  // paired with batch.macros[i].
  for (size_t i = 0; i < result.macroIds.size(); ++i) {
    macroUi.AddMacroItem(batch.macros[i].macro.name, result.macroIds[i]);
    macroUi.SelectMacro(macroUi.MacroCount() - 1);
  }
  // Showing the selection reloads the event list from the last new macro.
  if (!result.macroIds.empty()) m_s.macros->OnMacroSelectionChanged();
  m_s.profiles->AddImportedProfile(batch.profile->name, result.profile);
  return true;
}

bool ProfileFiles::ImportMacro() {
  const auto path = m_s.dialogs->OpenFile(L"Macros (*.xml)", kPattern);
  if (!path) return false;
  IMacroPageUi& ui = *m_s.macroUi;
  std::string bytes;
  if (ProfileFileFormat::ReadFile(*path, bytes) != ReadResult::Ok) {
    ui.ShowMessageBox(kTextImport, kTextFileUnreadable);
    return true;
  }
  ImportBatch batch;
  if (ProfileFileFormat::ParseMacroFile(bytes, ProfileFileFormat::NameFromPath(*path), batch) != ReadResult::Ok) {
    ui.ShowMessageBox(kTextImport, kTextInvalidMacroFile);
    return true;
  }
  ImportResult result;
  if (!m_s.db->WriteImport(batch, result)) return true;
  // Unlike a profile import, the selection and the event list stay as they were.
  for (size_t i = 0; i < result.macroIds.size(); ++i) ui.AddMacroItem(batch.macros[i].macro.name, result.macroIds[i]);
  return true;
}
