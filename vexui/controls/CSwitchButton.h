// CSwitchButton: an on/off switch drawn from one of two four-frame strips, the checked one
// or the unchecked one. A click toggles it and reports CN_CLICKED with the new check.
//
// Threads: the window's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CSwitchButton : public MControlFont {
 public:
  CSwitchButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT, UINT, UINT) override { return 0; }

  // Both strips from the skin folder, `count` frames each; a strip that does not load
  // stays empty. Returns 1.
  int SetImage(const std::wstring& checkedName, const std::wstring& uncheckedName, int count);
  int GetCheck() const { return m_check; }
  void SetCheck(int check);
  int GetState() const { return m_state; }

 private:
  int m_state = 0;
  int m_check = 0;
  int m_bPressed = 0;
  std::unique_ptr<Surface> m_checked;
  std::unique_ptr<Surface> m_unchecked;
  int m_checkedWidth = 0;
  int m_checkedHeight = 0;
  int m_uncheckedWidth = 0;
  int m_uncheckedHeight = 0;
};

}  // namespace VexUI
