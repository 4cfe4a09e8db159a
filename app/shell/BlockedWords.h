// The check of names the user types (macro and profile names) against a short list of
// insults.
#pragma once

#include <string>

// True when the text holds a blocked word; Latin letters are compared in lower case.
bool ContainsBlockedWord(const std::wstring& text);
