// CColorButton: a colour swatch that behaves like a radio button. A press checks it at
// once, clears the other colour buttons of its group among its parent's children (hidden
// and disabled ones are left alone) and reports CN_PRESSED; a release over it reports
// CN_CLICKED. While checked it shows its pressed frame.
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

class CColorButton : public MControlFont, public GroupedButton {
 public:
  CColorButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  const wchar_t* GetClassNameW() const override { return L"ColorButton"; }
  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  COLORREF GetColor() const { return m_color; }
  // A new colour rebuilds the frames.
  void SetColor(COLORREF color);
  int GetCheck() const { return m_check; }
  // Only while enabled; a change clears the group.
  void SetCheck(int check);
  // Sets check and state without touching the group.
  void SetControlCheck(int check);
  int ResetGroupCheck();
  void SetGroupName(const std::wstring& name) { m_groupName = name; }
  const std::wstring& GetGroupName() const override { return m_groupName; }
  // A light ring around the swatch instead of the skin.
  void SetVisibleBorder(int on);
  int GetState() const { return m_state; }
  // The frame shown: pressed while checked, else the state's.
  int ShownFrame() const { return m_check ? kPushPressed : m_state; }

 protected:
  bool ClearForGroup() override;

 private:
  void DrawSlot(Surface& cache, const CRect& slot, int index);

  int m_state = 0;
  COLORREF m_color = 0xFFFFFF;
  int m_check = 0;
  int m_bBorder = 0;
  std::wstring m_groupName;
};

}  // namespace VexUI
