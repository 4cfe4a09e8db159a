// MProgress: a progress bar, drawn from a background and a foreground picture, from a
// two-frame strip (empty bar, filled bar), or as a line with a filled bar above it; the
// value and, for a maximum of 100, a percent sign over it. In the running mode each third
// window tick moves the bar on by one, wrapping at the maximum; a client that wants it sets
// the run-timer member and registers the control with AddMTimer.
//
// A maximum of 0 or less has no fraction to show: the bar draws only its background copy.
//
// Threads: everything on the window's thread except OnControlTimer, which runs on the
// timer thread; the position and the running mode's members are atomics for that.
#pragma once

#include <atomic>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

struct ImgResInfo;

class MProgress : public MControlFont {
 public:
  MProgress(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlTimer() override;

  // From the window's image cache (one frame); redraw. False without a manager or when
  // the picture cannot be loaded (the old one stays).
  bool SetBackGroundImage(const std::wstring& name);
  bool SetForeGroundImage(const std::wstring& name);
  // The same from the application's "PNG" resources.
  bool SetBackGroundImage(UINT resourceId);
  bool SetForeGroundImage(UINT resourceId);
  // Only while enabled: clamped to the maximum, ignored below 0 or when unchanged.
  int SetProgress(int value);
  // While enabled: the running mode on or off, and `value` as the position when it lies in
  // [0, maximum]. Returns the running flag.
  int SetRun(int run, int value);

  int GetProgress() const { return m_position.load(); }
  void SetMaxProgress(int value) { m_maximum = value; }
  int GetMaxProgress() const { return m_maximum; }
  void EnableShowText(int on) { m_bShowText = on; }
  int IsRunning() const { return m_bRun.load(); }
  // The text drawn over the bar.
  std::wstring GetShownText() const;

 private:
  bool SetPicture(ImgResInfo*& slot, ImgResInfo* loaded);

  int m_maximum = 100;
  std::atomic<int> m_position{0};  // the window's thread and ticks
  int m_bShowText = 0;
  std::atomic<int> m_bRun{0};
  std::atomic<int> m_ticks{0};  // ticks only
  int m_ticksPerStep = 3;
  ImgResInfo* m_pBack = nullptr;  // owned by the window's image cache
  ImgResInfo* m_pFore = nullptr;  // owned by the window's image cache
  int m_sideMargin = 12;
  int m_barHeight = 14;
  uint32_t m_lineColor = 0x64050505;
  uint32_t m_fillColor = 0xFFFFE100;
};

}  // namespace VexUI
