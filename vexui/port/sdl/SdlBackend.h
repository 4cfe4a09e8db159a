// Creation of the SDL2 backend (kept apart so that no SDL header reaches other files).
#pragma once

#include <memory>

#include "vexui/port/Backend.h"

namespace VexUI::Port {

// Null when SDL's video cannot start (no display).
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace VexUI::Port
