// Starting the program with the user's session.
//
// Linux realization of the Run key value: the desktop entry
// $XDG_CONFIG_HOME/autostart/<device name>.desktop, whose Exec line starts the program by
// its absolute path. The entry counts as on when it exists and is neither Hidden nor
// disabled for GNOME.
#pragma once

#include <string>

// The autostart entry's path for a device name.
std::string AutostartEntryPath(const std::wstring& deviceName);

// Writes (on) or deletes (off) the entry that starts `program`. Failures are ignored.
void SetAutostart(bool on, const std::wstring& deviceName, const std::string& program);

// Whether the entry exists and is not switched off.
bool IsAutostartOn(const std::wstring& deviceName);

// Quotes one argument of an Exec line by the desktop-entry rules, including the escapes
// of the string type, so the line can be written into the file as it is.
std::string DesktopExecArgument(const std::string& argument);
