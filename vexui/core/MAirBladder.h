// MAirBladder: the tooltip bubble of a PaintManager. It shows one text (one or more lines)
// on the skin picture "img_tip_bk.png", placed beside, below or above an anchor point in
// screen coordinates, and hides itself after 5 seconds (except for type 4).
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/core/MTipWindow.h"

namespace VexUI {

// The kind of bubble: the anchor's place on a control (GetAirBladderPoint), and whether
// the bubble hides itself.
using AIRBLADDER_TYPE = int;
constexpr AIRBLADDER_TYPE AIRBLADDER_TYPE_LEFT = 0;
constexpr AIRBLADDER_TYPE AIRBLADDER_TYPE_CENTER = 1;
constexpr AIRBLADDER_TYPE AIRBLADDER_TYPE_RIGHT = 2;
constexpr AIRBLADDER_TYPE AIRBLADDER_TYPE_STAY = 4;    // no hide timer
constexpr AIRBLADDER_TYPE AIRBLADDER_TYPE_BUTTON = 5;  // the buttons' bubbles

// Where the bubble goes relative to its anchor point.
using AIRBLADDER_MODE = int;
constexpr AIRBLADDER_MODE AIRBLADDER_MODE_RIGHT = 1;
constexpr AIRBLADDER_MODE AIRBLADDER_MODE_LEFT = 2;
constexpr AIRBLADDER_MODE AIRBLADDER_MODE_BELOW = 3;
constexpr AIRBLADDER_MODE AIRBLADDER_MODE_ABOVE = 4;
// Kept where it was, and kept when a press lands outside it.
constexpr AIRBLADDER_MODE AIRBLADDER_MODE_KEEP = 5;

class MAirBladder : public MTipWindow {
 public:
  MAirBladder();
  ~MAirBladder() override;

  void OnTimer(uintptr_t id) override;

  // Lays the text out at the point and restarts the hide timer (not for type 4); the same
  // four values as the stored ones change nothing. Returns 1.
  int SetAirBladderMsg(const std::wstring& text, const CPoint& point, AIRBLADDER_TYPE type,
                       AIRBLADDER_MODE mode);

  const std::wstring& GetText() const { return m_text; }
  int GetLineCount() const { return m_lineCount; }
  // Centred both ways (one line, or mode 4), else near alignment.
  bool IsCentred() const { return m_centred; }

  static constexpr int kFontSize = 14;

 protected:
  void DrawTexts(Surface& dc) override;
  bool KeepsOnFocusLoss() const override { return m_mode == AIRBLADDER_MODE_KEEP; }

 private:
  // Measures the text, counts its lines and moves the window to its placement.
  void AutoFit();
  UINT TextFormat() const { return m_centred ? DT_CENTER | DT_VCENTER : DT_LEFT; }

  std::wstring m_text;
  CPoint m_point;
  AIRBLADDER_TYPE m_type = AIRBLADDER_TYPE_CENTER;
  AIRBLADDER_MODE m_mode = AIRBLADDER_MODE_BELOW;
  bool m_centred = false;
  int m_lineCount = 1;
};

}  // namespace VexUI
