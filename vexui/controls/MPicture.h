// MPicture: one skin image in one of six placements (backgrounds, captions, logos and
// icons). The image is the control's own, loaded directly from the file or resource and
// never shared with the window's image cache.
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/controls/PicturePlacement.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

class MPicture : public MControlFont {
 public:
  MPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;

  // Skin folder + name, `count` frames side by side (below 1 taken as 1). Redraws whether
  // or not the load worked, so a failed load clears the old picture; 0 when it failed.
  int SetImage(const std::wstring& name, int count);
  // The same from the application's resources; a failed load requests no redraw.
  int SetImage(UINT resourceId, const std::wstring& type, int count);
  // 0 when nothing changes (see PicturePlacement::SetShowMode); else redraws and 1.
  int SetShowMode(int mode, int value);
  int SetShowModeMID(int left, int top, int right, int bottom);
  // The source rectangle of mode 5; no redraw.
  void SetCustomRect(const CRect& rect) { m_place.source = rect; }

  int GetShowMode() const { return m_place.mode; }
  SIZE GetFrameSize() const { return SIZE{m_picture.frameWidth, m_picture.frameHeight}; }
  bool HasImage() const { return m_picture.image != nullptr; }

 private:
  OwnedImage m_picture;
  PicturePlacement m_place;
};

}  // namespace VexUI
