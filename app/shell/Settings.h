// The program's small settings in its settings key ("LCID", "exit_mode"), each a decimal
// number stored as text.
#pragma once

#include <string>

// Reads a value: a missing key is created and reads 0; a key that cannot be opened, and a
// missing, empty or malformed value, read 0.
int ReadSetting(const std::wstring& name);
// Writes a value when the key exists; never creates it. Failures are ignored.
void WriteSetting(const std::wstring& name, const std::wstring& text);

// ReadSetting with the value given when the key can neither be opened nor created.
int ReadSettingOr(const std::wstring& name, int whenUnavailable);
