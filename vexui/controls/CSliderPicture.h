// CSliderPicture: a picture that slides into view over a plain fill, from the left, from
// the top or from the right, and hides itself when the slide ends. The creator shows it
// and starts it with SetRun(1, mode); a sliding picture that is drawn while not running
// hides itself, so it is visible only while it slides. Each window tick moves the edge by
// a hundredth of the control's width (or height): a control under 100 pixels moves by
// nothing and never finishes.
//
// Threads: everything on the window's thread except OnControlTimer, which runs on the
// timer thread and invalidates the control's rectangle on the window directly; the running
// flag, the slide mode and the two positions are atomics for that.
#pragma once

#include <atomic>
#include <string>

#include "vexui/controls/PicturePlacement.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

enum SLIDER_MODE { SLIDER_MODE_LEFT = 1, SLIDER_MODE_TOP = 2, SLIDER_MODE_RIGHT = 3 };

class CSliderPicture : public MControlFont {
 public:
  CSliderPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void InitControl(PaintManager*) override {}
  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlTimer() override;

  // As MPicture's, without a redraw.
  bool SetImage(const std::wstring& name, int count);
  bool SetImage(UINT resourceId, const std::wstring& type, int count);
  // Modes 0 to 4 of MPicture.
  int SetShowMode(int mode, int value);
  int SetShowModeMID(int left, int top, int right, int bottom);
  // While enabled: starts or stops a slide in `mode` (SLIDER_MODE) from its beginning.
  // Returns the running flag.
  int SetRun(int run, int mode);

  int IsRunning() const { return m_bRun.load(); }
  int GetRevealPos() const { return m_reveal.load(); }

 private:
  OwnedImage m_picture;
  PicturePlacement m_place;
  std::atomic<int> m_bRun{0};
  std::atomic<int> m_mode{SLIDER_MODE_LEFT};
  // Mode 1: revealed columns (0 to the width); mode 2: the window y of the reveal edge
  // (top to bottom); mode 3: the window x of the reveal edge (right to left).
  std::atomic<int> m_reveal{0};
  std::atomic<int> m_end{0};
  std::atomic<int> m_ticks{0};  // ticks only
  int m_ticksPerStep = 1;
};

}  // namespace VexUI
