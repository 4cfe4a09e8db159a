// The fixture keyboard: a full-size board of 110 keys (a macro column, the main block, the
// navigation cluster, the number pad and a mute key) that the keyboard view's tests, its
// benchmark and the demo use until real layouts ship. One table gives every key's name,
// code (keyboard usage codes; 175 for Fn) and rectangle in the picture; PaintFixtureKeyboard
// draws the picture the rectangles belong to, after the art direction: a #10151D case with
// a 1-pixel #2C3442 edge and a soft shadow, #1C222C caps with a lighter top edge, #C8C8C8
// legends centred on the caps.
//
// The grid: one key unit is 40 pixels, positions are in quarter units, and a cap is its
// cell less 2 pixels on every side, so the gaps between caps show the case.
#pragma once

#include <cairo.h>

#include <cmath>
#include <string>
#include <vector>

namespace FixtureKeyboard {

constexpr int kUnit = 40;
constexpr int kMargin = 14;  // case border around the key cells
constexpr int kCapInset = 2;
constexpr int kWidth = 2 * kMargin + 95 * kUnit / 4;    // 23.75 units
constexpr int kHeight = 2 * kMargin + 26 * kUnit / 4;   // 6.5 units
constexpr const char* kPictureName = "keyboard/fixture_keyboard.png";

struct Key {
  const char* name;
  unsigned code;
  int x4, y4;        // cell position in quarter units
  int w4 = 4, h4 = 4;  // cell size in quarter units
};

// The caps' rectangle in picture pixels: left, top, right, bottom.
struct Rect {
  int left, top, right, bottom;
};

inline Rect CapRect(const Key& k) {
  return Rect{kMargin + k.x4 * kUnit / 4 + kCapInset, kMargin + k.y4 * kUnit / 4 + kCapInset,
              kMargin + (k.x4 + k.w4) * kUnit / 4 - kCapInset, kMargin + (k.y4 + k.h4) * kUnit / 4 - kCapInset};
}

inline std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

inline const std::vector<Key>& Keys() {
  static const std::vector<Key> keys = [] {
    std::vector<Key> k;
    auto row = [&](int x4, int y4, std::initializer_list<Key> keys) {
      for (Key key : keys) {
        key.x4 = x4;
        key.y4 = y4;
        x4 += key.w4;
        k.push_back(key);
      }
    };
    const int main = 5;  // the main block starts after the macro column (1.25 units)
    // Function row.
    row(main, 0, {{"Esc", 0x29, 0, 0}});
    row(main + 8, 0, {{"F1", 0x3A, 0, 0}, {"F2", 0x3B, 0, 0}, {"F3", 0x3C, 0, 0}, {"F4", 0x3D, 0, 0}});
    row(main + 26, 0, {{"F5", 0x3E, 0, 0}, {"F6", 0x3F, 0, 0}, {"F7", 0x40, 0, 0}, {"F8", 0x41, 0, 0}});
    row(main + 44, 0, {{"F9", 0x42, 0, 0}, {"F10", 0x43, 0, 0}, {"F11", 0x44, 0, 0}, {"F12", 0x45, 0, 0}});
    row(main + 61, 0, {{"PrtSc", 0x46, 0, 0}, {"ScrLk", 0x47, 0, 0}, {"Pause", 0x48, 0, 0}});
    row(main + 86, 0, {{"Mute", 0xE8, 0, 0}});
    // Number row.
    row(main, 6, {{"`", 0x35, 0, 0}, {"1", 0x1E, 0, 0}, {"2", 0x1F, 0, 0}, {"3", 0x20, 0, 0}, {"4", 0x21, 0, 0},
                  {"5", 0x22, 0, 0}, {"6", 0x23, 0, 0}, {"7", 0x24, 0, 0}, {"8", 0x25, 0, 0}, {"9", 0x26, 0, 0},
                  {"0", 0x27, 0, 0}, {"-", 0x2D, 0, 0}, {"=", 0x2E, 0, 0}, {"Back", 0x2A, 0, 0, 8}});
    row(main + 61, 6, {{"Ins", 0x49, 0, 0}, {"Home", 0x4A, 0, 0}, {"PgUp", 0x4B, 0, 0}});
    row(main + 74, 6, {{"Num", 0x53, 0, 0}, {"/", 0x54, 0, 0}, {"*", 0x55, 0, 0}, {"-", 0x56, 0, 0}});
    // Upper letter row.
    row(main, 10, {{"Tab", 0x2B, 0, 0, 6}, {"Q", 0x14, 0, 0}, {"W", 0x1A, 0, 0}, {"E", 0x08, 0, 0},
                   {"R", 0x15, 0, 0}, {"T", 0x17, 0, 0}, {"Y", 0x1C, 0, 0}, {"U", 0x18, 0, 0}, {"I", 0x0C, 0, 0},
                   {"O", 0x12, 0, 0}, {"P", 0x13, 0, 0}, {"[", 0x2F, 0, 0}, {"]", 0x30, 0, 0}, {"\\", 0x31, 0, 0, 6}});
    row(main + 61, 10, {{"Del", 0x4C, 0, 0}, {"End", 0x4D, 0, 0}, {"PgDn", 0x4E, 0, 0}});
    row(main + 74, 10, {{"7", 0x5F, 0, 0}, {"8", 0x60, 0, 0}, {"9", 0x61, 0, 0}, {"+", 0x57, 0, 0, 4, 8}});
    // Home row.
    row(main, 14, {{"Caps", 0x39, 0, 0, 7}, {"A", 0x04, 0, 0}, {"S", 0x16, 0, 0}, {"D", 0x07, 0, 0},
                   {"F", 0x09, 0, 0}, {"G", 0x0A, 0, 0}, {"H", 0x0B, 0, 0}, {"J", 0x0D, 0, 0}, {"K", 0x0E, 0, 0},
                   {"L", 0x0F, 0, 0}, {";", 0x33, 0, 0}, {"'", 0x34, 0, 0}, {"Enter", 0x28, 0, 0, 9}});
    row(main + 74, 14, {{"4", 0x5C, 0, 0}, {"5", 0x5D, 0, 0}, {"6", 0x5E, 0, 0}});
    // Lower letter row.
    row(main, 18, {{"Shift", 0xE1, 0, 0, 9}, {"Z", 0x1D, 0, 0}, {"X", 0x1B, 0, 0}, {"C", 0x06, 0, 0},
                   {"V", 0x19, 0, 0}, {"B", 0x05, 0, 0}, {"N", 0x11, 0, 0}, {"M", 0x10, 0, 0}, {",", 0x36, 0, 0},
                   {".", 0x37, 0, 0}, {"/", 0x38, 0, 0}, {"Shift", 0xE5, 0, 0, 11}});
    row(main + 65, 18, {{"Up", 0x52, 0, 0}});
    row(main + 74, 18, {{"1", 0x59, 0, 0}, {"2", 0x5A, 0, 0}, {"3", 0x5B, 0, 0}, {"Ent", 0x58, 0, 0, 4, 8}});
    // Bottom row.
    row(main, 22, {{"Ctrl", 0xE0, 0, 0, 5}, {"Win", 0xE3, 0, 0, 5}, {"Alt", 0xE2, 0, 0, 5},
                   {"Space", 0x2C, 0, 0, 25}, {"Alt", 0xE6, 0, 0, 5}, {"Fn", 0xAF, 0, 0, 5},
                   {"Menu", 0x65, 0, 0, 5}, {"Ctrl", 0xE4, 0, 0, 5}});
    row(main + 61, 22, {{"Left", 0x50, 0, 0}, {"Down", 0x51, 0, 0}, {"Right", 0x4F, 0, 0}});
    row(main + 74, 22, {{"0", 0x62, 0, 0, 8}, {".", 0x63, 0, 0}});
    // Macro column.
    for (int i = 0; i < 5; ++i) {
      static const char* names[] = {"M1", "M2", "M3", "M4", "M5"};
      row(0, 6 + 4 * i, {{names[i], 0xB0u + static_cast<unsigned>(i), 0, 0}});
    }
    return k;
  }();
  return keys;
}

namespace detail {
inline void Rgb(cairo_t* cr, unsigned rgb, double alpha = 1.0) {
  cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}
inline void Rounded(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}
}  // namespace detail

// Draws the whole picture (kWidth x kHeight) at the origin of `cr`.
inline void PaintFixtureKeyboard(cairo_t* cr) {
  using detail::Rgb;
  using detail::Rounded;
  // A soft shadow under the case, then the case with its edge.
  for (int i = 4; i >= 1; --i) {
    Rounded(cr, 4 - i, 6 - i, kWidth - 8 + 2 * i, kHeight - 8 + 2 * i, 12 + i);
    Rgb(cr, 0x000000, 0.10);
    cairo_fill(cr);
  }
  Rounded(cr, 4.5, 4.5, kWidth - 9, kHeight - 9, 12);
  Rgb(cr, 0x10151D);
  cairo_fill_preserve(cr);
  Rgb(cr, 0x2C3442);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const Key& k : Keys()) {
    const Rect r = CapRect(k);
    const double w = r.right - r.left, h = r.bottom - r.top;
    Rounded(cr, r.left, r.top, w, h, 4);
    Rgb(cr, 0x1C222C);
    cairo_fill(cr);
    // The lighter top edge of the cap.
    Rounded(cr, r.left + 0.5, r.top + 0.5, w - 1, h - 1, 3.5);
    Rgb(cr, 0x2A3240);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Rounded(cr, r.left + 1, r.top + 2, w - 2, h - 3, 3);
    Rgb(cr, 0x1C222C);
    cairo_fill(cr);
    const double size = std::char_traits<char>::length(k.name) > 3 ? 11 : 13;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, k.name, &ext);
    Rgb(cr, 0xC8C8C8);
    cairo_move_to(cr, r.left + (w - ext.width) / 2 - ext.x_bearing, r.top + (h - ext.height) / 2 - ext.y_bearing);
    cairo_show_text(cr, k.name);
  }
}

// Writes the picture as a PNG; false when it cannot be written.
inline bool WriteFixtureKeyboard(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  PaintFixtureKeyboard(cr);
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace FixtureKeyboard
