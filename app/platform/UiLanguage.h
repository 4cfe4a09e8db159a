// The user's default user-interface language.
//
// Linux realization: the first non-empty of LC_ALL, LC_MESSAGES and LANG, read as text.
// Only its language part counts ("de" of "de_DE.UTF-8@euro").
#pragma once

#include <string>

// The locale text that decides the UI language; empty when none is set.
std::string UiLocaleName();

// The language id the program uses for the user's UI language: 1033 for every English
// locale, for "C" and "POSIX" and when nothing is set; 2052 for every other language.
int DefaultUiLanguageId();
