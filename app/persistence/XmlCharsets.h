// Charset names as XML declarations and HTML meta tags give them, mapped to Windows code
// page numbers for the conversions of app/platform/CodePage.h.
#pragma once

#include <string_view>

// The code page of a charset name, looked up without regard to case; 0 for a name the
// table does not know. Every name that begins with "utf-32" maps to 65005.
int CodePageFromCharsetName(std::wstring_view name);
