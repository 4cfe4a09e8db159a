// Lookup of the library's and the application's resource tables.
#include "vexui/resources/LibraryResources.h"

#include <dlfcn.h>
#include <wctype.h>

namespace VexUI {

namespace {

// Compares case-insensitively and matches only when both strings end at the same index, so "PNG"
// matches "png" but "pn" does not.
bool SameType(const wchar_t* a, const std::wstring& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (towlower(static_cast<wint_t>(a[i])) != towlower(static_cast<wint_t>(b[i]))) return false;
  return a[i] == 0 && i == b.size();
}

// A null table yields null; the scan stops at the entry with null data, and the first match wins
// among duplicate ids.
const LibraryResource* FindIn(const LibraryResource* table, int id, const std::wstring& type) {
  for (const LibraryResource* r = table; r && r->data; ++r)
    if (r->id == id && SameType(r->type, type)) return r;
  return nullptr;
}

}  // namespace

const LibraryResource* FindLibraryResource(int id, const std::wstring& type) {
  return FindIn(kLibraryResources, id, type);
}

const LibraryResource* FindAppResource(void* instance, int id, const std::wstring& type) {
  if (!instance) return nullptr;
  // When the module exports no such symbol, dlsym gives null and FindIn returns null.
  auto* table = static_cast<const LibraryResource*>(dlsym(instance, "vexui_app_resources"));
  return FindIn(table, id, type);
}

}  // namespace VexUI
