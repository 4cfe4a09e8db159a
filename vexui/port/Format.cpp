// printf-style formatting into wide strings.
#include "vexui/port/Format.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "vexui/port/StringConv.h"

namespace VexUI {

// Narrow text is converted to wide once and kept in m_owned; m_text then views that copy, which
// works because m_owned is declared before m_text and so is built first.
FmtArg::FmtArg(const char* s) : m_kind(Kind::Text), m_owned(WideFromUtf8(s ? s : "")), m_text(m_owned) {}
FmtArg::FmtArg(const std::string& s) : m_kind(Kind::Text), m_owned(WideFromUtf8(s)), m_text(m_owned) {}

// Lets a %d print whatever the argument holds: an unsigned value is cast and a double is truncated
// toward zero (2.7 gives 2, -2.7 gives -2); a text argument gives 0.
long long FmtArg::AsSigned() const {
  switch (m_kind) {
    case Kind::Signed: return m_int;
    case Kind::Unsigned: return static_cast<long long>(m_uint);
    case Kind::Double: return static_cast<long long>(m_double);
    case Kind::Text: break;
  }
  return 0;
}

// A signed value converts modulo 2^64, so %x of -1 prints ffffffffffffffff; a text argument gives
// 0.
unsigned long long FmtArg::AsUnsigned() const {
  switch (m_kind) {
    case Kind::Signed: return static_cast<unsigned long long>(m_int);
    case Kind::Unsigned: return m_uint;
    case Kind::Double: return static_cast<unsigned long long>(m_double);
    case Kind::Text: break;
  }
  return 0;
}

// Feeds the floating conversions, so %f given an integer still prints it (5 gives 5.000000); a
// text argument gives 0.
double FmtArg::AsDouble() const {
  switch (m_kind) {
    case Kind::Signed: return static_cast<double>(m_int);
    case Kind::Unsigned: return static_cast<double>(m_uint);
    case Kind::Double: return m_double;
    case Kind::Text: break;
  }
  return 0;
}

namespace {

// One parsed % directive: its flags as narrow characters, a width and a precision where -1 means
// not given, and the conversion letter.
struct Directive {
  std::string flags;
  int width = -1;
  int precision = -1;
  wchar_t conv = 0;
};

// Pads with spaces only, on the right when the '-' flag is present and on the left otherwise; a
// body already as wide as the width is appended untouched. E.g. width 5 and body "ab" give "
// ab", or "ab   " with '-'.
void AppendPadded(std::wstring& out, std::wstring_view body, const Directive& directive) {
  const bool left = directive.flags.find('-') != std::string::npos;
  const size_t width = directive.width > 0 ? static_cast<size_t>(directive.width) : 0;
  if (!left && body.size() < width) out.append(width - body.size(), L' ');
  out.append(body);
  if (left && body.size() < width) out.append(width - body.size(), L' ');
}

// Numbers go through snprintf with a rebuilt narrow directive: the digits are ASCII.
void AppendNumber(std::wstring& out, const Directive& directive, const FmtArg& arg) {
  // Rebuilds the directive as narrow text, e.g. flags "-0", width 8, precision 3 and conversion d
  // give "%-08.3lld"; the ll suits the long long and unsigned long long that AsSigned and
  // AsUnsigned return.
  std::string f(1, '%');
  f += directive.flags;
  if (directive.width >= 0) f += std::to_string(directive.width);
  if (directive.precision >= 0) {
    f += '.';
    f += std::to_string(directive.precision);
  }
  char buf[512];
  int n = 0;
  switch (directive.conv) {
    case L'd': case L'i':
      f += "lld";
      n = std::snprintf(buf, sizeof buf, f.c_str(), arg.AsSigned());
      break;
    case L'u': case L'x': case L'X': case L'o':
      f += "ll";
      f += static_cast<char>(directive.conv);
      n = std::snprintf(buf, sizeof buf, f.c_str(), arg.AsUnsigned());
      break;
    // %p ignores flags, width and precision and prints 0x followed by lowercase hex digits.
    case L'p':
      n = std::snprintf(buf, sizeof buf, "0x%llx", arg.AsUnsigned());
      break;
    // Reached by f, F, e, E, g and G, and by the g that FormatV picks for a double printed under
    // %s.
    default:
      f += static_cast<char>(directive.conv);
      n = std::snprintf(buf, sizeof buf, f.c_str(), arg.AsDouble());
      break;
  }
  // snprintf returns the length it would have written, which can exceed buf, so the copy is
  // clamped to the 511 characters buf holds; each byte widens through unsigned char so it cannot
  // sign-extend.
  if (n < 0) return;
  const size_t len = std::min(static_cast<size_t>(n), sizeof buf - 1);
  for (size_t i = 0; i < len; ++i) out.push_back(static_cast<unsigned char>(buf[i]));
}

}  // namespace

// Walks the format once, copying plain characters and replacing each directive with the next
// argument in order; arguments left over are ignored. The reserve allows about 16 characters per
// argument.
std::wstring FormatV(std::wstring_view format, std::initializer_list<FmtArg> args) {
  std::wstring out;
  out.reserve(format.size() + 16 * args.size());
  const FmtArg* next = args.begin();
  size_t i = 0;
  while (i < format.size()) {
    const wchar_t c = format[i++];
    if (c != L'%') {
      out.push_back(c);
      continue;
    }
    // A lone % at the very end of the format is kept as written.
    if (i >= format.size()) {
      out.push_back(L'%');
      break;
    }
    if (format[i] == L'%') {
      out.push_back(L'%');
      ++i;
      continue;
    }
    Directive directive;
    // Flags are gathered in any order and any number, e.g. "%-+5d" gives flags "-+".
    while (i < format.size() && std::wstring_view(L"-+ 0#").find(format[i]) != std::wstring_view::npos)
      directive.flags.push_back(static_cast<char>(format[i++]));
    // Width digits accumulate only while the value is below 10000.
    if (i < format.size() && format[i] >= L'0' && format[i] <= L'9') {
      directive.width = 0;
      while (i < format.size() && format[i] >= L'0' && format[i] <= L'9' && directive.width < 10000)
        directive.width = directive.width * 10 + (format[i++] - L'0');
    }
    if (i < format.size() && format[i] == L'.') {
      ++i;
      directive.precision = 0;
      while (i < format.size() && format[i] >= L'0' && format[i] <= L'9' && directive.precision < 10000)
        directive.precision = directive.precision * 10 + (format[i++] - L'0');
    }
    // I64 and I32 are tested before the single-letter loop, because that loop would stop at their
    // digits.
    if (format.substr(i, 3) == L"I64" || format.substr(i, 3) == L"I32") i += 3;
    while (i < format.size() && std::wstring_view(L"hlLqjztI").find(format[i]) != std::wstring_view::npos) ++i;
    // A directive cut off by the end of the format prints nothing, e.g. a trailing "%5l".
    if (i >= format.size()) break;
    directive.conv = format[i++];
    if (std::wstring_view(L"diuxXocsSfFeEgGp").find(directive.conv) == std::wstring_view::npos) {
      // Unknown conversion: keep it as written.
      out.push_back(L'%');
      out.push_back(directive.conv);
      continue;
    }
    // A directive beyond the last argument prints nothing and consumes nothing.
    if (next == args.end()) continue;
    const FmtArg& arg = *next++;
    // %c takes the first character of a text argument or uses a number as the character code; an
    // empty text gives a NUL character, which is still appended and padded.
    if (directive.conv == L'c') {
      wchar_t ch = arg.GetKind() == FmtArg::Kind::Text
                       ? (arg.AsText().empty() ? L'\0' : arg.AsText()[0])
                       : static_cast<wchar_t>(arg.AsUnsigned());
      AppendPadded(out, std::wstring_view(&ch, 1), directive);
    } else if (directive.conv == L's' || directive.conv == L'S' || arg.GetKind() == FmtArg::Kind::Text) {
      if (arg.GetKind() == FmtArg::Kind::Text) {
        std::wstring_view text = arg.AsText();
        // Precision cuts text before padding: "%-6.3s" of "abcdef" gives "abc   ".
        if (directive.precision >= 0 && text.size() > static_cast<size_t>(directive.precision))
          text = text.substr(0, static_cast<size_t>(directive.precision));
        AppendPadded(out, text, directive);
      } else {
        // A number under %s prints in its plain form, %g for a double and %d or %u otherwise;
        // flags and width stay, but the precision is dropped because for %s it means a text cut.
        Directive numeric = directive;
        numeric.conv = arg.GetKind() == FmtArg::Kind::Double ? L'g'
                       : arg.GetKind() == FmtArg::Kind::Signed ? L'd' : L'u';
        numeric.precision = -1;
        AppendNumber(out, numeric, arg);
      }
    } else {
      AppendNumber(out, directive, arg);
    }
  }
  return out;
}

// E.g. L"db\\%s.db" with L"a\\b" gives L"db/a\\b.db": the backslash inside the value is kept.
std::wstring PathFormatV(std::wstring_view format, std::initializer_list<FmtArg> args) {
  std::wstring slashed(format);
  for (wchar_t& c : slashed)
    if (c == L'\\') c = L'/';
  return FormatV(slashed, args);
}

}  // namespace VexUI
