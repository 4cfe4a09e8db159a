// CTextButton: a push button that is only its title, in one of four colours by state
// (normal, hover, pressed, disabled). It reports its click before it shows the hover
// colour again.
//
// Threads: the window's thread only.
#pragma once

#include <cstdint>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CTextButton : public MControlFont {
 public:
  CTextButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
              int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // The four colours, ARGB; the normal one is also the control's text colour.
  void SetTextButtonColor(uint32_t normal, uint32_t hover, uint32_t pressed, uint32_t disabled);
  int GetState() const { return m_state; }

 private:
  int m_state = 0;
  uint32_t m_colors[4] = {0xFECCCCCC, 0xFEFEDB00, 0xFEA0A0A0, 0xFE808080};
};

}  // namespace VexUI
