// DownloadButton: a push button that can show a download's progress. Without progress it
// is the four-state button with its title; with a positive progress it shows one picture:
// frame 0 of the skin over the whole button, frame 1 over the share done, and "N%".
//
// Threads: the window's thread; SetDownloadProcess may come from a worker (an atomic and a
// redraw request).
#pragma once

#include <atomic>

#include "vexui/controls/MButton.h"

namespace VexUI {

class DownloadButton : public MButton {
 public:
  DownloadButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible);

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetDownloadProcess(int percent);
  int GetDownloadProcess() const { return m_progress; }

 private:
  std::atomic<int> m_progress{0};
  // Reserved for the icon and text areas.
  CRect m_iconRect;
  CRect m_textArea;
};

}  // namespace VexUI
