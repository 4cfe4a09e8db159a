// Reference-picture comparison for pixel tests.
#include "tests/support/GoldenImage.h"

#include <cairo.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

using VexUI::Port::Surface;

namespace {

// On failure cairo returns an error surface rather than null, so the status is checked and the
// surface is destroyed on both paths. Rows are copied one at a time because cairo's stride may be
// wider than w * 4 bytes.
bool LoadPng(const std::string& path, Surface& out) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
    out.Resize(w, h);
    cairo_surface_flush(png);
    for (int y = 0; y < h; ++y)
      std::memcpy(out.Row(y), cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png),
                  static_cast<size_t>(w) * 4);
    out.MarkDirty();
  }
  cairo_surface_destroy(png);
  return ok;
}

// Gives the largest difference over the four bytes, so 0xFF102030 against 0xFF10202A gives 6.
int ChannelDiff(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const Surface& actual, const std::string& name, int tolerance) {
  const std::string reference = std::string(KEYMORA_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  // In update mode the picture is written and the test passes without any comparison.
  if (const char* update = std::getenv("VEXUI_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
    if (!actual.SavePng(reference)) return ::testing::AssertionFailure() << "cannot write " << reference;
    return ::testing::AssertionSuccess() << "rewrote " << reference;
  }
  Surface expected;
  if (!LoadPng(reference, expected))
    return ::testing::AssertionFailure() << "no reference picture " << reference
                                         << " (VEXUI_UPDATE_GOLDEN=1 writes it)";
  int bad = 0, worst = 0;
  Surface diff(actual.Width(), actual.Height());
  // When the sizes differ, no pixel is compared; the failure pictures are written with a diff that
  // has nothing marked.
  bool sameSize = expected.Width() == actual.Width() && expected.Height() == actual.Height();
  if (sameSize) {
    for (int y = 0; y < actual.Height(); ++y)
      for (int x = 0; x < actual.Width(); ++x) {
        int d = ChannelDiff(actual.GetPixel(x, y), expected.GetPixel(x, y));
        worst = std::max(worst, d);
        if (d > tolerance) {
          ++bad;
          // Each pixel beyond tolerance is painted opaque magenta in the difference picture.
          diff.FillRect(VexUI::RECT{x, y, x + 1, y + 1}, 0xFFFF00FF);
        }
      }
    if (bad == 0) return ::testing::AssertionSuccess();
  }
  const std::string folder = std::string(KEYMORA_PROGRAM_DIR) + "/golden-failures";
  // If the folder already exists, the mkdir error is ignored.
  mkdir(folder.c_str(), 0755);
  actual.SavePng(folder + "/" + name + "-actual.png");
  expected.SavePng(folder + "/" + name + "-expected.png");
  diff.SavePng(folder + "/" + name + "-diff.png");
  auto failure = ::testing::AssertionFailure();
  if (!sameSize)
    failure << name << ": size " << actual.Width() << "x" << actual.Height() << " instead of "
            << expected.Width() << "x" << expected.Height();
  else
    failure << name << ": " << bad << " pixels differ by more than " << tolerance << " (worst " << worst << ")";
  return failure << "; pictures in " << folder;
}
