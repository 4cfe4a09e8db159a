// CColorSelect: a column of seven preset colour swatches in one group. A press on a swatch
// reports CN_COLOR_CHANGED (swatch index 0 to 6, colour as COLORREF), then passes the
// swatch's own message on to the parent.
//
// Threads: the window's thread only.
#pragma once

#include <array>

#include "vexui/core/MPanel.h"

namespace VexUI {

class CColorButton;

class CColorSelect : public MPanel {
 public:
  static constexpr UINT kFirstSwatchId = 631;
  static constexpr int kSwatches = 7;

  CColorSelect(MObject* parent, UINT id, const CRect& rect, int visible);

  // Creates the swatches (once).
  void InitControl(PaintManager* manager) override;
  // The column moves with the rectangle.
  void SetControlRect(const CRect& rect) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

  // 0 to 6 checks that swatch and clears the others; -1 clears all seven.
  void SetColorIndex(int index);
  COLORREF GetSelectColor() const { return 0; }
  void SetSelectColor(COLORREF) {}
  CColorButton* GetSwatch(int i) const { return m_swatches[i]; }

 private:
  void LayoutSwatches();

  std::array<CColorButton*, kSwatches> m_swatches{};  // owned through the controls list
};

}  // namespace VexUI
