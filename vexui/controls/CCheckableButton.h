// CCheckableButton: what the check box and the radio button share — the eight-frame strip
// (normal, hover, pressed, disabled, unchecked then checked), the keyboard focus that Space
// acts on, and the press and move handling. Each subclass decides what a click and Space do
// and draws its label.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CCheckableButton : public MControlFont {
 public:
  int SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;

  int GetCheck() const { return m_check; }
  int GetState() const { return m_state; }
  int HasKeyFocus() const { return m_bKeyFocus; }

 protected:
  CCheckableButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                   int enabled);

  // The colour of a disabled frame's label.
  static constexpr uint32_t kDisabledTextArgb = 0xFE808080;

  int m_state = 0;
  int m_check = 0;
  int m_bPressed = 0;
  int m_bKeyFocus = 0;
};

}  // namespace VexUI
