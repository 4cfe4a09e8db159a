// CGifPicture: plays a multi-frame picture (the wait animation). The picture comes from the
// window's image cache, so every control showing the same file shares one entry; its frames
// are decoded into that entry once, and a control selects the frame it shows in the entry
// just before it draws. While running and registered for the window's ticks (AddMTimer),
// every fifth tick shows the next frame, whatever delays the file stores: with the 10 ms
// tick each frame stays 50 ms. With the hover animation on, entering the control starts
// it and leaving stops it at the first frame.
//
// Threads: everything on the window's thread except OnControlTimer, which runs on the
// timer thread; the frame count, the shown frame, the running flag and the tick counter
// are atomics for that. Frames are selected only while drawing, on the window's thread.
#pragma once

#include <atomic>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CGifPicture : public MControlFont {
 public:
  CGifPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlTimer() override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;

  // Always 0. The count is not used: the picture is taken with four frames, then its
  // animation's frames are counted. A picture that cannot be loaded changes nothing.
  int SetImage(const std::wstring& name, int count);
  // 0 and nothing changes for a picture of fewer than two frames; else shows `frame`,
  // runs or stops, and 1.
  int SetRunState(int run, int frame);
  void SetMouseMoveActive(int on) { m_bHoverAnimate = on; }
  int IsAnimate() const { return m_frames.load() > 1 ? 1 : 0; }
  void SelectActiveFrame(int index);
  void ActiveNextFrame();

  int GetFrameCount() const { return m_frames.load(); }
  int GetShownFrame() const { return m_shown.load(); }
  int IsRunning() const { return m_bRun.load(); }

 private:
  void OnSetImage();

  std::atomic<int> m_frames{0};
  int m_current = 0;  // ActiveNextFrame's frame
  std::atomic<int> m_shown{0};
  std::atomic<int> m_bRun{0};
  int m_bHoverAnimate = 0;
  std::atomic<int> m_ticks{0};  // ticks only
};

}  // namespace VexUI
