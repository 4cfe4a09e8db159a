// Windows code pages on Linux: the system's ANSI code page, the one table from code page
// numbers to iconv names, and conversions between wide text and a code page's bytes.
//
// Linux realization: UTF-8 and UTF-16 are converted here directly (exact surrogate and
// replacement rules); every other code page goes through glibc's iconv. A code page that
// iconv cannot open counts as an unknown encoding.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace CodePage {

constexpr int kUtf8 = 65001;
constexpr int kUtf16Le = 1200;
constexpr int kUtf16Be = 1201;
constexpr int kWindows1252 = 1252;
constexpr int kGbk = 936;

// What a conversion had to give up: invalid input sequences (each decoded as U+FFFD) or
// characters the target cannot carry (each encoded as '?'), and whether the input ended
// inside a multi-byte sequence.
struct ConversionReport {
  size_t replaced = 0;
  bool truncated = false;
};

// The system's ANSI code page: GBK (936) when the locale's language is Chinese, else
// Windows-1252. The locale is the first non-empty of LC_ALL, LC_CTYPE and LANG.
int AnsiCodePage();

// The iconv name of a code page, or nullptr when the table has none.
const char* IconvName(int codePage);

// Decodes bytes of the code page into wide text, appending to `out`. Invalid sequences
// become U+FFFD and decoding goes on. False, with `out` untouched, when the code page is
// unknown or iconv cannot open it.
bool Decode(int codePage, std::string_view bytes, std::wstring& out, ConversionReport* report = nullptr);

// Encodes wide text in the code page, appending to `out`. Characters the code page cannot
// represent are written as '?'. False, with `out` untouched, when the code page is unknown.
bool Encode(int codePage, std::wstring_view text, std::string& out, ConversionReport* report = nullptr);

}  // namespace CodePage
