// Writes the skin pictures of the standard controls into <skin folder>/controls/ (and the
// few that controls load by fixed names at the skin folder's top), one strip of equal
// frames side by side per picture, following the program's art direction:
// control surface #1C222C with border #2C3442, hover #242C38 with a brighter border,
// pressed and checked in the accent #10A8FD, disabled #1A202A with #5A6170, glyphs in
// #ADADAD (white on hover), 1-pixel borders, radius 6 for buttons.
//
// Every picture is one row of the table in main(): its file name, frame size, frame count
// and the function that paints frame i. Adding a picture is adding a row. The output is
// deterministic: Cairo paths only, no fonts.
// Usage: control_skins <skin folder>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GifWriter.h"
#include "SkinCanvas.h"
#include "fixture_keyboard.h"

namespace {

using SkinCanvas::Picture;
using SkinCanvas::Rgb;
using SkinCanvas::RoundedRect;
using SkinCanvas::WriteStrip;

// The palette (RGB).
constexpr unsigned kSurface = 0x1C222C;
constexpr unsigned kBorder = 0x2C3442;
constexpr unsigned kHoverSurface = 0x242C38;
constexpr unsigned kHoverBorder = 0x4A5568;
constexpr unsigned kAccent = 0x10A8FD;
constexpr unsigned kAccentHover = 0x4CC0FF;
constexpr unsigned kAccentPressed = 0x0A86CC;
constexpr unsigned kDisabledSurface = 0x1A202A;
constexpr unsigned kDisabledText = 0x5A6170;
constexpr unsigned kGlyph = 0xADADAD;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kDanger = 0xFF5A5F;

// The states of a four-frame strip, and of the checked half of an eight-frame one.
enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };



// A filled shape with a 1-pixel border on pixel centres.
void FillAndStroke(cairo_t* cr, unsigned fill, unsigned line) {
  Rgb(cr, fill);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  Rgb(cr, line);
  cairo_stroke(cr);
}

// Face and border of a four-state control surface.
struct Face {
  unsigned fill, line;
};
Face SurfaceFace(int state) {
  switch (state) {
    case kHover: return {kHoverSurface, kHoverBorder};
    case kPressed: return {kAccent, kAccentHover};
    case kDisabled: return {kDisabledSurface, kBorder};
    default: return {kSurface, kBorder};
  }
}
// The glyph colour on a four-state face.
unsigned GlyphColour(int state) {
  return state == kHover || state == kPressed ? kWhite : state == kDisabled ? kDisabledText : kGlyph;
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
}

// 2-pixel strokes with round caps and joins, as every glyph has.
void GlyphPen(cairo_t* cr, unsigned rgb) {
  Rgb(cr, rgb);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// --- the pictures ---

// Push button (9-slice, corner 10): a rounded face.
void PushButton(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state);
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  FillAndStroke(cr, f.fill, f.line);
}

// The timer button (9-slice, corner 4): a flatter face whose pressed frame is darker.
void TimerButton(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state);
  if (state == kPressed) f = {kAccentPressed, kAccent};
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  FillAndStroke(cr, f.fill, f.line);
}

// A round image button with a "+" glyph (drawn unscaled).
void AddButton(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state);
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 0, 2 * M_PI);
  FillAndStroke(cr, f.fill, f.line);
  GlyphPen(cr, GlyphColour(state));
  Line(cr, w / 2.0, 10, w / 2.0, h - 10);
  Line(cr, 10, h / 2.0, w - 10, h / 2.0);
  cairo_stroke(cr);
}

// Check box: frames 0-3 unchecked, 4-7 checked (a white tick on the accent).
void CheckBox(cairo_t* cr, int frame, int w, int h) {
  const int state = frame % 4;
  const bool checked = frame >= 4;
  Face f = SurfaceFace(state == kPressed && !checked ? kHover : state);
  if (checked && state != kDisabled) f = {state == kHover ? kAccentHover : state == kPressed ? kAccentPressed : kAccent, kAccent};
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  FillAndStroke(cr, f.fill, f.line);
  if (!checked) return;
  GlyphPen(cr, state == kDisabled ? kDisabledText : kWhite);
  cairo_move_to(cr, w * 0.25, h * 0.5);
  cairo_line_to(cr, w * 0.44, h * 0.69);
  cairo_line_to(cr, w * 0.75, h * 0.31);
  cairo_stroke(cr);
}

// Radio button: a ring, with an accent dot when checked.
void RadioBox(cairo_t* cr, int frame, int w, int h) {
  const int state = frame % 4;
  const bool checked = frame >= 4;
  Face f = SurfaceFace(state == kPressed ? kHover : state);
  if (checked && state != kDisabled) f.line = state == kHover ? kAccentHover : kAccent;
  cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 0.5, 0, 2 * M_PI);
  FillAndStroke(cr, f.fill, f.line);
  if (!checked && state != kPressed) return;
  Rgb(cr, state == kDisabled ? kDisabledText : checked ? (state == kPressed ? kAccentPressed : kAccent) : kBorder);
  cairo_arc(cr, w / 2.0, h / 2.0, w / 4.0, 0, 2 * M_PI);
  cairo_fill(cr);
}

// A switch: a pill with a knob, left and grey when off, right on the accent when on.
void Switch(cairo_t* cr, int state, int w, int h, bool on) {
  unsigned track = on ? (state == kHover ? kAccentHover : kAccent) : (state == kHover ? kHoverSurface : kSurface);
  unsigned line = on ? kAccent : (state == kHover ? kHoverBorder : kBorder);
  unsigned knob = on ? kWhite : kGlyph;
  if (state == kDisabled) {
    track = kDisabledSurface;
    line = kBorder;
    knob = kDisabledText;
  }
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2.0);
  FillAndStroke(cr, track, line);
  const double r = h / 2.0 - 3;
  Rgb(cr, knob);
  cairo_arc(cr, on ? w - 3 - r : 3 + r, h / 2.0, r, 0, 2 * M_PI);
  cairo_fill(cr);
}

// The swatch that stands for "no colour": the surface crossed out in red.
void NoColour(cairo_t* cr, int, int w, int h) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3);
  FillAndStroke(cr, kSurface, kBorder);
  GlyphPen(cr, kDanger);
  Line(cr, 5, h - 5, w - 5, 5);
  cairo_stroke(cr);
}

// Icon button frames (9-slice, corner 20): transparent at rest, a soft round plate on
// hover, the accent ring when selected or checked, dim when disabled.
void IconButton(cairo_t* cr, int state, int w, int h) {
  const double r = std::min(w, h) / 2.0 - 0.5;
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
  switch (state) {
    case kNormal: return;
    case kHover: FillAndStroke(cr, kHoverSurface, kHoverBorder); return;
    case kPressed: FillAndStroke(cr, kSurface, kAccent); return;
    default: FillAndStroke(cr, kAccentPressed, kAccent); return;
  }
}

// A lighting glyph for icon buttons (a sun, 24 x 24): grey, white on hover, accent when
// selected, white on the checked plate.
void LightGlyph(cairo_t* cr, int state, int w, int h) {
  const unsigned colours[4] = {kGlyph, kWhite, kAccent, kWhite};
  GlyphPen(cr, colours[state]);
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_arc(cr, cx, cy, 4, 0, 2 * M_PI);
  cairo_stroke(cr);
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    Line(cr, cx + 7 * std::cos(a), cy + 7 * std::sin(a), cx + 10 * std::cos(a), cy + 10 * std::sin(a));
  }
  cairo_stroke(cr);
}

// The help icon (stretched over the control): a ring with a question mark.
void HelpIcon(cairo_t* cr, int, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_arc(cr, cx, cy, w / 2.0 - 1.5, 0, 2 * M_PI);
  GlyphPen(cr, kGlyph);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy - 2.5, 3.5, M_PI, 2.25 * M_PI);
  cairo_line_to(cr, cx, cy + 2.5);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy + 6, 1.2, 0, 2 * M_PI);
  cairo_fill(cr);
}

// Text field (9-slice, corner 4): normal, hover, editing, disabled. The editing frame is
// filled with the editor's own background (#061835, the field's default) so the editor
// lying over it blends in, and shows the focus as an accent border with a faint glow.
void EditField(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state);
  if (state == kPressed) f = {0x061835, kAccent};
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
  FillAndStroke(cr, f.fill, f.line);
  if (state != kPressed) return;
  RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 2.5);
  Rgb(cr, kAccent, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The spinner's arrows (drawn unscaled, 14 x 12, over the spinner's light field): a solid
// triangle, dark grey at rest, accent on hover, white on an accent plate while pressed, and
// light grey when disabled (the field is light, so "dim" is lighter here).
void SpinArrow(cairo_t* cr, int state, int w, int h, bool up) {
  unsigned glyph = state == kHover ? kAccent : state == kDisabled ? kGlyph : kDisabledText;
  if (state == kPressed) {
    RoundedRect(cr, 1, 1, w - 2, h - 2, 2);
    Rgb(cr, kAccent);
    cairo_fill(cr);
    glyph = kWhite;
  }
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_move_to(cr, cx - 4, up ? cy + 2 : cy - 2);
  cairo_line_to(cr, cx + 4, up ? cy + 2 : cy - 2);
  cairo_line_to(cr, cx, up ? cy - 2 : cy + 2);
  cairo_close_path(cr);
  Rgb(cr, glyph);
  cairo_fill(cr);
}

// A field's search icon (16 x 16): a lens with a handle; grey, white on hover, accent while
// pressed, dim when disabled.
void SearchGlyph(cairo_t* cr, int state, int, int) {
  const unsigned colours[4] = {kGlyph, kWhite, kAccent, kDisabledText};
  GlyphPen(cr, colours[state]);
  cairo_set_line_width(cr, 1.5);
  cairo_arc(cr, 7, 7, 4.25, 0, 2 * M_PI);
  cairo_stroke(cr);
  Line(cr, 10.25, 10.25, 13.5, 13.5);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The colour wheel (stretched over the wheel control): the hues round the circle, red to
// the right and turning anticlockwise, from white at the centre to full colour at the
// rim, with an antialiased edge. Computed pixel by pixel, so the control's sampling finds
// smooth colours everywhere inside its 65-pixel circle.
void ColourWheel(cairo_t* cr, int, int w, int h) {
  cairo_surface_t* wheel = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const int stride = cairo_image_surface_get_stride(wheel);
  unsigned char* data = cairo_image_surface_get_data(wheel);
  const double cx = w / 2.0, cy = h / 2.0, radius = std::min(w, h) / 2.0 - 2;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      if (cover <= 0) {
        row[x] = 0;
        continue;
      }
      double hue = std::atan2(-dy, dx) / (2 * M_PI);
      if (hue < 0) hue += 1;
      const double sat = std::min(d / radius, 1.0);
      double rgb[3];
      for (int c = 0; c < 3; ++c) {
        // HSV with value 1: each channel from its distance to the hue's sextant.
        const double k = std::fmod(5 - 2 * c + hue * 6, 6.0);
        rgb[c] = 1 - sat * std::max(0.0, std::min({k, 4 - k, 1.0}));
      }
      const auto byte = [cover](double v) { return static_cast<uint32_t>(v * cover * 255 + 0.5); };
      row[x] = (byte(1) << 24) | (byte(rgb[0]) << 16) | (byte(rgb[1]) << 8) | byte(rgb[2]);
    }
  }
  cairo_surface_mark_dirty(wheel);
  cairo_set_source_surface(cr, wheel, 0, 0);
  cairo_paint(cr);
  cairo_surface_destroy(wheel);
  // A thin rim in the control border colour keeps the edge crisp on the dark page.
  cairo_arc(cr, cx, cy, radius + 0.5, 0, 2 * M_PI);
  cairo_set_line_width(cr, 1);
  Rgb(cr, kBorder);
  cairo_stroke(cr);
}

// The HSL palette's saturation thumb (10 x 12 per frame): a triangle pointing left at the
// bar, white with a dark edge so that it shows on light and dark colours alike; frames
// normal, hover, pressed (accent) and disabled.
void PaletteThumb(cairo_t* cr, int state, int w, int h) {
  const unsigned fills[4] = {kWhite, kWhite, kAccent, kDisabledText};
  cairo_move_to(cr, 1.5, h / 2.0);
  cairo_line_to(cr, w - 1.5, 1.5);
  cairo_line_to(cr, w - 1.5, h - 1.5);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  FillAndStroke(cr, fills[state], kSurface);
}

// The slider's track (one frame, two halves): the filled part in the accent above the
// empty part in the border colour, each a 6-pixel bar with round ends.
void SliderTrack(cairo_t* cr, int, int w, int h) {
  const double half = h / 2.0;
  RoundedRect(cr, 0, 0, w, half, half / 2);
  Rgb(cr, kAccent);
  cairo_fill(cr);
  RoundedRect(cr, 0, half, w, half, half / 2);
  Rgb(cr, kHoverBorder);
  cairo_fill(cr);
}

// The slider's thumb (four frames): a white disc with an accent ring, the ring brighter on
// hover, a filled accent disc while dragged, dim when disabled.
void SliderThumb(cairo_t* cr, int state, int w, int h) {
  const unsigned fills[4] = {kWhite, kWhite, kAccent, kDisabledSurface};
  const unsigned rings[4] = {kAccent, kAccentHover, kAccentPressed, kDisabledText};
  cairo_arc(cr, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 2.5, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  Rgb(cr, fills[state]);
  cairo_fill_preserve(cr);
  Rgb(cr, rings[state]);
  cairo_stroke(cr);
}

// The picture page's tile: a control surface with an accent corner and a dot, so that every
// placement (aligned, tiled, stretched, sliced) shows what it did.
void PictureTile(cairo_t* cr, int, int w, int h) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
  FillAndStroke(cr, kSurface, kHoverBorder);
  cairo_move_to(cr, 1, 1);
  cairo_line_to(cr, w / 2.0, 1);
  cairo_line_to(cr, 1, h / 2.0);
  cairo_close_path(cr);
  Rgb(cr, kAccent);
  cairo_fill(cr);
  cairo_arc(cr, w * 0.7, h * 0.7, 2.5, 0, 2 * M_PI);
  Rgb(cr, kDanger);
  cairo_fill(cr);
}

// The photo frame's overlay (frame 1 is drawn): an accent ring round a clear middle.
void PhotoRing(cairo_t* cr, int frame, int w, int h) {
  if (frame == 0) return;
  RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 10);
  cairo_set_line_width(cr, 3);
  Rgb(cr, kAccent);
  cairo_stroke(cr);
}

// The progress bar's two pictures: the empty groove and the filled accent bar.
void ProgressBar(cairo_t* cr, int, int w, int h, bool filled) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2.0);
  if (filled)
    FillAndStroke(cr, kAccent, kAccentHover);
  else
    FillAndStroke(cr, kSurface, kBorder);
}

// The wait animation (24 x 24, eight frames, looping): eight dots round a circle, one lit in
// the accent and the one before it fading, turning clockwise. GIF has one palette: page
// surface, dim dot, accent, fading accent.
bool WriteLoadingGif(const std::string& path) {
  constexpr int kSize = 24, kFrames = 8;
  std::vector<GifWriter::Frame> frames;
  for (int f = 0; f < kFrames; ++f) {
    GifWriter::Frame frame{std::vector<uint8_t>(kSize * kSize, 0), 8};
    for (int k = 0; k < kFrames; ++k) {
      const double a = k * 2 * M_PI / kFrames - M_PI / 2;
      const double cx = 12 + 8 * std::cos(a), cy = 12 + 8 * std::sin(a);
      const uint8_t colour = k == f ? 2 : k == (f + kFrames - 1) % kFrames ? 3 : 1;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= 2.5) frame.indices[static_cast<size_t>(y * kSize + x)] = colour;
    }
    frames.push_back(std::move(frame));
  }
  const std::vector<uint8_t> bytes = GifWriter::Encode(kSize, kSize, {kSurface, kBorder, kAccent, kAccentPressed}, frames);
  FILE* file = std::fopen(path.c_str(), "wb");
  const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file) std::fclose(file);
  if (!ok) std::fprintf(stderr, "control_skins: cannot write %s\n", path.c_str());
  return ok;
}

// The combo box (9-slice with margins 10, 10, 36, 10): a field face with a chevron in the
// right margin. While the drop-down is open (frame 2) the face keeps its surface and takes
// the focus look, an accent border with a faint glow, and the chevron turns up in the accent.
void ComboBox(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state);
  if (state == kPressed) f = {kSurface, kAccent};
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
  FillAndStroke(cr, f.fill, f.line);
  if (state == kPressed) {
    RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, 5);
    Rgb(cr, kAccent, 0.3);
    cairo_stroke(cr);
  }
  const unsigned glyph = state == kPressed ? kAccent : GlyphColour(state);
  GlyphPen(cr, glyph);
  const double cx = w - 18, cy = h / 2.0;
  const double dy = state == kPressed ? -2 : 2;
  cairo_move_to(cr, cx - 4, cy - dy);
  cairo_line_to(cr, cx, cy + dy);
  cairo_line_to(cr, cx + 4, cy - dy);
  cairo_stroke(cr);
}

// The drop-down's background (9-slice, corner 6): a panel a shade lighter than the window
// with the accent border the open box shows.
void ComboDropBack(cairo_t* cr, int, int w, int h) {
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 5.5);
  FillAndStroke(cr, 0x131A24, kAccent);
}

// A profile row's picture (two frames): a round plate with a person; a dark plate with a
// grey figure, and on the selected row (frame 1) a white plate with an accent figure, so
// that both show on the accent fill of a highlighted row.
void ProfileMarker(cairo_t* cr, int frame, int w, int h) {
  const double cx = w / 2.0, cy = h / 2.0;
  cairo_arc(cr, cx, cy, w / 2.0 - 0.5, 0, 2 * M_PI);
  if (frame == 0)
    FillAndStroke(cr, kSurface, kBorder);
  else
    FillAndStroke(cr, kWhite, kWhite);
  GlyphPen(cr, frame == 0 ? kGlyph : kAccent);
  cairo_arc(cr, cx, cy - 3, 3.5, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy + 11, 7, 1.15 * M_PI, 1.85 * M_PI);
  cairo_stroke(cr);
}

// The list's editing strip (9-slice, corner 6, four frames; the list draws frame 1 behind
// its editor over the whole row): a field inset 3 pixels from the row's top and bottom,
// filled with the editor's own background (#061835) and bordered in the accent while
// editing; the other frames are the plain, hover and disabled fields.
void ListEditField(cairo_t* cr, int state, int w, int h) {
  Face f = SurfaceFace(state == kHover ? kHover : state == kDisabled ? kDisabled : kNormal);
  if (state == kHover || state == kPressed) f = {0x061835, kAccent};
  RoundedRect(cr, 0.5, 3.5, w - 1, h - 7, 3);
  FillAndStroke(cr, f.fill, f.line);
}

// The glyphs of the demo's tabs, 24 x 24 around (cx, cy).
void ListGlyph(cairo_t* cr, double cx, double cy) {
  for (int i = -1; i <= 1; ++i) {
    Line(cr, cx - 3, cy + i * 6, cx + 8, cy + i * 6);
    cairo_stroke(cr);
    cairo_arc(cr, cx - 8, cy + i * 6, 1.25, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}
void PictureGlyph(cairo_t* cr, double cx, double cy) {
  RoundedRect(cr, cx - 9, cy - 7, 18, 14, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, cx - 9, cy + 5);
  cairo_line_to(cr, cx - 3, cy - 1);
  cairo_line_to(cr, cx + 2, cy + 4);
  cairo_line_to(cr, cx + 5, cy + 1);
  cairo_line_to(cr, cx + 9, cy + 5);
  cairo_stroke(cr);
  cairo_arc(cr, cx + 4, cy - 3, 1.5, 0, 2 * M_PI);
  cairo_fill(cr);
}
void ColourGlyph(cairo_t* cr, double cx, double cy) {
  // A drop: a point at the top flowing into a round bottom.
  cairo_move_to(cr, cx, cy - 9);
  cairo_curve_to(cr, cx + 3, cy - 4, cx + 7, cy - 1, cx + 7, cy + 3);
  cairo_arc(cr, cx, cy + 3, 7, 0, M_PI);
  cairo_curve_to(cr, cx - 7, cy - 1, cx - 3, cy - 4, cx, cy - 9);
  cairo_close_path(cr);
  cairo_stroke(cr);
}

// A tab of the strip (three frames as wide as the tab, drawn 10 pixels below the strip's
// top): the glyph centred in the upper part; frame 1 (the hovered and the selected tab) in
// the accent over a faint plate with an accent bar along the strip's bottom edge; frame 2
// dim, for a tab that is off. The plate keeps 20 pixels clear on either side, so that the
// first tab's lines up with a page's margin.
void TabPicture(cairo_t* cr, int frame, int w, int h, void (*glyph)(cairo_t*, double, double)) {
  const double cx = w / 2.0, cy = 12;
  if (frame == 1) {
    RoundedRect(cr, 20, 0, w - 40, h - 6, 6);
    Rgb(cr, kWhite, 0.06);
    cairo_fill(cr);
    RoundedRect(cr, 36, h - 3, w - 72, 3, 1.5);
    Rgb(cr, kAccent);
    cairo_fill(cr);
  }
  const unsigned colours[3] = {kGlyph, kAccent, kDisabledText};
  GlyphPen(cr, colours[frame]);
  glyph(cr, cx, cy);
}


// Creates the folders of `path` below `folder` (a picture's name may hold a sub-folder).
void MakeFolders(const std::string& folder, const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    mkdir((folder + "/" + path.substr(0, slash)).c_str(), 0755);
}

bool Write(const std::string& folder, const Picture& p) {
  MakeFolders(folder, p.name);
  return WriteStrip(folder + "/" + p.name, p, "control_skins");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: control_skins <skin folder>\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/controls";
  mkdir(argv[1], 0755);
  mkdir(folder.c_str(), 0755);
  const std::vector<Picture> pictures = {
      {"button.png", 48, 32, 4, PushButton},
      {"timer_button.png", 48, 32, 4, TimerButton},
      {"image_add.png", 32, 32, 4, AddButton},
      {"checkbox.png", 16, 16, 8, CheckBox},
      {"radiobox.png", 16, 16, 8, RadioBox},
      {"switch_on.png", 36, 20, 4, [](cairo_t* cr, int i, int w, int h) { Switch(cr, i, w, h, true); }},
      {"switch_off.png", 36, 20, 4, [](cairo_t* cr, int i, int w, int h) { Switch(cr, i, w, h, false); }},
      {"color_none.png", 24, 24, 1, NoColour},
      {"icon_button.png", 44, 44, 4, IconButton},
      {"icon_light.png", 24, 24, 4, LightGlyph},
      {"help.png", 20, 20, 1, HelpIcon},
      {"color_wheel.png", 140, 140, 1, ColourWheel},
      {"slider_track.png", 160, 12, 1, SliderTrack},
      {"slider_thumb.png", 20, 20, 4, SliderThumb},
      {"picture_tile.png", 24, 24, 1, PictureTile},
      {"photo_ring.png", 48, 48, 2, PhotoRing},
      {"progress_back.png", 40, 14, 1, [](cairo_t* cr, int i, int w, int h) { ProgressBar(cr, i, w, h, false); }},
      {"progress_fore.png", 40, 14, 1, [](cairo_t* cr, int i, int w, int h) { ProgressBar(cr, i, w, h, true); }},
      {"combo.png", 60, 32, 4, ComboBox},
      {"combo_drop.png", 24, 24, 1, ComboDropBack},
      {"list_profile.png", 28, 28, 2, ProfileMarker},
      {"list_edit.png", 24, 32, 4, ListEditField},
      {"tab_lists.png", 120, 34, 3, [](cairo_t* cr, int i, int w, int h) { TabPicture(cr, i, w, h, ListGlyph); }},
      {"tab_pictures.png", 120, 34, 3, [](cairo_t* cr, int i, int w, int h) { TabPicture(cr, i, w, h, PictureGlyph); }},
      {"tab_colours.png", 120, 34, 3, [](cairo_t* cr, int i, int w, int h) { TabPicture(cr, i, w, h, ColourGlyph); }},
  };
  // Pictures the controls load by a fixed name of their own (the spinner's arrows) or that
  // the fields of every dialog share: at the top of the skin folder.
  const std::vector<Picture> shared = {
      {"img_edit.png", 24, 24, 4, EditField},
      {"img_palette_thumb.png", 10, 12, 4, PaletteThumb},
      {"img_spin_up.png", 14, 12, 4, [](cairo_t* cr, int i, int w, int h) { SpinArrow(cr, i, w, h, true); }},
      {"img_spin_down.png", 14, 12, 4, [](cairo_t* cr, int i, int w, int h) { SpinArrow(cr, i, w, h, false); }},
      {"icon/icon_search.png", 16, 16, 4, SearchGlyph},
      // The keyboard view's fixture board (legends are text: the one picture with fonts).
      {FixtureKeyboard::kPictureName, FixtureKeyboard::kWidth, FixtureKeyboard::kHeight, 1,
       [](cairo_t* cr, int, int, int) { FixtureKeyboard::PaintFixtureKeyboard(cr); }},
  };
  bool ok = true;
  for (const Picture& p : pictures) ok = Write(folder, p) && ok;
  for (const Picture& p : shared) ok = Write(argv[1], p) && ok;
  ok = WriteLoadingGif(folder + "/loading.gif") && ok;
  return ok ? 0 : 1;
}
