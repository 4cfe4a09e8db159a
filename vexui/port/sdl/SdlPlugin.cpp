// The entry points of the sdl backend plugin (libvexui-sdl.so), found with dlsym.
#include <SDL.h>

#include "vexui/port/sdl/SdlBackend.h"

extern "C" {

// A new sdl backend, or null when SDL's video cannot start. The caller owns it.
__attribute__((visibility("default"))) VexUI::Port::Backend* VexuiCreateSdlBackend() {
  return VexUI::Port::CreateSdlBackend().release();
}

// SDL's simple message box; 0 when it was shown.
__attribute__((visibility("default"))) int VexuiShowSdlMessageBox(const char* caption, const char* text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

}
