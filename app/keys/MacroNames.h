// How macro names are shown and how new ones are made up.
#pragma once

#include <string>
#include <vector>

// The name a list shows for a stored macro name: with language 2052 a name beginning with
// "Macro", and with language 1033 one beginning with "宏", is shown as `macroText` (text 331)
// followed by the rest of the name, so default names read in the current language.
std::wstring MacroDisplayName(const std::wstring& name, int languageId, const std::wstring& macroText);

// "<base> 1", "<base> 2", ...: the first that equals none of `shown`. The search ends at
// 1000, whose name is returned even if taken.
std::wstring UniqueMacroName(const std::wstring& base, const std::vector<std::wstring>& shown);
