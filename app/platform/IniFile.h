// IniFile: reading private-profile (INI) strings, as the language files and desktop entries
// are read.
//
// Rules: section and key names compare without regard to ASCII case; blanks around names
// and values are removed, then one pair of matching quotes around a value; the first of
// two equal keys (or sections) wins; lines starting with ';' are comments; CRLF or LF;
// UTF-8 with or without a byte-order mark, or UTF-16LE with its mark. A value is cut to
// 259 characters, as the system's 260-character buffer would cut it.
//
// Files are parsed once and kept; a file whose size or modification time changed is read
// again on the next lookup. Thread-safe.
#pragma once

#include <memory>
#include <string>

class IniFile {
 public:
  static constexpr size_t kMaxValue = 259;

  // A parsed file.
  class Contents;
  // The parsed file, from the cache when its size, inode and modification time are
  // unchanged; null when it cannot be read.
  static std::shared_ptr<const Contents> Load(const std::string& path);
  // The value of `key` in `section` of parsed contents; `fallback` when missing.
  static std::wstring Find(const Contents& contents, const std::wstring& section, const std::wstring& key,
                           const std::wstring& fallback = L"");

  // The value of `key` in `section` of the file; `fallback` when the file, the section or
  // the key is missing.
  static std::wstring GetString(const std::wstring& path, const std::wstring& section,
                                const std::wstring& key, const std::wstring& fallback = L"");
  // The same with the path already in UTF-8.
  static std::wstring GetString(const std::string& path, const std::wstring& section,
                                const std::wstring& key, const std::wstring& fallback = L"");

  // Parses INI text (already decoded) and looks the key up, without any cache.
  static std::wstring Lookup(const std::wstring& text, const std::wstring& section,
                             const std::wstring& key, const std::wstring& fallback = L"");

  // Decodes the bytes of an INI file: UTF-16LE with its mark, else UTF-8 (mark skipped).
  static std::wstring Decode(const std::string& bytes);
};
