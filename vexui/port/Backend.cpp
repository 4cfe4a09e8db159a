// Backend selection: VEXUI_BACKEND=sdl|headless, else sdl when a display is available.
#include "vexui/port/Backend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/SdlPluginLoader.h"

namespace VexUI::Port {

namespace {
// Serializes creation and replacement of the backend; readers that find g_current set never take
// it.
std::mutex g_backendMutex;
std::unique_ptr<Backend> g_backend;  // g_backendMutex for creation; fixed afterwards

// Only "sdl" tries the SDL plugin; any other name, including an unknown one, gives the headless
// backend, and so does "sdl" when the plugin cannot be loaded.
std::unique_ptr<Backend> Make(const std::string& name) {
  if (name == "sdl") {
    if (auto sdl = LoadSdlBackend()) return sdl;
  }
  return std::make_unique<HeadlessBackend>();
}

// Published pointer for the lock-free fast path in Get; the release stores pair with the acquire
// load there.
std::atomic<Backend*> g_current{nullptr};
}  // namespace

Backend& Backend::Get() {
  if (Backend* b = g_current.load(std::memory_order_acquire)) return *b;
  // A second thread may reach this point after the first created the backend; the check below
  // keeps it from creating a second one.
  std::lock_guard lock(g_backendMutex);
  if (!g_backend) {
    const char* env = std::getenv("VEXUI_BACKEND");
    std::string name = env ? env : "";
    // With VEXUI_BACKEND unset or empty, a non-empty DISPLAY selects sdl, and anything else
    // selects headless.
    if (name.empty()) {
      const char* display = std::getenv("DISPLAY");
      name = display && *display ? "sdl" : "headless";
    }
    g_backend = Make(name);
  }
  // Also stores when the backend already existed, which happens when another thread created it
  // between the load and the lock; the stored pointer is the same.
  g_current.store(g_backend.get(), std::memory_order_release);
  return *g_backend;
}

void Backend::Select(const std::string& name) {
  std::lock_guard lock(g_backendMutex);
  // The previous backend is destroyed when g_backend is reassigned.
  g_backend = Make(name);
  g_current.store(g_backend.get(), std::memory_order_release);
}

}  // namespace VexUI::Port
