// Writes the skin pictures of vexui-demo into <skin folder>/demo/:
//   background.png  32 x 32, a dark panel with a 2-pixel blue rim, drawn as a 9-slice;
//   button.png      96 x 24, a button strip of four 24 x 24 frames (normal, hover,
//                   pressed, disabled), each a rounded face with a lighter rim.
// And into <skin folder>/ itself the toolkit's own skin:
//   img_tip_bk.png  24 x 24, the tips' background: a dark translucent panel with a faint
//                   rim and corners of radius 6, drawn as a 9-slice with corner 6.
// Usage: demo_skins <skin folder>
#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "SkinCanvas.h"

namespace {

using SkinCanvas::Rgb;
using SkinCanvas::RoundedRect;



bool Save(cairo_surface_t* s, const std::string& path) {
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: demo_skins <skin folder>\n");
    return 2;
  }
  std::string folder = std::string(argv[1]) + "/demo";
  mkdir(argv[1], 0755);
  mkdir(folder.c_str(), 0755);

  cairo_surface_t* bk = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(bk);
  Rgb(cr, 0x3A7BD5);  // the rim
  cairo_paint(cr);
  Rgb(cr, 0x202830);  // the panel
  cairo_rectangle(cr, 2, 2, 28, 28);
  cairo_fill(cr);
  cairo_destroy(cr);
  bool ok = Save(bk, folder + "/background.png");

  // Faces of the four states; rims are the face lightened.
  const unsigned faces[4] = {0x2E7D32, 0x43A047, 0x1B5E20, 0x757575};
  cairo_surface_t* button = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 24);
  cr = cairo_create(button);
  for (int i = 0; i < 4; ++i) {
    RoundedRect(cr, i * 24 + 0.5, 0.5, 23, 23, 6);
    Rgb(cr, faces[i]);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  ok = Save(button, folder + "/button.png") && ok;

  // The tips' panel: the window background colour at 90 %, a white rim at 14 %.
  cairo_surface_t* tip = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 24, 24);
  cr = cairo_create(tip);
  RoundedRect(cr, 0.5, 0.5, 23, 23, 6);
  cairo_set_source_rgba(cr, 0x0E / 255.0, 0x15 / 255.0, 0x20 / 255.0, 0.9);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_stroke(cr);
  cairo_destroy(cr);
  ok = Save(tip, std::string(argv[1]) + "/img_tip_bk.png") && ok;
  return ok ? 0 : 1;
}
