// Writes the device widgets' pictures into the skin folder: the key function picker's line
// icons under "icon/" (20 x 20, 2-pixel strokes with round caps, #ADADAD), and the strips
// vexui-demo gives the picker, the device list, the battery and the update buttons under
// "device/". Cairo paths only, no fonts, so the output is deterministic.
// Usage: device_skins <skin folder>
#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "SkinCanvas.h"

namespace {

using SkinCanvas::Picture;
using SkinCanvas::Rgb;
using SkinCanvas::RoundedRect;
using SkinCanvas::WriteStrip;

// Each surface colour pairs with a border colour for the same state: kSurface with kBorder for
// normal, kHoverSurface with kHoverBorder for hover, and kAccent with kAccentHover for checked or
// pressed.
constexpr unsigned kSurface = 0x1C222C, kBorder = 0x2C3442, kHoverSurface = 0x242C38, kHoverBorder = 0x4A5568;
constexpr unsigned kAccent = 0x10A8FD, kAccentHover = 0x4CC0FF, kDisabledSurface = 0x1A202A;
constexpr unsigned kGlyph = 0xADADAD, kSuccess = 0x3DDC84, kWhite = 0xFFFFFF;

// The rectangle is inset by half a pixel so the 1-pixel stroke covers whole pixels. For a 36 x 28
// key it spans 0.5 to 35.5, so the rim fills pixel columns 0 to 35. fill_preserve keeps the path
// so it can be stroked afterwards.
void Face(cairo_t* cr, int w, int h, double radius, unsigned fill, unsigned line) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
  Rgb(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  Rgb(cr, line);
  cairo_stroke(cr);
}
// The icons only build paths. They depend on this stroke style being set before they run, and on
// the caller stroking after they return.
void Pen(cairo_t* cr) {
  Rgb(cr, kGlyph);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}
// Adds a segment to the current path without drawing it. A zero-length segment, as in icon_cal's
// grid, shows as a 2-pixel dot because of Pen's round caps.
void L(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}
// Reads xy as x, y pairs: the first pair starts a new sub-path and each later pair adds a line. It
// needs at least two values, because it[0] and it[1] are read unchecked. A trailing odd value is
// ignored.
void Poly(cairo_t* cr, std::initializer_list<double> xy, bool close) {
  auto it = xy.begin();
  cairo_move_to(cr, it[0], it[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
  if (close) cairo_close_path(cr);
}
// The speaker outline shared by the three volume icons. It reaches only to x = 10, so their marks
// from x = 13 stay clear of it.
void Speaker(cairo_t* cr) { Poly(cr, {3, 8, 6, 8, 10, 4, 10, 16, 6, 12, 3, 12}, true); }

// --- the picker's icons (drawn on a 20 x 20 grid) ---
using Icon = std::function<void(cairo_t*)>;
// The list is built once in a function-local static. Its order sets the order in which the icons
// are added to pictures.
const std::vector<std::pair<const char*, Icon>>& Icons() {
  static const std::vector<std::pair<const char*, Icon>> icons = {
      {"icon_pc", [](cairo_t* cr) { RoundedRect(cr, 3, 4, 14, 9, 1.5); L(cr, 10, 13, 10, 16); L(cr, 6, 16, 14, 16); }},
      {"icon_cal", [](cairo_t* cr) {
         RoundedRect(cr, 4, 2, 12, 16, 1.5);
         L(cr, 7, 6, 13, 6);
         for (double y : {10.0, 14.0})
           for (double x : {7.0, 10.0, 13.0}) L(cr, x, y, x, y);
       }},
      {"icon_email", [](cairo_t* cr) { RoundedRect(cr, 2, 5, 16, 11, 1.5); Poly(cr, {2.5, 6, 10, 11.5, 17.5, 6}, false); }},
      {"icon_multimedia", [](cairo_t* cr) {
         L(cr, 8, 15, 8, 4); L(cr, 8, 4, 16, 2.5); L(cr, 16, 2.5, 16, 13);
         // Stroking here clears the path and its current point. Without it, the next cairo_arc
         // would draw a line from (16, 13) to the start of the circle.
         cairo_stroke(cr);
         cairo_arc(cr, 6, 15, 2, 0, 2 * M_PI);
         // Keeps the second circle from being joined to the end of the first by a line.
         cairo_new_sub_path(cr);
         cairo_arc(cr, 14, 13, 2, 0, 2 * M_PI);
       }},
      {"icon_playpause", [](cairo_t* cr) { Poly(cr, {3, 4, 10, 10, 3, 16}, true); L(cr, 13, 4, 13, 16); L(cr, 17, 4, 17, 16); }},
      {"icon_stop", [](cairo_t* cr) { RoundedRect(cr, 5, 5, 10, 10, 1); }},
      {"icon_pre", [](cairo_t* cr) { L(cr, 4, 4, 4, 16); Poly(cr, {11, 4, 5, 10, 11, 16}, true); Poly(cr, {17, 4, 11, 10, 17, 16}, true); }},
      {"icon_next", [](cairo_t* cr) { L(cr, 16, 4, 16, 16); Poly(cr, {9, 4, 15, 10, 9, 16}, true); Poly(cr, {3, 4, 9, 10, 3, 16}, true); }},
      {"icon_vol_down", [](cairo_t* cr) { Speaker(cr); L(cr, 13, 10, 17, 10); }},
      {"icon_vol_up", [](cairo_t* cr) { Speaker(cr); L(cr, 13, 10, 17, 10); L(cr, 15, 8, 15, 12); }},
      {"icon_vol_mute", [](cairo_t* cr) { Speaker(cr); L(cr, 13, 8, 17, 12); L(cr, 17, 8, 13, 12); }},
      {"icon_home", [](cairo_t* cr) { Poly(cr, {3, 10, 10, 3, 17, 10}, false); Poly(cr, {5, 8.5, 5, 17, 15, 17, 15, 8.5}, false); L(cr, 10, 17, 10, 13); }},
      {"icon_web_refresh", [](cairo_t* cr) {
         // Starts at the top and sweeps 2π − 0.9 radians, leaving a gap where the arrowhead sits.
         cairo_arc(cr, 10, 10, 6, -M_PI / 2, 1.5 * M_PI - 0.9);
         cairo_stroke(cr);
         Poly(cr, {10, 1.5, 12.5, 4, 10, 6.5}, false);
       }},
      {"icon_web_stop", [](cairo_t* cr) {
         cairo_arc(cr, 10, 10, 7, 0, 2 * M_PI);
         cairo_stroke(cr);
         L(cr, 7, 7, 13, 13); L(cr, 13, 7, 7, 13);
       }},
      {"icon_web_backward", [](cairo_t* cr) { L(cr, 16, 10, 4, 10); Poly(cr, {9, 5, 4, 10, 9, 15}, false); }},
      {"icon_web_foreward", [](cairo_t* cr) { L(cr, 4, 10, 16, 10); Poly(cr, {11, 5, 16, 10, 11, 15}, false); }},
      {"icon_favorites", [](cairo_t* cr) {
         for (int i = 0; i < 10; ++i) {
           // Ten vertices, π/5 apart, starting straight up. Even i lies on the outer radius 7.5
           // and odd i on the inner radius 3.2, centred at (10, 10.5).
           const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.2 : 7.5;
           if (i == 0) cairo_move_to(cr, 10 + r * std::cos(a), 10.5 + r * std::sin(a));
           else cairo_line_to(cr, 10 + r * std::cos(a), 10.5 + r * std::sin(a));
         }
         cairo_close_path(cr);
       }},
      {"icon_web_search", [](cairo_t* cr) {
         cairo_arc(cr, 8.5, 8.5, 5, 0, 2 * M_PI);
         cairo_stroke(cr);
         L(cr, 12.5, 12.5, 17, 17);
       }},
  };
  return icons;
}


bool Write(const std::string& path, const Picture& p) { return WriteStrip(path, p, "device_skins"); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: device_skins <skin folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  // mkdir's results are ignored, so a folder that already exists is not treated as an error.
  mkdir(folder.c_str(), 0755);
  mkdir((folder + "/icon").c_str(), 0755);
  mkdir((folder + "/device").c_str(), 0755);
  std::vector<Picture> pictures;
  for (const auto& [name, icon] : Icons())
    pictures.push_back({std::string("icon/") + name + ".png", 20, 20, 1, [icon = icon](cairo_t* cr, int, int, int) {
                          Pen(cr);
                          icon(cr);
                          cairo_stroke(cr);
                        }});
  // The picker's keys: normal, hover, checked (key caps, radius 4).
  pictures.push_back({"device/keyfunc.png", 36, 28, 3, [](cairo_t* cr, int i, int w, int h) {
                        // Indexed by the frame number i, so the frame count passed here (3) must
                        // not exceed these tables' length.
                        const unsigned fill[3] = {kSurface, kHoverSurface, kAccent};
                        const unsigned line[3] = {kBorder, kHoverBorder, kAccentHover};
                        Face(cr, w, h, 4, fill[i], line[i]);
                      }});
  // Device rows: listed (0), and connected (1) with the success colour as its border.
  pictures.push_back({"device/device_state.png", 60, 38, 2, [](cairo_t* cr, int i, int w, int h) {
                        // A nonzero i means the connected row.
                        Face(cr, w, h, 6, i ? kHoverSurface : kDisabledSurface, i ? kSuccess : kBorder);
                      }});
  // The update buttons: the four-state face of the push buttons.
  pictures.push_back({"device/button.png", 48, 32, 4, [](cairo_t* cr, int i, int w, int h) {
                        const unsigned fill[4] = {kSurface, kHoverSurface, kAccent, kDisabledSurface};
                        const unsigned line[4] = {kBorder, kHoverBorder, kAccentHover, kBorder};
                        Face(cr, w, h, 6, fill[i], line[i]);
                      }});
  // The battery: outline with a cap, the fill, and the charging bolt.
  pictures.push_back({"device/battery_bkg.png", 44, 18, 1, [](cairo_t* cr, int, int, int h) {
                        // The body is 40 pixels wide, leaving columns 40 to 43 for the cap. The
                        // cap is 6 high, from y 6 to 12, centred on the 18-pixel height.
                        RoundedRect(cr, 0.5, 0.5, 39, h - 1, 3);
                        cairo_set_line_width(cr, 1);
                        Rgb(cr, kGlyph);
                        cairo_stroke(cr);
                        // The cap is filled in kGlyph because the source set before the stroke is
                        // still current.
                        cairo_rectangle(cr, 40, 6, 3, 6);
                        cairo_fill(cr);
                      }});
  pictures.push_back({"device/battery_value.png", 40, 18, 1, [](cairo_t* cr, int, int, int h) {
                        // The fill sits 2 pixels inside the outline: 36 x 14 for the 40 x 18
                        // frame.
                        RoundedRect(cr, 2, 2, 36, h - 4, 2);
                        Rgb(cr, kSuccess);
                        cairo_fill(cr);
                      }});
  pictures.push_back({"device/battery_charge.png", 10, 16, 1, [](cairo_t* cr, int, int, int) {
                        Poly(cr, {6, 0, 1, 9, 5, 9, 4, 16, 9, 6, 5, 6}, true);
                        Rgb(cr, kWhite);
                        cairo_fill(cr);
                      }});
  bool ok = true;
  // Write is called before the && so a failure does not skip the remaining pictures. ok still ends
  // false if any write failed.
  for (const Picture& p : pictures) ok = Write(folder + "/" + p.name, p) && ok;
  // Exit code 0 means every picture was written, 1 means some write failed, and 2 (above) means
  // wrong usage.
  return ok ? 0 : 1;
}
