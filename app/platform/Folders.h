// The program folder, the per-user data folder and folder creation.
//
// Linux realization: the program folder is the folder of /proc/self/exe; the local
// application data folder is $XDG_DATA_HOME (default ~/.local/share).
#pragma once

#include <string>

// The folder of the running executable without a trailing slash ("%s\config.xml").
std::wstring ProgramFolder();
// The same with a trailing slash ("%slanguage\%d.lan").
std::wstring ProgramFolderSlash();

// The user's local application data folder without a trailing slash: $XDG_DATA_HOME when
// it is an absolute path, else $HOME/.local/share (the password entry's home without HOME).
std::wstring LocalAppDataFolder();
// "<local application data>/<device name> Files/", with the trailing slash.
std::wstring DataFolder();

// Succeeds at once when `path` is a directory. Otherwise creates every ancestor from left to
// right (each prefix that ends before a slash, failures ignored) and then the path itself;
// succeeds when that last creation worked or found the folder already there.
bool CreateFolderWithParents(const std::wstring& path);
