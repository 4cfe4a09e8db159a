// Small printf-style formatting for wide strings (g++ 12 has no <format>), and the path
// helper that keeps the system's backslash path texts in the code.
//
// Conversions: %d %i %u %x %X %o %c %s %f %e %g %p %%, with the flags "-+ 0#", a width, a
// precision and any length modifier (h, l, ll, z, I64 ... are accepted and ignored: the
// argument's own type decides). %s takes wide or UTF-8 strings; %d given a string prints
// the string, %s given a number prints the number. A missing argument prints nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace VexUI {

class FmtArg {
 public:
  enum class Kind { Signed, Unsigned, Double, Text };

  template <class T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
  FmtArg(T v) : m_kind(Kind::Signed), m_int(static_cast<long long>(v)) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_signed_v<T>, int> = 0>
  FmtArg(T v) : m_kind(Kind::Unsigned), m_uint(static_cast<unsigned long long>(v)) {}
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FmtArg(T v) : FmtArg(static_cast<std::underlying_type_t<T>>(v)) {}
  FmtArg(double v) : m_kind(Kind::Double), m_double(v) {}
  FmtArg(const wchar_t* s) : m_kind(Kind::Text), m_text(s ? s : L"") {}
  FmtArg(const std::wstring& s) : m_kind(Kind::Text), m_text(s) {}
  FmtArg(std::wstring_view s) : m_kind(Kind::Text), m_text(s) {}
  FmtArg(const char* s);
  FmtArg(const std::string& s);
  FmtArg(const void* p) : m_kind(Kind::Unsigned), m_uint(reinterpret_cast<uintptr_t>(p)) {}

  Kind GetKind() const { return m_kind; }
  long long AsSigned() const;
  unsigned long long AsUnsigned() const;
  double AsDouble() const;
  std::wstring_view AsText() const { return m_text; }

 private:
  Kind m_kind;
  long long m_int = 0;
  unsigned long long m_uint = 0;
  double m_double = 0;
  std::wstring m_owned;  // holds converted UTF-8 text
  std::wstring_view m_text;
};

std::wstring FormatV(std::wstring_view format, std::initializer_list<FmtArg> args);

template <class... A>
std::wstring Format(std::wstring_view format, const A&... args) {
  return FormatV(format, {FmtArg(args)...});
}

// Formats a path text of the system ("%s\\layouts\\%s.xml", "db\\%s_data_v1.db"): the
// backslashes of the format become slashes, then the values are inserted unchanged, so a
// path that comes from the user or the system is never rewritten.
std::wstring PathFormatV(std::wstring_view format, std::initializer_list<FmtArg> args);

template <class... A>
std::wstring FormatPath(std::wstring_view format, const A&... args) {
  return PathFormatV(format, {FmtArg(args)...});
}

}  // namespace VexUI
