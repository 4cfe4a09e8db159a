// Private-profile string reading with a per-file cache.
#include "app/platform/IniFile.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/platform/WholeFile.h"
#include "vexui/port/StringConv.h"

namespace {

// Only blanks and tabs are removed at the front; a trailing '\r' is also removed, which is how
// CRLF lines lose their CR.
std::wstring Trim(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == L' ' || s[b] == L'\t')) ++b;
  while (e > b && (s[e - 1] == L' ' || s[e - 1] == L'\t' || s[e - 1] == L'\r')) --e;
  return std::wstring(s.substr(b, e - b));
}

// Only ASCII letters are folded; other characters compare exactly.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return s;
}

// Parsed file: lower-cased "section" -> lower-cased "key" -> value, first occurrence kept.
using Sections = std::unordered_map<std::wstring, std::unordered_map<std::wstring, std::wstring>>;

// The loop runs while `start <= size`, so a last line without '\n' is still read; text ending in
// '\n' gives one extra empty line, which is skipped. Keys before any section header have no
// `current` and are dropped.
Sections Parse(const std::wstring& text) {
  Sections sections;
  std::unordered_map<std::wstring, std::wstring>* current = nullptr;
  bool skipSection = false;  // a repeated section: its keys do not count
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = Trim(std::wstring_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == L';') continue;
    if (line[0] == L'[') {
      const size_t close = line.find(L']');
      // Without a ']' the rest of the line is the name. For "[Main]" close is 5, substr(1, 4)
      // gives "Main", stored as "main".
      const std::wstring name = Lower(Trim(line.substr(1, close == std::wstring::npos ? line.size() - 1 : close - 1)));
      // A repeated section still points `current` at the first one's map, but `skipSection` makes
      // its keys ignored, so the first section wins whole.
      skipSection = sections.count(name) > 0;
      current = &sections[name];
      continue;
    }
    if (!current || skipSection) continue;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) continue;
    const std::wstring key = Lower(Trim(line.substr(0, eq)));
    // An empty key or a key already present is ignored, keeping the first value.
    if (key.empty() || current->count(key)) continue;
    std::wstring value = Trim(line.substr(eq + 1));
    // Quotes are removed only when both ends match: "\"x\"" becomes "x", while a lone "\"" stays
    // as it is.
    if (value.size() >= 2 && (value[0] == L'"' || value[0] == L'\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    if (value.size() > IniFile::kMaxValue) value.resize(IniFile::kMaxValue);
    current->emplace(key, std::move(value));
  }
  return sections;
}

std::wstring FindIn(const Sections& sections, const std::wstring& section, const std::wstring& key,
                    const std::wstring& fallback) {
  const auto s = sections.find(Lower(section));
  if (s == sections.end()) return fallback;
  const auto k = s->second.find(Lower(key));
  return k == s->second.end() ? fallback : k->second;
}

}  // namespace

// The size, inode and modification time together identify the file version that `sections` came
// from; Load compares all three with a fresh stat.
class IniFile::Contents {
 public:
  timespec mtime{};
  off_t size = -1;
  ino_t inode = 0;
  Sections sections;
};

namespace {

using CachedFile = IniFile::Contents;

// Guards the cache; a parsed file is shared so a lookup never holds the lock while reading.
std::mutex g_cacheLock;
// Keyed by the path exactly as the caller spelled it; entries are replaced but never removed.
std::map<std::string, std::shared_ptr<const CachedFile>> g_cache;  // guarded by g_cacheLock

}  // namespace

// The lock is held only for the cache check and the store. Two threads that miss at once both read
// and parse, and the later store replaces the earlier. A file that stat cannot see gives null
// without touching the cache.
std::shared_ptr<const IniFile::Contents> IniFile::Load(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return nullptr;
  {
    std::lock_guard<std::mutex> lock(g_cacheLock);
    const auto it = g_cache.find(file);
    if (it != g_cache.end() && it->second->size == st.st_size && it->second->inode == st.st_ino &&
        it->second->mtime.tv_sec == st.st_mtim.tv_sec && it->second->mtime.tv_nsec == st.st_mtim.tv_nsec)
      return it->second;
  }
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) return nullptr;
  auto parsed = std::make_shared<CachedFile>();
  parsed->mtime = st.st_mtim;
  parsed->size = st.st_size;
  parsed->inode = st.st_ino;
  parsed->sections = Parse(IniFile::Decode(bytes));
  std::lock_guard<std::mutex> lock(g_cacheLock);
  g_cache[file] = parsed;
  return parsed;
}

std::wstring IniFile::Decode(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    // `i + 1 < size` drops an odd trailing byte. A high surrogate followed by a low one is joined:
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const char32_t unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
        const char32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
        if (low >= 0xDC00 && low <= 0xDFFF) {
          out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
          i += 2;
          continue;
        }
      }
      // A surrogate that is not part of a pair becomes U+FFFD.
      out.push_back(unit >= 0xD800 && unit <= 0xDFFF ? L'\uFFFD' : static_cast<wchar_t>(unit));
    }
    return out;
  }
  std::string_view utf8(bytes);
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  return VexUI::WideFromUtf8(utf8);
}

// Parses the text anew on every call.
std::wstring IniFile::Lookup(const std::wstring& text, const std::wstring& section, const std::wstring& key,
                             const std::wstring& fallback) {
  return FindIn(Parse(text), section, key, fallback);
}

std::wstring IniFile::GetString(const std::wstring& path, const std::wstring& section, const std::wstring& key,
                                const std::wstring& fallback) {
  // The path is converted to UTF-8 so that both overloads share one cache entry per path.
  return GetString(VexUI::Utf8FromWide(path), section, key, fallback);
}

std::wstring IniFile::GetString(const std::string& path, const std::wstring& section, const std::wstring& key,
                                const std::wstring& fallback) {
  const auto file = Load(path);
  // A file that cannot be stat'ed or read yields `fallback`, the same as a missing key.
  return file ? FindIn(file->sections, section, key, fallback) : fallback;
}

std::wstring IniFile::Find(const Contents& contents, const std::wstring& section, const std::wstring& key,
                           const std::wstring& fallback) {
  return FindIn(contents.sections, section, key, fallback);
}
