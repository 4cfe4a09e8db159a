// Private fonts and family lookups on fontconfig; the shared Pango font map.
#include "vexui/port/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace VexUI::Port {

namespace {

std::mutex g_mutex;                           // guards the members below and fontconfig
std::map<std::string, std::string> g_memory;  // key -> family of added font bytes
PangoFontMap* g_fontMap = nullptr;

PangoFontMap* FontMapLocked() {
  if (!g_fontMap) g_fontMap = pango_cairo_font_map_new();
  return g_fontMap;
}

std::string FamilyOfFile(const std::string& path) {
  int count = 0;
  FcPattern* face = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
  // A face lists its typographic family first and its full family (with the weight, as in
  // "Open Sans Semibold") last; the last one selects this very face.
  std::string family;
  FcChar8* name = nullptr;
  for (int i = 0; face && FcPatternGetString(face, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    family = reinterpret_cast<const char*>(name);
  if (face) FcPatternDestroy(face);
  return family;
}

std::string AddFileLocked(const std::string& path) {
  FcInit();
  std::string family = FamilyOfFile(path);
  if (family.empty()) return {};
  if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str())))
    return {};
  PangoFontMap* map = FontMapLocked();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  return family;
}

}  // namespace

std::string AddFontFile(const std::string& path) {
  if (path.empty() || access(path.c_str(), R_OK) != 0) return {};
  std::lock_guard lock(g_mutex);
  return AddFileLocked(path);
}

std::string AddFontBytes(const std::string& key, const void* data, size_t size) {
  if (!data || size == 0) return {};
  std::lock_guard lock(g_mutex);
  if (auto it = g_memory.find(key); it != g_memory.end()) return it->second;
  int fd = memfd_create("vexui-font", MFD_CLOEXEC);
  if (fd < 0) return {};
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n <= 0) {
      close(fd);
      return {};
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  std::string family = AddFileLocked("/proc/self/fd/" + std::to_string(fd));
  if (family.empty()) {
    close(fd);
    return {};
  }
  g_memory[key] = family;  // the descriptor stays open: fontconfig reopens the path
  return family;
}

bool HasFontFamily(const std::string& family) {
  if (family.empty()) return false;
  std::lock_guard lock(g_mutex);
  FcInit();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

PangoFontMap* GetFontMap() {
  std::lock_guard lock(g_mutex);
  return FontMapLocked();
}

}  // namespace VexUI::Port
