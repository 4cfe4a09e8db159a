// PicturePlacement: the show modes and the owned images of the picture controls.
#include "vexui/controls/PicturePlacement.h"

#include <algorithm>

#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

bool OwnedImage::Take(std::unique_ptr<Surface> loaded, int count) {
  image = std::move(loaded);
  frameCount = std::max(count, 1);
  // The strip is cut into equal frames: a strip 120 wide with count 3 gives frames 40 wide. With
  // an uneven width, the pixels left over at the right are not in any frame.
  frameWidth = image ? image->Width() / frameCount : 0;
  frameHeight = image ? image->Height() : 0;
  return image != nullptr;
}

bool OwnedImage::Load(const std::wstring& skinName, int count) {
  image.reset();
  // The manager turns the skin name into a path before the image is loaded.
  return Take(Port::LoadImageFile(Manager::GetSkinPath(skinName)), count);
}

bool OwnedImage::Load(UINT resourceId, const std::wstring& type, int count) {
  image.reset();
  return Take(MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance()), count);
}

bool PicturePlacement::SetShowMode(int newMode, int value) {
  // When the mode stays the same, only mode 3 reacts to a new value. A change of mode stores
  // `value` as the corner too: moving from mode 3 to SetShowMode(0, 7) leaves corner 7.
  if (newMode == mode && (newMode != SHOW_MODE_FRAME || value == corner)) return false;
  mode = newMode;
  corner = value;
  return true;
}

void PicturePlacement::SetShowModeMID(int left, int top, int right, int bottom) {
  mode = SHOW_MODE_FRAME_MID;
  // Unlike SetShowMode, this always overwrites and reports nothing.
  margins = CRect(left, top, right, bottom);
}

void PicturePlacement::Draw(Surface& dc, const CRect& box, const OwnedImage& picture, int hAlign,
                            int vAlign) const {
  if (!picture.image || box.IsRectEmpty()) return;
  const Surface& image = *picture.image;
  const int fw = picture.frameWidth, fh = picture.frameHeight;
  const int w = box.Width(), h = box.Height();
  // Every mode stays inside its box: a photo frame's box is one slot of a wider cache.
  Surface clipped(w, h);
  // The mode draws into a copy of the box's pixels, which is then copied back at the end.
  clipped.CopyFrom(dc, box.left, box.top, 0, 0, w, h);
  const CRect all(0, 0, w, h);
  switch (mode) {
    case SHOW_MODE_ALIGN: {
      // hAlign 0 is left, 2 is right and anything else is centred. A box 100 wide with a 40-pixel
      // frame, centred, gives x = 30. A frame larger than the box gets a negative offset and is
      // cut by the copy's edges.
      const int x = hAlign == 0 ? 0 : hAlign == 2 ? w - fw : (w - fw) / 2;
      const int y = vAlign == 0 ? 0 : vAlign == 8 ? h - fh : (h - fh) / 2;
      if (fw > 0 && fh > 0) MRender::DrawImage(clipped, image, CRect(x, y, x + fw, y + fh), 0, 0, fw, fh);
      break;
    }
    case SHOW_MODE_TILE:
      // A frame of no size has nothing to tile (and would divide by zero).
      if (fw <= 0 || fh <= 0) break;
      // The loops run up to w / fw inclusive so that a partial last column is covered. With w 100
      // and fw 30, columns start at 0, 30, 60 and 90, the last one 10 wide. When fw divides w
      // exactly, the extra column has width 0 and is skipped.
      for (int c = 0; c <= w / fw; ++c)
        for (int r = 0; r <= h / fh; ++r) {
          const int pw = std::min(fw, w - c * fw), ph = std::min(fh, h - r * fh);
          if (pw <= 0 || ph <= 0) continue;
          const int x = c * fw, y = r * fh;
          MRender::DrawImage(clipped, image, CRect(x, y, x + pw, y + ph), 0, 0, pw, ph);
        }
      break;
    case SHOW_MODE_STRETCH:
      // Only the first frame is stretched, not the whole strip.
      if (fw > 0 && fh > 0) MRender::DrawImage(clipped, image, all, 0, 0, fw, fh);
      break;
    case SHOW_MODE_FRAME:
      // The corner size set through SetShowMode for mode 3 is passed here.
      MRender::DrawImageFrame(clipped, image, all, 0, 0, fw, fh, corner);
      break;
    case SHOW_MODE_FRAME_MID:
      MRender::DrawImageFrameMID(clipped, image, all, 0, 0, fw, fh, margins.left, margins.top,
                                 margins.right, margins.bottom);
      break;
    case SHOW_MODE_CUSTOM:
      // An empty source rectangle, which is the default, draws nothing.
      if (source.Width() > 0 && source.Height() > 0)
        MRender::DrawImage(clipped, image, all, source.left, source.top, source.Width(), source.Height());
      break;
    default:
      break;
  }
  // Copies the finished box back to the same place in `dc`.
  dc.CopyFrom(clipped, 0, 0, box.left, box.top, w, h);
}

}  // namespace VexUI
