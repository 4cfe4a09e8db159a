// The profile list's operations.
#include "app/keys/ProfilePage.h"

#include <algorithm>

#include "app/keys/KeyAssignments.h"
#include "app/keys/MacroNames.h"
#include "app/lighting/IProfileChangeListener.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/shell/TextIds.h"

ProfilePage::ProfilePage(Services services) : m_s(std::move(services)) {}

void ProfilePage::AddProfileChangeListener(IProfileChangeListener* listener) { m_listeners.push_back(listener); }

void ProfilePage::RemoveProfileChangeListener(IProfileChangeListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

int ProfilePage::CurrentProfile() const { return m_s.keys->CurrentProfile(); }

std::wstring ProfilePage::DisplayName(const std::wstring& stored) const {
  // A default name is stored in the language it was made in; the other language's word is
  // swapped for the current one's. Case matters: "profile 1" is a name the user typed.
  const std::wstring prefix = m_s.languageId == 2052 ? L"Profile" : m_s.languageId == 1033 ? L"配置方案" : L"";
  if (prefix.empty() || stored.compare(0, prefix.size(), prefix) != 0) return stored;
  return m_s.texts(kTextProfile) + stored.substr(prefix.size());
}

std::wstring ProfilePage::UniqueProfileName(const std::wstring& base) {
  std::vector<std::wstring> shown;
  for (int i = 0; i < m_s.ui->ProfileCount(); ++i) shown.push_back(m_s.ui->ProfileTextAt(i));
  return UniqueMacroName(base, shown);
}

void ProfilePage::MakeCurrent(int profile) {
  m_s.keys->SetCurrentProfile(profile);
  m_s.db->SetActiveProfile(profile);
  // Copied: a listener may add or remove listeners while being told.
  const std::vector<IProfileChangeListener*> listeners = m_listeners;
  for (IProfileChangeListener* listener : listeners) listener->OnProfileChanged(profile);
}

void ProfilePage::LoadProfileList() {
  IProfilePageUi& ui = *m_s.ui;
  DeviceDatabase& db = *m_s.db;
  ui.ClearProfileList();
  std::vector<ProfileData> profiles;
  db.GetProfiles(profiles);
  if (profiles.empty()) {
    const std::wstring base = m_s.texts(kTextProfile);
    int first = 0;
    for (int n = 1; n <= kDefaultProfiles; ++n) {
      ProfileData profile;
      profile.name = base + L" " + std::to_wstring(n);
      const int id = db.AddProfile(profile);
      if (n == 1) {
        first = id;
        db.SeedConfiguration();
      }
    }
    db.SetActiveProfile(first);
    db.GetProfiles(profiles);
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const ProfileData& a, const ProfileData& b) { return a.profile < b.profile; });
  for (const ProfileData& profile : profiles) ui.AddProfileItem(DisplayName(profile.name), profile.profile);
  if (profiles.empty()) return;  // the database refuses writes: nothing to show

  int current = db.GetActiveProfile();
  if (current == 0) current = ui.ProfileIdAt(0);
  int index = 0;
  for (int i = 0; i < ui.ProfileCount(); ++i)
    if (ui.ProfileIdAt(i) == current) index = i;
  ui.SelectProfileItem(index);
  ui.EnableKeyboardView(ControlState::Enabled);
  MakeCurrent(current);
  m_s.keys->ShowProfileKeys(current);
}

void ProfilePage::SelectProfile() {
  IProfilePageUi& ui = *m_s.ui;
  const int selection = ui.ProfileSelection();
  if (selection < 0) {
    ui.EnableKeyboardView(ControlState::Disabled);
    return;
  }
  ui.EnableKeyboardView(ControlState::Enabled);
  const int profile = ui.ProfileIdAt(selection);
  MakeCurrent(profile);
  m_s.keys->ShowProfileKeys(profile);
  m_s.apply();
}

void ProfilePage::AppendAndSwitch(const std::wstring& text, int profile) {
  IProfilePageUi& ui = *m_s.ui;
  ui.AddProfileItem(text, profile);
  ui.SelectProfileItem(ui.ProfileCount() - 1);
  ui.EnableKeyboardView(ControlState::Enabled);
  MakeCurrent(profile);
  m_s.keys->ShowProfileKeys(profile);
  m_s.apply();
}

void ProfilePage::NewProfile() {
  if (m_s.ui->ProfileCount() >= kMaxProfiles) {
    m_s.ui->ShowMessageBox(kTextProfile, kTextTooManyProfiles);
    return;
  }
  ProfileData profile;
  profile.name = UniqueProfileName(m_s.texts(kTextProfile));
  const int id = m_s.db->AddProfile(profile);
  if (id > 0) AppendAndSwitch(profile.name, id);
}

void ProfilePage::AddImportedProfile(const std::wstring& name, int profile) {
  if (profile > 0) AppendAndSwitch(name, profile);
}

void ProfilePage::DeleteProfile() {
  IProfilePageUi& ui = *m_s.ui;
  const int selection = ui.ProfileSelection();
  if (ui.ProfileCount() <= 1 || selection < 0) return;
  // Only an explicit yes deletes: a box closed another way (answer 0) keeps the profile.
  if (ui.ShowMessageBox(kTextDeleteProfileCaption, kTextDeleteProfileQuestion) != kMessageBoxConfirmed) return;
  if (!m_s.db->DeleteProfile(ui.ProfileIdAt(selection))) return;
  ui.RemoveProfileItem(selection);
  // The entry before the deleted one, or the new first one: it is selected, current and
  // active, so the list, the filter and the next start agree.
  const int index = selection > 0 ? selection - 1 : 0;
  ui.SelectProfileItem(index);
  ui.EnableKeyboardView(ControlState::Enabled);
  const int profile = ui.ProfileIdAt(index);
  MakeCurrent(profile);
  m_s.keys->ShowProfileKeys(profile);
  // The filter would otherwise keep the deleted profile's assignments until the next change.
  m_s.apply();
  m_s.queueJob(kJobWriteKeys);
  ui.ShowWaitDialog();
}

void ProfilePage::RenameProfile() {
  const int selection = m_s.ui->ProfileSelection();
  if (selection >= 0) m_s.ui->StartProfileRename(selection);
}

void ProfilePage::OnRenameEnd(int index) {
  IProfilePageUi& ui = *m_s.ui;
  if (index < 0 || index >= ui.ProfileCount()) return;
  const int profile = ui.ProfileIdAt(index);
  const std::wstring text = ui.ProfileTextAt(index);
  if (text.empty() || m_s.blocked(text)) {
    ui.ShowMessageBox(kTextRename, kTextInvalidName);
    std::wstring stored;
    m_s.db->GetProfileName(profile, stored);
    ui.SetProfileText(index, stored);
    return;
  }
  m_s.db->RenameProfile(profile, text);
}
