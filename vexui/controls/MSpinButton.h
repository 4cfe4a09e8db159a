// MSpinButton: a numeric field on a panel, as the colour chooser uses it. It shows its value
// with two arrow buttons at its right end (ids 30 up and 31 down, wrapping at the ends of
// the range) and, while it has the keyboard focus, takes digits, Backspace, the arrow keys
// and the keypad's plus and minus. Every change of the value is reported to the parent as
// CN_SPIN_CHANGED (0, 0) with the spin's id; the arrows' own notifications stay inside.
//
// Threads: used only on the window's thread.
#pragma once

#include "vexui/core/MPanel.h"

namespace VexUI {

class MSpinButton : public MPanel {
 public:
  static constexpr UINT kUpId = 30;
  static constexpr UINT kDownId = 31;

  MSpinButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlRect(const CRect& rect) override;
  int SetControlFocus(int focus) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;

  int GetValue() const { return m_value; }
  // Shows a new value; no report.
  void SetValue(int value);
  void SetRange(int minimum, int maximum);
  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  void SetDigitLimit(int digits) { m_digits = digits; }

 private:
  // Makes `value` the value; reports and redraws when it changed.
  void Apply(int value);
  // One step up or down, wrapping past either end of the range.
  int Step(int delta) const;
  void PlaceArrows();
  int ArrowWidth() const;

  int m_value = 0;
  int m_min = 1;
  int m_max = 100;
  int m_digits = 3;
  MControl* m_pUp = nullptr;    // owned through the controls list
  MControl* m_pDown = nullptr;  // owned through the controls list
};

}  // namespace VexUI
