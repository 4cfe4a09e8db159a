// Decoding of skin pictures (PNG and the other formats gdk-pixbuf reads) into the toolkit's
// premultiplied ARGB32 surfaces. The decoder stays private to the library.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "vexui/port/Surface.h"

namespace VexUI::Port {

// The decoded picture of a file (UTF-8 path); null when the file is missing or cannot be
// decoded.
std::unique_ptr<Surface> LoadImageFile(const std::string& path);
// The same from encoded bytes held in memory (resources).
std::unique_ptr<Surface> LoadImageBytes(const void* data, size_t size);
// Every frame of a file's animation (an animated GIF) in playing order, each composited as
// the animation shows it; a still picture gives one frame, an undecodable file none.
std::vector<std::unique_ptr<Surface>> LoadImageFileFrames(const std::string& path);

}  // namespace VexUI::Port
