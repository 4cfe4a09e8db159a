// CPhotoFrame: a photo placed like MPicture's image, with an overlay frame drawn over it.
// Its cached picture holds one slot per state side by side (normal, hover, pressed, and the
// bare photo), so a state change is one copy and no rebuild. It reports a press inside and
// a click (a release inside after a press inside).
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/controls/PicturePlacement.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

class CPhotoFrame : public MControlFont {
 public:
  CPhotoFrame(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // The photo (frames side by side, the first one shown); no redraw.
  bool SetPhotoFrame(const std::wstring& name, int count);
  bool SetPhotoFrame(UINT resourceId, const std::wstring& type, int count);
  // The overlay frame strip; no redraw.
  bool SetImage(const std::wstring& name, int count);
  bool SetImage(UINT resourceId, const std::wstring& type, int count);
  int SetShowMode(int mode, int value);
  int SetShowModeMID(int left, int top, int right, int bottom);
  int GetState() const { return m_state; }

  static constexpr int kSlots = 4;

 private:
  int SetState(int state);

  OwnedImage m_photo;
  OwnedImage m_overlay;
  PicturePlacement m_place;
  int m_state = 0;  // 0 normal, 1 hover, 2 pressed
};

}  // namespace VexUI
