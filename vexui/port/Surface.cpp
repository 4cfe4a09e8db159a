// Premultiplied ARGB32 drawing surfaces on Cairo image surfaces.
#include "vexui/port/Surface.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace VexUI::Port {

// Resize(0, 0) destroys the Cairo image, so this is the only release the destructor needs.
Surface::~Surface() { Resize(0, 0); }

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this != &other) {
    // The own image is released first, so the swaps leave `other` empty (null surface, zero sizes)
    // rather than holding the old image.
    Resize(0, 0);
    std::swap(m_surface, other.m_surface);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_stride, other.m_stride);
  }
  return *this;
}

bool Surface::Resize(int width, int height) {
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = nullptr;
  m_width = m_height = m_stride = 0;
  // Either way the old image is gone and all sizes are zero: Resize(0, 5) returns true, Resize(-1,
  // 5) returns false.
  if (width <= 0 || height <= 0) return width == 0 || height == 0;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  m_surface = s;
  m_width = width;
  m_height = height;
  // Cairo may pad rows, so the stride can exceed width * 4, and Row steps by it.
  m_stride = cairo_image_surface_get_stride(s);
  return true;
}

// Row does no bounds checks; it needs a valid image and y in [0, height).
uint32_t* Surface::Row(int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                     static_cast<std::ptrdiff_t>(y) * m_stride);
}

const uint32_t* Surface::Row(int y) const {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_surface) +
                                           static_cast<std::ptrdiff_t>(y) * m_stride);
}

void Surface::Flush() const {
  if (m_surface) cairo_surface_flush(m_surface);
}

void Surface::MarkDirty() {
  if (m_surface) cairo_surface_mark_dirty(m_surface);
}

uint32_t Surface::GetPixel(int x, int y) const {
  if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Flush makes pending Cairo drawing reach memory before the pixel is read.
  Flush();
  return Row(y)[x];
}

uint32_t Surface::Premultiply(uint32_t argb) {
  uint32_t a = argb >> 24;
  // Rounded rather than truncated: alpha 128 and channel 255 give (255 * 128 + 127) / 255 = 128.
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
         mul(argb & 0xFF);
}

void Surface::FillRect(const RECT& rect, uint32_t argb) {
  if (!m_surface) return;
  RECT r = IntersectRect(rect, RECT{0, 0, m_width, m_height});
  if (IsRectEmpty(r)) return;
  Flush();
  uint32_t p = Premultiply(argb);
  for (int y = r.top; y < r.bottom; ++y) std::fill(Row(y) + r.left, Row(y) + r.right, p);
  // MarkDirty after direct writes tells Cairo the memory changed behind its back.
  MarkDirty();
}

namespace {
// Clips a copy of w x h pixels between two surfaces; false when nothing remains.
bool ClipCopy(const Surface& src, const Surface& dst, int& sx, int& sy, int& dx, int& dy,
              int& w, int& h) {
  if (!src.IsValid() || !dst.IsValid()) return false;
  auto clipAxis = [](int& s, int& d, int& len, int srcLen, int dstLen) {
    // A negative start on one side moves both starts and shortens the run: s = -3, d = 10, len =
    // 20 becomes s = 0, d = 13, len = 17; then len is cut to what remains in each surface.
    if (s < 0) { d -= s; len += s; s = 0; }
    if (d < 0) { s -= d; len += d; d = 0; }
    len = std::min({len, srcLen - s, dstLen - d});
    return len > 0;
  };
  return clipAxis(sx, dx, w, src.Width(), dst.Width()) &&
         clipAxis(sy, dy, h, src.Height(), dst.Height());
}
}  // namespace

void Surface::CopyFrom(const Surface& src, int sx, int sy, int dx, int dy, int w, int h) {
  if (!ClipCopy(src, *this, sx, sy, dx, dy, w, h)) return;
  src.Flush();
  Flush();
  for (int y = 0; y < h; ++y)
    std::memmove(Row(dy + y) + dx, src.Row(sy + y) + sx, static_cast<size_t>(w) * 4);
  MarkDirty();
}

void Surface::BlendFrom(const Surface& src, int sx, int sy, int dx, int dy, int w, int h) {
  if (!ClipCopy(src, *this, sx, sy, dx, dy, w, h)) return;
  src.Flush();
  Flush();
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = src.Row(sy + y) + sx;
    uint32_t* d = Row(dy + y) + dx;
    for (int x = 0; x < w; ++x) {
      uint32_t sa = s[x] >> 24;
      // Opaque source pixels are copied and fully transparent ones leave the destination.
      // Otherwise premultiplied source-over is used per channel: s + round(d * (255 - sa) / 255),
      // capped at 255. With sa 128, source channel 64 and destination 200: 64 + (200 * 127 + 127)
      // / 255 = 164.
      if (sa == 255) {
        d[x] = s[x];
      } else if (sa != 0) {
        uint32_t inv = 255 - sa;
        auto ch = [&](int shift) {
          uint32_t v = ((s[x] >> shift) & 0xFF) + (((d[x] >> shift) & 0xFF) * inv + 127) / 255;
          return std::min<uint32_t>(v, 255) << shift;
        };
        d[x] = ch(24) | ch(16) | ch(8) | ch(0);
      }
    }
  }
  MarkDirty();
}

bool Surface::SavePng(const std::string& path) const {
  if (!m_surface) return false;
  // False without an image or when Cairo reports a write failure.
  return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace VexUI::Port
