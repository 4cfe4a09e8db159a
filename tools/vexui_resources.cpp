// Writes the C++ source that embeds VexUI's own resources into libvexui.so:
//   PNG 102  the vertical scroll-bar strip, 28 x 239, four 7-pixel frames side by side;
//   PNG 101  the horizontal scroll-bar strip, 22 x 20, four 5-pixel frames stacked;
//   TTF 106  the font file of the installed family "Open Sans Semibold".
// The strips are drawn here with Cairo; the font file is found through fontconfig by that
// exact family name, and the run fails when the family is not installed.
//
// Usage: vexui_resources <output.cpp>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Frame colours (straight RGBA) in the order the bars use the frames, on the dark window
// background: a faint track, a quiet grey thumb, a lighter one under the pointer, and the
// accent for a horizontal thumb being dragged.
struct Shade {
  double r, g, b, a;
};
const Shade kTrack = {1, 1, 1, 0.08};
const Shade kThumb = {0.35, 0.39, 0.45, 1};
const Shade kThumbHover = {0.55, 0.59, 0.65, 1};
const Shade kThumbDragged = {0.063, 0.659, 0.992, 1};  // #10A8FD
const Shade kUnused = {0.17, 0.20, 0.26, 1};
// Vertical: 0 track, 1 thumb under the pointer, 2 thumb (also dragged), 3 not used.
const Shade kVerticalFrames[4] = {kTrack, kThumbHover, kThumb, kUnused};
// Horizontal (its track is a line the bar draws): 0 not used, 1 thumb, 2 under the
// pointer, 3 dragged.
const Shade kHorizontalFrames[4] = {kTrack, kThumb, kThumbHover, kThumbDragged};

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
  cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.14159);
  cairo_arc(cr, x + r, y + r, r, 3.14159, 4.71239);
  cairo_close_path(cr);
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<Bytes*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// A strip of four frames, each a flat rounded bar, transparent around it.
Bytes DrawStrip(int width, int height, bool sideBySide, const Shade (&shades)[4]) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  const int fw = sideBySide ? width / 4 : width, fh = sideBySide ? height : height / 4;
  for (int i = 0; i < 4; ++i) {
    const double x = sideBySide ? i * fw : 0, y = sideBySide ? 0 : i * fh;
    const double radius = (sideBySide ? fw : fh) / 2.0 - 0.5;
    RoundedRect(cr, x + 0.5, y + 0.5, fw - 1, fh - 1, radius);
    cairo_set_source_rgba(cr, shades[i].r, shades[i].g, shades[i].b, shades[i].a);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  Bytes png;
  cairo_surface_write_to_png_stream(s, Append, &png);
  cairo_surface_destroy(s);
  return png;
}

// The file of the installed family named exactly `family`; empty when there is none.
std::string FindFontFile(const char* family) {
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont && file.empty(); ++i) {
    int slant = 0;
    FcChar8* path = nullptr;
    // The upright face; the family also holds an italic one.
    if (FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &slant) == FcResultMatch &&
        slant == FC_SLANT_ROMAN && FcPatternGetString(set->fonts[i], FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return file;
}

void WriteArray(std::FILE* out, const char* name, const Bytes& bytes) {
  std::fprintf(out, "alignas(16) const unsigned char %s[] = {", name);
  for (size_t i = 0; i < bytes.size(); ++i)
    std::fprintf(out, "%s%u,", i % 20 == 0 ? "\n  " : "", bytes[i]);
  std::fprintf(out, "\n};\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vexui_resources <output.cpp>\n");
    return 2;
  }
  FcInit();
  std::string fontFile = FindFontFile("Open Sans Semibold");
  FcFini();
  if (fontFile.empty()) {
    std::fprintf(stderr, "vexui_resources: the font family \"Open Sans Semibold\" is not installed\n");
    return 1;
  }
  std::ifstream font(fontFile, std::ios::binary);
  Bytes ttf((std::istreambuf_iterator<char>(font)), std::istreambuf_iterator<char>());
  if (ttf.empty()) {
    std::fprintf(stderr, "vexui_resources: %s could not be read\n", fontFile.c_str());
    return 1;
  }
  const Bytes vertical = DrawStrip(28, 239, true, kVerticalFrames);
  const Bytes horizontal = DrawStrip(22, 20, false, kHorizontalFrames);

  std::string tmp = std::string(argv[1]) + ".tmp";
  std::FILE* out = std::fopen(tmp.c_str(), "w");
  if (!out) return 1;
  std::fprintf(out,
               "// Generated by tools/vexui_resources.cpp; do not edit.\n"
               "#include \"vexui/resources/LibraryResources.h\"\n\n"
               "namespace VexUI {\n\nnamespace {\n");
  WriteArray(out, "kPng102", vertical);
  WriteArray(out, "kPng101", horizontal);
  WriteArray(out, "kTtf106", ttf);
  std::fprintf(out,
               "}  // namespace\n\n"
               "const LibraryResource kLibraryResources[] = {\n"
               "  {102, L\"png\", kPng102, sizeof kPng102},\n"
               "  {101, L\"png\", kPng101, sizeof kPng101},\n"
               "  {106, L\"ttf\", kTtf106, sizeof kTtf106},\n"
               "  {0, nullptr, nullptr, 0},\n"
               "};\n\n}  // namespace VexUI\n");
  bool ok = std::fclose(out) == 0;
  return ok && std::rename(tmp.c_str(), argv[1]) == 0 ? 0 : 1;
}
