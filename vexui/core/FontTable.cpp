// Font families of a window.
#include "vexui/core/FontTable.h"

#include <algorithm>

#include "vexui/core/Manager.h"
#include "vexui/port/Fonts.h"
#include "vexui/port/StringConv.h"
#include "vexui/resources/LibraryResources.h"

namespace VexUI {

// A failed add arrives as an empty family and returns null without touching the map. Otherwise any
// family already stored under the name is replaced.
const FontFamily* FontTable::Store(const std::wstring& name, const std::string& family) {
  if (family.empty()) return nullptr;
  std::lock_guard lock(m_mutex);
  auto& slot = m_families[name];
  slot = std::make_unique<FontFamily>(FontFamily{WideFromUtf8(family)});
  return slot.get();
}

const FontFamily* FontTable::AddTempFont(const std::wstring& name, const std::wstring& path) {
  // The font file's family name goes to Store, which treats an empty result as failure.
  return Store(name, Port::AddFontFile(Utf8FromWide(path)));
}

namespace {
// A missing "ttf" resource gives an empty family. The font is added under a name built from the
// id; id 7, for example, gives "library-ttf-7".
std::string AddResourceFont(UINT resourceId) {
  const LibraryResource* r = FindLibraryResource(static_cast<int>(resourceId), L"ttf");
  if (!r) return {};
  return Port::AddFontBytes("library-ttf-" + std::to_string(resourceId), r->data, r->size);
}
}  // namespace

const FontFamily* FontTable::AddTempFont(const std::wstring& name, UINT resourceId) {
  return Store(name, AddResourceFont(resourceId));
}

const FontFamily* FontTable::FindTempFont(const std::wstring&) {
  // The lookup key is always the global font name, whatever name the caller passes.
  const std::wstring global = Manager::GetFontName();
  {
    // This scope releases the lock before the probes below, because Store takes the same
    // non-recursive mutex.
    std::lock_guard lock(m_mutex);
    if (auto it = m_families.find(global); it != m_families.end()) return it->second.get();
  }
  // The global name is tried first, then the CJK fallback. Whichever is installed is stored under
  // the global name, so the next call finds it in the map.
  for (const std::wstring& candidate : {global, std::wstring(kCjkFallback)}) {
    std::string family = Utf8FromWide(candidate);
    if (Port::HasFontFamily(family)) return Store(global, family);
  }
  return nullptr;
}

// The resource's font is added again on every call; only the id list is kept free of duplicates.
int FontTable::AddGDITempFont(UINT resourceId) {
  if (AddResourceFont(resourceId).empty()) return 0;
  std::lock_guard lock(m_mutex);
  if (std::find(m_gdiFonts.begin(), m_gdiFonts.end(), resourceId) == m_gdiFonts.end())
    m_gdiFonts.push_back(resourceId);
  return 1;
}

void FontTable::Clear() {
  // The process keeps fonts it was given (other windows may draw with them); the window
  // only forgets its own names for them.
  std::lock_guard lock(m_mutex);
  m_families.clear();
  m_gdiFonts.clear();
}

}  // namespace VexUI
