// Loading the sdl backend plugin (libvexui-sdl.so, beside libvexui.so) on first use.
#pragma once

#include <memory>

#include "vexui/port/Backend.h"

namespace VexUI::Port {

// Null when the plugin cannot be loaded or SDL's video cannot start.
std::unique_ptr<Backend> LoadSdlBackend();
// SDL's message box through the plugin; false when it could not be shown.
bool ShowSdlMessageBox(const char* caption, const char* text);

}  // namespace VexUI::Port
