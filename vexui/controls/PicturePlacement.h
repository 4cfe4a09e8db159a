// PicturePlacement: how the picture controls (MPicture, CPhotoFrame, CSliderPicture) place
// their image in a box (the show modes), and the image such a control owns: loaded from the
// skin folder or a resource directly, never shared through the window's image cache.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/Geometry.h"
#include "vexui/port/Surface.h"

namespace VexUI {

using Port::Surface;

enum enumShowMode {
  SHOW_MODE_ALIGN = 0,      // the first frame at its size, placed by the alignment
  SHOW_MODE_TILE = 1,       // the first frame tiled from the top-left corner, clipped
  SHOW_MODE_STRETCH = 2,    // the first frame stretched over the box
  SHOW_MODE_FRAME = 3,      // a 9-slice with equal corners
  SHOW_MODE_FRAME_MID = 4,  // a 9-slice with four margins
  SHOW_MODE_CUSTOM = 5,     // a source rectangle stretched over the box
};

// An image a control owns, cut into frames side by side.
struct OwnedImage {
  std::unique_ptr<Surface> image;
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 1;

  // Replaces the image (the old one is released first, so a failed load leaves none);
  // a count below 1 is taken as 1, so a bad count never divides by zero. True when loaded.
  bool Load(const std::wstring& skinName, int count);
  bool Load(UINT resourceId, const std::wstring& type, int count);

 private:
  bool Take(std::unique_ptr<Surface> loaded, int count);
};

struct PicturePlacement {
  int mode = SHOW_MODE_ALIGN;
  int corner = 4;
  CRect margins{0, 0, 0, 0};  // left, top, right, bottom of mode 4
  CRect source{0, 0, 0, 0};   // the source rectangle of mode 5

  // The show-mode setters of the picture controls: false (nothing changes) when `mode` is
  // the current one and, for mode 3, `value` is the corner size already.
  bool SetShowMode(int newMode, int value);
  void SetShowModeMID(int left, int top, int right, int bottom);

  // Draws the image's first frame (frameWidth x frameHeight at its top-left) into `box`
  // of `dc`, clipped to the box. hAlign 0/1/2 and vAlign 0/4/8 place mode 0.
  void Draw(Surface& dc, const CRect& box, const OwnedImage& picture, int hAlign, int vAlign) const;
};

}  // namespace VexUI
