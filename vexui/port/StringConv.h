// The one pair of conversions between wide strings (one code point per wchar_t) and UTF-8,
// used at every boundary: files, SQLite, Pango, the environment and sockets.
#pragma once

#include <string>
#include <string_view>

namespace VexUI {

// Decodes UTF-8. Every invalid or truncated sequence, overlong form, surrogate or value past
// U+10FFFF becomes one U+FFFD, and decoding goes on after it.
std::wstring WideFromUtf8(std::string_view text);

// Encodes as UTF-8. Code points that UTF-8 cannot carry (surrogates, values past U+10FFFF)
// become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace VexUI
