// What the build-time picture generators share: colours and rounded rectangles on Cairo,
// and a strip of equal frames painted one by one and written as PNG.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace SkinCanvas {

inline void Rgb(cairo_t* cr, unsigned rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                        alpha);
}

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A picture of `frames` frames side by side; `paint` draws frame i into a w x h area at the
// origin, clipped to it.
struct Picture {
  std::string name;
  int frameWidth, frameHeight, frames;
  std::function<void(cairo_t*, int frame, int w, int h)> paint;
};

// Paints the strip and writes it to `path`; false (with a line naming `tool`) when it
// cannot be written.
inline bool WriteStrip(const std::string& path, const Picture& p, const char* tool) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.frameWidth * p.frames, p.frameHeight);
  for (int i = 0; i < p.frames; ++i) {
    cairo_t* cr = cairo_create(s);
    cairo_rectangle(cr, i * p.frameWidth, 0, p.frameWidth, p.frameHeight);
    cairo_clip(cr);
    cairo_translate(cr, i * p.frameWidth, 0);
    p.paint(cr, i, p.frameWidth, p.frameHeight);
    cairo_destroy(cr);
  }
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
  return ok;
}

}  // namespace SkinCanvas
