// ProfilePage: the profile list of the main window: loading it (with the three default
// profiles of a new database), selecting, creating, renaming and deleting profiles, and
// keeping one current profile. The current profile is always the active one in the
// database and the selected item of the list, so a restart comes back to it, and every
// change of it is told to the profile-change listeners.
//
// Threads: the UI thread only. The device worker reads the current profile through
// KeyAssignments::CurrentProfile (an atomic) or the database's active profile, both written
// here before the listeners are told.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/keys/IProfilePageUi.h"

class DeviceDatabase;
class IProfileChangeListener;
class KeyAssignments;

class ProfilePage {
 public:
  // Controls and notification codes of the page.
  static constexpr int kProfileList = 66;
  static constexpr int kKeyboardView = 67;
  static constexpr unsigned kListClick = 2;
  static constexpr unsigned kListEditEnd = 29;
  static constexpr int kMaxProfiles = 200;
  static constexpr int kDefaultProfiles = 3;
  // Job 6 writes the current profile's assignments into the keyboard.
  static constexpr int kJobWriteKeys = 6;

  struct Services {
    DeviceDatabase* db = nullptr;
    IProfilePageUi* ui = nullptr;
    KeyAssignments* keys = nullptr;
    TextLookup texts;
    int languageId = 1033;
    std::function<void()> apply;                        // PcKeyHandler::ApplyKeyAssignments
    std::function<void(int job)> queueJob;              // the device worker's job queue
    std::function<bool(const std::wstring&)> blocked;   // ContainsBlockedWord
  };

  explicit ProfilePage(Services services);

  // The listener is told after every change of the current profile; it must outlive the
  // page or be removed first.
  void AddProfileChangeListener(IProfileChangeListener* listener);
  void RemoveProfileChangeListener(IProfileChangeListener* listener);

  void LoadProfileList();
  // A click in the list (notification 2).
  void SelectProfile();
  void NewProfile();
  void DeleteProfile();
  // Starts the inline edit of the selected item (button 62).
  void RenameProfile();
  // The list's inline edit of item `index` ended (notification 29).
  void OnRenameEnd(int index);
  // A profile added by an import: appended, selected, made current and active, shown and
  // applied.
  void AddImportedProfile(const std::wstring& name, int profile);

  int CurrentProfile() const;
  // The stored name as the list shows it: a default name made in the other language reads
  // in the current one.
  std::wstring DisplayName(const std::wstring& stored) const;
  std::wstring UniqueProfileName(const std::wstring& base);

 private:
  // Appends and selects the item, then makes its profile current, shows and applies it.
  void AppendAndSwitch(const std::wstring& text, int profile);
  // Makes the profile current and active and tells the listeners.
  void MakeCurrent(int profile);

  Services m_s;
  std::vector<IProfileChangeListener*> m_listeners;
};
