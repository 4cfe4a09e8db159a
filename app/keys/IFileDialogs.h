// IFileDialogs: the system's open and save dialogs for profile and macro files, each with
// one filter (a name such as "Profile (*.xml)" and the pattern "*.xml"), parented to the
// active window. The platform layer implements them; tests answer from a script.
//
// The chosen path is returned as the system gave it, as bytes (a Linux file name need not
// be UTF-8), and is used exactly as returned; no extension is added. Runs on the UI thread,
// which keeps handling its messages while the dialog is open.
#pragma once

#include <optional>
#include <string>

class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // The chosen path, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> OpenFile(const std::wstring& filterName, const std::wstring& pattern) = 0;
  virtual std::optional<std::string> SaveFile(const std::wstring& filterName, const std::wstring& pattern) = 0;
};
