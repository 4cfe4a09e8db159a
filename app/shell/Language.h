// The current language id (1033 English, 2052 Simplified Chinese; any other stored value
// is kept as it is) and its setting "LCID" in the program's settings key.
#pragma once

// The process-wide language id; 1033 until start-up sets it. Read from any thread.
int CurrentLanguageId();
void SetCurrentLanguageId(int id);

// Reads "LCID": 0 when the settings key was missing (it is created) or the value is
// missing, empty or not a number; 1033 when the key can neither be opened nor created.
int ReadLanguageIdSetting();
// Writes "LCID" in decimal when the key exists; failures are ignored.
void WriteLanguageIdSetting(int id);

// Start-up's language step: the stored id, or on a first run the user's UI language
// (1033 or 2052), which is then stored. Sets and returns the current language id.
int InitLanguageId();
