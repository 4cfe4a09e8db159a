// The SDL2 backend (being written).
#include "vexui/port/sdl/SdlBackend.h"

namespace VexUI::Port {
std::unique_ptr<Backend> CreateSdlBackend() { return nullptr; }
}  // namespace VexUI::Port
