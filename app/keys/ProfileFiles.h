// ProfileFiles: the import and export buttons of the profile list (63, 64) and the macro list
// (211, 212). Exports write the selected profile or macro; imports read a file completely,
// refuse a hostile one with a message and no change, store the rest in one transaction and
// only then add the list items.
//
// Threads: the UI thread only.
#pragma once

#include <functional>
#include <string>

class DeviceDatabase;
class IFileDialogs;
class IMacroPageUi;
class IProfilePageUi;
class MacroPage;
class ProfilePage;

class ProfileFiles {
 public:
  struct Services {
    DeviceDatabase* db = nullptr;
    IFileDialogs* dialogs = nullptr;
    ProfilePage* profiles = nullptr;
    IProfilePageUi* profileUi = nullptr;
    MacroPage* macros = nullptr;
    IMacroPageUi* macroUi = nullptr;
    std::function<std::wstring(int id)> texts;
    // The system's plain message box (text, caption) with an OK button.
    std::function<void(const std::wstring& text, const std::wstring& caption)> systemMessageBox;
  };

  explicit ProfileFiles(Services services);

  // Each returns true when the file dialog was not cancelled.
  bool ExportProfile();
  bool ImportProfile();
  bool ExportMacro();
  bool ImportMacro();

 private:
  Services m_s;
};
