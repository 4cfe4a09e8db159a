// Picture decoding with gdk-pixbuf. gdk-pixbuf hands out straight (not premultiplied) RGBA
// bytes; they are converted once here, at load time, so every later drawing and blending
// step works on premultiplied pixels as Cairo expects.
#include "vexui/port/ImageLoader.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace VexUI::Port {

namespace {

std::unique_ptr<Surface> FromPixbuf(GdkPixbuf* pixbuf) {
  if (!pixbuf) return nullptr;
  const int width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  auto out = std::make_unique<Surface>();
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3 || !out->Resize(width, height)) {
    g_object_unref(pixbuf);
    return nullptr;
  }
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guchar* src = pixels + static_cast<ptrdiff_t>(y) * stride;
    uint32_t* dst = out->Row(y);
    for (int x = 0; x < width; ++x, src += channels) {
      uint32_t a = alpha ? src[3] : 255;
      dst[x] = Surface::Premultiply((a << 24) | (uint32_t{src[0]} << 16) |
                                    (uint32_t{src[1]} << 8) | src[2]);
    }
  }
  out->MarkDirty();
  g_object_unref(pixbuf);
  return out;
}

}  // namespace

std::unique_ptr<Surface> LoadImageFile(const std::string& path) {
  if (path.empty()) return nullptr;
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  return FromPixbuf(pixbuf);
}

std::unique_ptr<Surface> LoadImageBytes(const void* data, size_t size) {
  if (!data || size == 0) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(data), size, &error) &&
            gdk_pixbuf_loader_close(loader, &error);
  if (error) g_error_free(error);
  GdkPixbuf* pixbuf = nullptr;
  if (ok) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return FromPixbuf(pixbuf);
}

}  // namespace VexUI::Port
