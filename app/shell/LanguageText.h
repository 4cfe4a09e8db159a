// Every visible text of the program: looked up by number in the current language's file
// "<program folder>/language/<language id>.lan".
#pragma once

#include <string>

// The text with key `id` in `section` of the current language's file; empty when the
// file, the section or the key is missing. At most 259 characters.
std::wstring GetText(const std::wstring& section, int id);

// GetText in the section every dialog text lives in, "KB.DIALOG".
std::wstring GetDialogText(int id);

// The language file of a language id, in the given program folder (with its slash).
std::wstring LanguageFilePath(const std::wstring& programFolderSlash, int languageId);
