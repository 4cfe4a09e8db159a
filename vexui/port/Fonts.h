// Private fonts and family lookups on fontconfig, and the one Pango font map every text
// drawing of the toolkit uses. Adding a font tells the font map, so the next layout sees it.
//
// Threads: any thread may add fonts or ask for families (one lock guards fontconfig's
// application set and the font map's reload); text is laid out on the UI thread.
#pragma once

#include <cstddef>
#include <string>

typedef struct _PangoFontMap PangoFontMap;

namespace VexUI::Port {

// Adds a font file to the process's private fonts; returns the internal family name of its
// first face (its most specific name, which selects that face), or empty when the file
// cannot be added or holds no family.
std::string AddFontFile(const std::string& path);
// The same for font bytes in memory: they become an anonymous file (memfd) that stays open
// for the life of the process, since the font machinery reopens it by name. Bytes added
// once under a key are not added again; the family of the first addition is returned.
std::string AddFontBytes(const std::string& key, const void* data, size_t size);
// True when a font of exactly this family (compared as fontconfig compares families) is
// installed or added. Needed because a fontconfig match never fails: it substitutes.
bool HasFontFamily(const std::string& family);
// The process's Pango font map (owned here).
PangoFontMap* GetFontMap();

}  // namespace VexUI::Port
