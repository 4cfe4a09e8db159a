// Code page conversions: UTF-8 and UTF-16 directly, everything else through iconv.
#include "app/platform/CodePage.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "vexui/port/StringConv.h"

namespace CodePage {
namespace {

// Stands in for every input sequence that cannot be decoded and for every code point that cannot
// be encoded to UTF-16; DecodeUtf8 finds its replacements by counting this character in what it
// appended.
constexpr wchar_t kReplacement = 0xFFFD;

struct IconvRow {
  int codePage;
  const char* name;
};

// The one table from Windows code page numbers to iconv names. glibc knows most code pages
// as "CP<n>" or "IBM<n>", but not the Unicode ones (65001, 1200, 1201, 12000, 65005) nor
// the ISO, EUC and ISO-2022 pages Windows numbers in the 20000s and 50000s. Kept sorted by
// code page for the binary search in IconvName.
constexpr IconvRow kIconvRows[] = {
    {37, "IBM037"},          {437, "IBM437"},           {500, "IBM500"},
    {708, "ISO-8859-6"},     {737, "CP737"},            {775, "CP775"},
    {850, "IBM850"},         {852, "IBM852"},           {855, "IBM855"},
    {857, "IBM857"},         {858, "CP858"},            {860, "IBM860"},
    {861, "IBM861"},         {862, "IBM862"},           {863, "IBM863"},
    {864, "IBM864"},         {865, "IBM865"},           {866, "IBM866"},
    {869, "IBM869"},         {870, "IBM870"},           {874, "CP874"},
    {875, "IBM875"},         {932, "CP932"},            {936, "CP936"},
    {949, "CP949"},          {950, "CP950"},            {1026, "IBM1026"},
    {1047, "IBM1047"},       {1140, "IBM1140"},         {1141, "IBM1141"},
    {1142, "IBM1142"},       {1143, "IBM1143"},         {1144, "IBM1144"},
    {1145, "IBM1145"},       {1146, "IBM1146"},         {1147, "IBM1147"},
    {1148, "IBM1148"},       {1149, "IBM1149"},         {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},      {1250, "CP1250"},          {1251, "CP1251"},
    {1252, "CP1252"},        {1253, "CP1253"},          {1254, "CP1254"},
    {1255, "CP1255"},        {1256, "CP1256"},          {1257, "CP1257"},
    {1258, "CP1258"},        {1361, "JOHAB"},           {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"}, {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"},
    {12000, "UTF-32LE"},     {12001, "UTF-32BE"},       {20127, "ASCII"},
    {20273, "IBM273"},       {20277, "IBM277"},         {20278, "IBM278"},
    {20280, "IBM280"},       {20284, "IBM284"},         {20285, "IBM285"},
    {20290, "IBM290"},       {20297, "IBM297"},         {20420, "IBM420"},
    {20423, "IBM423"},       {20424, "IBM424"},         {20866, "KOI8-R"},
    {20871, "IBM871"},       {20880, "IBM880"},         {20905, "IBM905"},
    {20932, "EUC-JP"},       {20936, "EUC-CN"},         {21025, "IBM1025"},
    {21866, "KOI8-U"},       {28591, "ISO-8859-1"},     {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},   {28594, "ISO-8859-4"},     {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},   {28597, "ISO-8859-7"},     {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},   {28603, "ISO-8859-13"},    {28605, "ISO-8859-15"},
    {38598, "ISO-8859-8"},   {50220, "ISO-2022-JP"},    {50221, "ISO-2022-JP"},
    {50222, "ISO-2022-JP"},  {50225, "ISO-2022-KR"},    {50227, "ISO-2022-CN"},
    {51932, "EUC-JP"},       {51936, "EUC-CN"},         {51949, "EUC-KR"},
    {54936, "GB18030"},      {65000, "UTF-7"},          {65001, "UTF-8"},
    {65005, "UTF-32"},
};

// Evaluated at compile time; the strict comparison rejects repeated code pages as well as
// disorder, so the binary search in IconvName finds at most one row per code page.
constexpr bool RowsSorted() {
  for (size_t i = 1; i < std::size(kIconvRows); ++i) {
    if (kIconvRows[i - 1].codePage >= kIconvRows[i].codePage) return false;
  }
  return true;
}
static_assert(RowsSorted(), "kIconvRows must be sorted by code page without repeats");

// Owns one iconv conversion descriptor.
class Iconv {
 public:
  // iconv_open signals failure with (iconv_t)-1 rather than null, which IsOpen tests and the
  // destructor respects; copying is deleted so each descriptor is closed exactly once.
  Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (IsOpen()) iconv_close(m_cd);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// The wide character set of iconv: one UCS-4 code point per wchar_t in host byte order.
constexpr const char* kWideName = "WCHAR_T";

// An output buffer for iconv that grows on demand; `Ptr`/`Left` are the iconv cursor.
template <class String>
class OutBuffer {
 public:
  using Char = typename String::value_type;
  // At least 16 characters, so that Grow's doubling always adds room even for empty input.
  explicit OutBuffer(size_t initialChars) : m_buf(std::max<size_t>(initialChars, 16), Char{}) {}
  char** Ptr() { return &m_ptr; }
  size_t* Left() { return &m_left; }
  // Must run before the first iconv call: it points the cursor at the start and sets the free
  // space in bytes, not characters.
  void Begin() {
    m_ptr = reinterpret_cast<char*>(m_buf.data());
    m_left = m_buf.size() * sizeof(Char);
  }
  // Resizing may move the storage, so the cursor is rebuilt from the byte offset; for example 16
  // wide characters (64 bytes) with 40 used become 32, with the cursor at byte 40 and 88 bytes
  // left.
  void Grow() {
    const size_t used = Used();
    m_buf.resize(m_buf.size() * 2);
    m_ptr = reinterpret_cast<char*>(m_buf.data()) + used;
    m_left = m_buf.size() * sizeof(Char) - used;
  }
  size_t Used() const { return static_cast<size_t>(m_ptr - reinterpret_cast<const char*>(m_buf.data())); }
  // Writes one character past iconv, for a replacement after an error, growing first when less
  // than one character fits.
  void Push(Char c) {
    if (m_left < sizeof(Char)) Grow();
    std::memcpy(m_ptr, &c, sizeof(Char));
    m_ptr += sizeof(Char);
    m_left -= sizeof(Char);
  }
  // Used is in bytes, so dividing by the character size appends only whole characters.
  void AppendTo(String& out) const { out.append(m_buf.data(), Used() / sizeof(Char)); }

 private:
  String m_buf;
  char* m_ptr = nullptr;
  size_t m_left = 0;
};

// True when the bytes end inside a UTF-8 sequence whose lead byte promised more.
bool EndsInsideUtf8Sequence(std::string_view bytes) {
  // Skips up to three continuation bytes from the end; the first lead byte met tells how long its
  // sequence should be. For "E2 82" at the end, 0x82 is skipped and 0xE2 needs 3 bytes but has 2,
  // so true; "E2 82 AC" has all 3, so false.
  for (size_t back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;
    const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return need > back;
  }
  return false;
}

void DecodeUtf8(std::string_view bytes, std::wstring& out, ConversionReport& report) {
  const size_t before = out.size();
  // Assigning into an empty string avoids building the converted text and then copying it onto the
  // end.
  if (out.empty()) {
    out = VexUI::WideFromUtf8(bytes);  // no second copy of a whole document
  } else {
    out += VexUI::WideFromUtf8(bytes);
  }
  // Only invalid input is scanned, and only from `before` onward, so text already in `out` is not
  // counted.
  if (!VexUI::IsValidUtf8(bytes)) {
    report.replaced += static_cast<size_t>(std::count(out.begin() + static_cast<ptrdiff_t>(before), out.end(), kReplacement));
    report.truncated = EndsInsideUtf8Sequence(bytes);
  }
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::wstring& out, ConversionReport& report) {
  // An odd trailing byte is left out of `units` and handled after the loop.
  const size_t units = bytes.size() / 2;
  auto unitAt = [&](size_t i) -> char32_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (char32_t{b0} << 8 | b1) : (char32_t{b1} << 8 | b0);
  };
  out.reserve(out.size() + units);
  for (size_t i = 0; i < units; ++i) {
    const char32_t u = unitAt(i);
    // A high surrogate followed by a low one is one code point, e.g. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, stored whole in one wchar_t.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t low = unitAt(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00)));
        ++i;
        continue;
      }
    }
    // A surrogate not consumed as part of a pair (a high one at the end or before a non-low unit,
    // or a stray low one) becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDFFF) {
      out.push_back(kReplacement);
      ++report.replaced;
    } else {
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  // A leftover single byte counts as a cut-off unit: one replacement and the truncated flag.
  if (bytes.size() % 2 != 0) {
    out.push_back(kReplacement);
    ++report.replaced;
    report.truncated = true;
  }
}

void EncodeUtf16(std::wstring_view text, bool bigEndian, std::string& out, ConversionReport& report) {
  auto putUnit = [&](char32_t u) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  };
  out.reserve(out.size() + text.size() * 2);
  for (wchar_t wc : text) {
    auto cp = static_cast<char32_t>(wc);
    // Values above U+10FFFF and lone surrogates cannot be written as UTF-16, so they become U+FFFD
    // and are counted.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = kReplacement;
      ++report.replaced;
    }
    // Code points above the BMP split into a pair, e.g. 0x1F600 gives D800 + 0x3D = D83D and DC00
    // + 0x200 = DE00.
    if (cp >= 0x10000) {
      putUnit(0xD800 + ((cp - 0x10000) >> 10));
      putUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      putUnit(cp);
    }
  }
}

// Only counts the code points UTF-8 cannot carry; the conversion itself is left to Utf8FromWide.
void EncodeUtf8(std::wstring_view text, std::string& out, ConversionReport& report) {
  for (wchar_t wc : text) {
    const auto cp = static_cast<char32_t>(wc);
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ++report.replaced;
  }
  out += VexUI::Utf8FromWide(text);
}

// Returns false only when the descriptor cannot be opened, before anything is written to `out`;
// every later problem is reported through `report` instead.
bool DecodeIconv(const char* name, std::string_view bytes, std::wstring& out, ConversionReport& report) {
  Iconv cd(kWideName, name);
  if (!cd.IsOpen()) return false;
  OutBuffer<std::wstring> buf(bytes.size() + 1);
  buf.Begin();
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    // A result other than -1 means iconv consumed all the input; on -1, errno tells which case
    // follows.
    if (iconv(cd.Get(), &in, &inLeft, buf.Ptr(), buf.Left()) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      buf.Grow();
    } else if (errno == EILSEQ) {
      // Skip one byte of the bad sequence and go on, so one bad byte costs one character.
      buf.Push(kReplacement);
      ++report.replaced;
      ++in;
      --inLeft;
    } else {  // EINVAL: the input ends inside a sequence
      buf.Push(kReplacement);
      ++report.replaced;
      report.truncated = true;
      break;
    }
  }
  // A call with null input flushes the descriptor's shift state into the output, growing the
  // buffer until it fits.
  while (iconv(cd.Get(), nullptr, nullptr, buf.Ptr(), buf.Left()) == static_cast<size_t>(-1) && errno == E2BIG) {
    buf.Grow();
  }
  buf.AppendTo(out);
  return true;
}

// As with DecodeIconv, false only when the descriptor cannot be opened; the buffer starts at one
// byte per character plus 16.
bool EncodeIconv(const char* name, std::wstring_view text, std::string& out, ConversionReport& report) {
  Iconv cd(name, kWideName);
  if (!cd.IsOpen()) return false;
  OutBuffer<std::string> buf(text.size() + 16);
  buf.Begin();
  char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data()));
  // iconv counts input in bytes, so each wide character is sizeof(wchar_t) of them.
  size_t inLeft = text.size() * sizeof(wchar_t);
  while (inLeft > 0) {
    if (iconv(cd.Get(), &in, &inLeft, buf.Ptr(), buf.Left()) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      buf.Grow();
      continue;
    }
    // A character the code page cannot carry (or a broken code point): write the code
    // page's own question mark in its place, through the same descriptor so that stateful
    // encodings stay in step.
    ++report.replaced;
    in += sizeof(wchar_t);
    inLeft -= sizeof(wchar_t);
    // Any error other than E2BIG skips one whole wide character and writes '?' in its place.
    wchar_t question = L'?';
    char* q = reinterpret_cast<char*>(&question);
    size_t qLeft = sizeof(question);
    while (iconv(cd.Get(), &q, &qLeft, buf.Ptr(), buf.Left()) == static_cast<size_t>(-1) && errno == E2BIG) {
      buf.Grow();
    }
  }
  // Writes the closing shift sequence of a stateful encoding such as ISO-2022-JP.
  while (iconv(cd.Get(), nullptr, nullptr, buf.Ptr(), buf.Left()) == static_cast<size_t>(-1) && errno == E2BIG) {
    buf.Grow();
  }
  buf.AppendTo(out);
  return true;
}

}  // namespace

// Only the language part is compared: "zh_CN.UTF-8" cuts at '_' to "zh" and gives 936, "zh" alone
// is kept whole, and "C" or "en_US" gives 1252; with none of the variables set, 1252.
int AnsiCodePage() {
  const char* locale = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return kWindows1252;
  const std::string_view text(locale);
  const std::string_view language = text.substr(0, text.find_first_of("_.@"));
  return language == "zh" ? kGbk : kWindows1252;
}

// lower_bound returns the first row not below `codePage`, so the equality test rejects gaps: 1252
// gives "CP1252", while 1259 lands on the 1361 row and gives nullptr.
const char* IconvName(int codePage) {
  const auto* end = std::end(kIconvRows);
  const auto* row = std::lower_bound(std::begin(kIconvRows), end, codePage,
                                     [](const IconvRow& r, int cp) { return r.codePage < cp; });
  return row != end && row->codePage == codePage ? row->name : nullptr;
}

// When the caller passes no report, a local one absorbs the counts. The three Unicode forms
// handled here always succeed; any other code page needs both a table row and an iconv that opens
// it.
bool Decode(int codePage, std::string_view bytes, std::wstring& out, ConversionReport* report) {
  ConversionReport local;
  ConversionReport& r = report ? *report : local;
  switch (codePage) {
    case kUtf8: DecodeUtf8(bytes, out, r); return true;
    case kUtf16Le: DecodeUtf16(bytes, false, out, r); return true;
    case kUtf16Be: DecodeUtf16(bytes, true, out, r); return true;
    default: break;
  }
  const char* name = IconvName(codePage);
  return name && DecodeIconv(name, bytes, out, r);
}

// Chooses the converter the same way as Decode, with the same fallback to a local report.
bool Encode(int codePage, std::wstring_view text, std::string& out, ConversionReport* report) {
  ConversionReport local;
  ConversionReport& r = report ? *report : local;
  switch (codePage) {
    case kUtf8: EncodeUtf8(text, out, r); return true;
    case kUtf16Le: EncodeUtf16(text, false, out, r); return true;
    case kUtf16Be: EncodeUtf16(text, true, out, r); return true;
    default: break;
  }
  const char* name = IconvName(codePage);
  return name && EncodeIconv(name, text, out, r);
}

}  // namespace CodePage
