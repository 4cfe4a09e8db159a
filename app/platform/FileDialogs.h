// FileDialogs: the open and save dialogs for profile and macro files.
//
// Linux realization: the desktop portal's FileChooser over the session bus (calls and the
// Response signal on the DBusThread), else zenity, run as a child of the bus thread.
// Provides: one file of one filter ("Name" with a pattern such as "*.xml"), a parent window
// given to the portal as "x11:<id>", a path chosen or a cancel. Does not provide: several
// files, folders, a default name or folder, an extension added to a typed name (the path
// is used as the user gave it), the parent window for zenity.
//
// A portal response of 1 (the user cancelled) or 2 (the dialog ended another way), a
// portal that leaves the bus while its dialog is open, a zenity exit status of 1, a URI
// that is not a local file, and the lack of both portal and zenity are all a cancel; the
// last two also print a line on standard output.
//
// Threads: OpenFile and SaveFile on the UI thread. They run a nested message loop until the
// answer arrives, so the program keeps painting and handling its posted messages; the
// owner window is disabled meanwhile. A WM_QUIT seen there ends the dialog as a cancel and
// is posted again for the outer loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "vexui/port/PortTypes.h"

class DBusThread;

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  uint64_t parentXid = 0;  // the owner's X11 window; 0 asks the backend for it
  std::wstring title;
  std::wstring filterName;
  std::string pattern;  // "*.xml"
};

class FileDialogs {
 public:
  // `dbus` must run while a dialog is shown; `zenity` is the fallback program, looked up
  // on PATH.
  explicit FileDialogs(DBusThread& dbus, std::string zenity = "zenity");

  // The chosen file's path (bytes as the file system has them), or nullopt for a cancel.
  // The portal's dialog is parented to the native window of `owner`'s top-level window.
  std::optional<std::string> OpenFile(VexUI::HWND owner, const std::wstring& title, const std::wstring& filterName,
                                      const std::string& pattern);
  std::optional<std::string> SaveFile(VexUI::HWND owner, const std::wstring& title, const std::wstring& filterName,
                                      const std::string& pattern);
  std::optional<std::string> Show(VexUI::HWND owner, const FileDialogRequest& request);

  // The portal's parent window text: "x11:" and the window id in hexadecimal, or "".
  static std::string PortalParent(uint64_t xid);
  // The portal's request path for a connection's unique name and a token: the name
  // without its ':' and with '.' turned into '_'.
  static std::string RequestPath(const std::string& uniqueName, const std::string& token);

 private:
  DBusThread& m_dbus;
  std::string m_zenity;
};
