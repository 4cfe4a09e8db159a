// MButton: a push button drawn from a four-frame skin strip (normal, hover, pressed,
// disabled), each frame a 9-slice, with its title centred over it. It reports CN_PRESSED
// when the left button goes down on it and CN_CLICKED when it is released over it after a
// press on it; a release elsewhere returns it to normal without a click.
//
// Threads: the window's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class MButton : public MControlFont {
 public:
  MButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // A picture of the skin folder loaded for this button alone; drawn only by CImageButton.
  // 1 when it loads, else 0 and no icon.
  int SetIconImage(const std::wstring& name, int count);
  // The corner of the 9-slice the skin frames are drawn with.
  void SetFrameSize(int corner);
  // Where the title goes, relative to the button's top-left; empty = the whole button.
  void SetTextRect(const CRect& rect);
  int GetState() const { return m_state; }

 protected:
  // Paints state `index` into its slot of the frame cache.
  virtual void DrawSlot(Surface& cache, const CRect& slot, int index);
  void DrawTitle(Surface& cache, const CRect& slot, int index);

  int m_state = 0;
  std::unique_ptr<Surface> m_icon;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_iconCount = 4;
  int m_frameSize = 10;
  CRect m_textRect;
};

}  // namespace VexUI
