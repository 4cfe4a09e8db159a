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

std::vector<std::unique_ptr<Surface>> LoadImageFileFrames(const std::string& path) {
  // An animation longer than this is not a skin picture; the cap also ends the walk should
  // a loader never report its last frame.
  constexpr int kMaxFrames = 1024;
  std::vector<std::unique_ptr<Surface>> frames;
  if (path.empty()) return frames;
  GError* error = nullptr;
  GdkPixbufAnimation* animation = gdk_pixbuf_animation_new_from_file(path.c_str(), &error);
  if (error) g_error_free(error);
  if (!animation) return frames;
  if (gdk_pixbuf_animation_is_static_image(animation)) {
    GdkPixbuf* still = gdk_pixbuf_animation_get_static_image(animation);
    if (still) g_object_ref(still);
    if (auto frame = FromPixbuf(still)) frames.push_back(std::move(frame));
    g_object_unref(animation);
    return frames;
  }
  // The iterator shows the frame due at a given time, so stepping the time by each frame's
  // own delay visits every frame once. GTimeVal is the only time these calls take.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal time{0, 0};
  GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
  for (int i = 0; i < kMaxFrames; ++i) {
    GdkPixbuf* pixbuf = gdk_pixbuf_animation_iter_get_pixbuf(iter);
    if (pixbuf) g_object_ref(pixbuf);
    auto frame = FromPixbuf(pixbuf);
    if (!frame) break;
    frames.push_back(std::move(frame));
    const int delayMs = gdk_pixbuf_animation_iter_get_delay_time(iter);
    // A fully loaded animation is "loading" only on its last frame; a delay of -1 means the
    // frame stays for good (a non-looping animation's end).
    if (delayMs <= 0 || gdk_pixbuf_animation_iter_on_currently_loading_frame(iter)) break;
    g_time_val_add(&time, static_cast<glong>(delayMs) * 1000);
    if (!gdk_pixbuf_animation_iter_advance(iter, &time)) break;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_object_unref(iter);
  g_object_unref(animation);
  return frames;
}

}  // namespace VexUI::Port
