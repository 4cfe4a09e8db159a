// The drawing surface that stands for a device context: a premultiplied ARGB32 image,
// top-down, owned by this object. Controls cache their pictures in surfaces and windows
// compose their frames in one.
#pragma once

#include <cstdint>
#include <string>

#include "vexui/port/PortTypes.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VexUI::Port {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { Resize(width, height); }
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  // Replaces the pixels by a cleared (transparent black) image of the given size; a size
  // of zero releases them. Returns false when the image could not be made.
  bool Resize(int width, int height);
  bool IsValid() const { return m_surface != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Stride() const { return m_stride; }
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
  // The Cairo surface for drawing; flush and mark dirty are the caller's business only when
  // it mixes Cairo drawing with direct pixel access through Row.
  cairo_surface_t* GetCairoSurface() const { return m_surface; }
  void Flush() const;
  void MarkDirty();

  // Premultiplied pixel at (x, y), 0 outside.
  uint32_t GetPixel(int x, int y) const;
  // Fills a rectangle (clipped) with an ARGB colour, replacing what was there.
  void FillRect(const RECT& rect, uint32_t argb);
  // Copies w x h pixels from `src` at (sx, sy) to (dx, dy), replacing them; clipped to both.
  void CopyFrom(const Surface& src, int sx, int sy, int dx, int dy, int w, int h);
  // Draws `src` over this surface at (dx, dy) with alpha blending (clipped).
  void BlendFrom(const Surface& src, int sx, int sy, int dx, int dy, int w, int h);
  bool SavePng(const std::string& path) const;

  static uint32_t Premultiply(uint32_t argb);

 private:
  cairo_surface_t* m_surface = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_stride = 0;
};

}  // namespace VexUI::Port
