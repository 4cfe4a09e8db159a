// Decoding of skin pictures (PNG and the other formats gdk-pixbuf reads) into the toolkit's
// premultiplied ARGB32 surfaces. The decoder stays private to the library.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "vexui/port/Surface.h"

namespace VexUI::Port {

// The decoded picture of a file (UTF-8 path); null when the file is missing or cannot be
// decoded.
std::unique_ptr<Surface> LoadImageFile(const std::string& path);
// The same from encoded bytes held in memory (resources).
std::unique_ptr<Surface> LoadImageBytes(const void* data, size_t size);

}  // namespace VexUI::Port
