// Finds libvexui-sdl.so in the folder of libvexui.so and loads it once.
#include "vexui/port/SdlPluginLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace VexUI::Port {
namespace {

// The library is opened at most once per process; call_once makes concurrent first callers wait
// for the single attempt, and a failed attempt is kept as null, so later calls neither retry nor
// print the message again.
void* Plugin() {
  static std::once_flag once;
  static void* handle = nullptr;
  std::call_once(once, [] {
    Dl_info info{};
    std::string folder;
    // dladdr on LoadSdlBackend's own address names the file holding this code; its folder with the
    // trailing slash is kept, e.g. "/opt/v/lib/libvexui.so" gives "/opt/v/lib/". Without a name or
    // a slash, the bare file name goes to dlopen's own search.
    if (dladdr(reinterpret_cast<void*>(&LoadSdlBackend), &info) && info.dli_fname) {
      folder = info.dli_fname;
      const size_t slash = folder.rfind('/');
      folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    handle = dlopen((folder + "libvexui-sdl.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) std::fprintf(stderr, "vexui: the sdl backend is missing: %s\n", dlerror());
  });
  return handle;
}

}  // namespace

std::unique_ptr<Backend> LoadSdlBackend() {
  void* plugin = Plugin();
  if (!plugin) return nullptr;
  auto create = reinterpret_cast<Backend* (*)()>(dlsym(plugin, "VexuiCreateSdlBackend"));
  // The returned pointer owns whatever the plugin created; a missing symbol yields null.
  return std::unique_ptr<Backend>(create ? create() : nullptr);
}

bool ShowSdlMessageBox(const char* caption, const char* text) {
  void* plugin = Plugin();
  if (!plugin) return false;
  auto show = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(plugin, "VexuiShowSdlMessageBox"));
  // Only a zero result counts as shown.
  return show && show(caption, text) == 0;
}

}  // namespace VexUI::Port
