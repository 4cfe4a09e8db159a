// ProfileFileDialogs: the profile and macro file buttons' dialogs on the platform's open and
// save dialogs, parented to the window the owner function names when a dialog opens (the
// active window of the program). The dialogs carry no title of their own: the filter names
// say what is asked for.
//
// Threads: the UI thread only.
#pragma once

#include <functional>

#include "app/keys/IFileDialogs.h"
#include "vexui/port/PortTypes.h"

class FileDialogs;

class ProfileFileDialogs : public IFileDialogs {
 public:
  ProfileFileDialogs(FileDialogs& dialogs, std::function<VexUI::HWND()> owner);

  std::optional<std::string> OpenFile(const std::wstring& filterName, const std::wstring& pattern) override;
  std::optional<std::string> SaveFile(const std::wstring& filterName, const std::wstring& pattern) override;

 private:
  FileDialogs& m_dialogs;
  std::function<VexUI::HWND()> m_owner;
};
