// FontTable: a window's font families by name (private fonts added from files or from the
// library's resources, and installed families found by name) and the library's font
// resources registered for the process.
//
// Threads: any thread; one mutex guards both lists. Families are never freed before Clear,
// so the pointers handed out stay valid meanwhile.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/port/PortTypes.h"

namespace VexUI {

// A font family as text drawing asks for it: its internal family name.
struct FontFamily {
  std::wstring name;
};

class FontTable {
 public:
  // Adds the font file and stores its first family under `name`; null on failure.
  const FontFamily* AddTempFont(const std::wstring& name, const std::wstring& path);
  // The same from a "ttf" resource of the library.
  const FontFamily* AddTempFont(const std::wstring& name, UINT resourceId);
  // The family stored under the global font name (the argument is not used for the
  // lookup); else the installed family of that name, else an installed CJK family, each
  // stored when found; null when none exists.
  const FontFamily* FindTempFont(const std::wstring& name);
  // Makes a "ttf" resource of the library available to the whole process; 1 on success.
  int AddGDITempFont(UINT resourceId);
  void Clear();

  // The installed family used when the global font is missing: it covers Chinese text.
  static constexpr const wchar_t* kCjkFallback = L"Noto Sans CJK SC";

 private:
  const FontFamily* Store(const std::wstring& name, const std::string& family);

  std::mutex m_mutex;
  std::map<std::wstring, std::unique_ptr<FontFamily>> m_families;  // m_mutex
  std::vector<UINT> m_gdiFonts;                                    // m_mutex
};

}  // namespace VexUI
