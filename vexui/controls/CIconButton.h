// CIconButton: a selectable button of a group (a tool palette): a click selects it and
// clears the selection of the other icon buttons of its group (hidden and disabled ones
// are left alone). While the pointer is over it, it can show a three-line key tip above
// itself. Frames: 3 while checked, else 1 while selected, else the state's.
//
// Threads: the window's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/CKeyboardTips.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

class CIconButton : public MControlFont, public GroupedButton {
 public:
  CIconButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
              int enabled);
  ~CIconButton() override;

  const wchar_t* GetClassNameW() const override { return L"IconButton"; }
  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // A picture of the skin folder drawn centred over every frame (its frame i in slot i);
  // 1 when it loads.
  int SetIconImage(const std::wstring& name, int count);
  int GetCheck() const { return m_check; }
  // Stores the check and clears state and selection. Returns 1.
  int SetCheck(int check);
  // Clears state and selection. Returns 1.
  int SetDownState(int ignored = 0);
  // Selected (pressed frame) or not, with a repaint.
  void SetControlCheck(int selected);
  int IsSelected() const { return m_bSelected; }
  int ResetGroupCheck();
  void SetGroupName(const std::wstring& name) { m_groupName = name; }
  const std::wstring& GetGroupName() const override { return m_groupName; }
  void SetFrameSize(int corner) { m_frameSize = corner; }
  void SetTextRect(const CRect& rect);
  // The three lines of the key tip, and whether it shows at all.
  void SetTips(const std::wstring& title, const std::wstring& text, const std::wstring& value);
  void SetShowTips(int show) { m_bShowTips = show; }
  // Shows the tip at (centre, top + 10) on the screen, or hides it; nothing while tips are
  // off. The tip window is created on first use and destroyed with the button.
  void SetTips(int show);
  CKeyboardTips* GetTipsWindow() const { return m_tips.get(); }
  int GetState() const { return m_state; }
  // The frame shown.
  int ShownFrame() const { return m_check ? kPushDisabled : m_bSelected ? kPushHover : m_state; }

 protected:
  bool ClearForGroup() override;

 private:
  void DrawSlot(Surface& cache, const CRect& slot, int index);

  int m_state = 0;
  int m_check = 0;
  int m_bSelected = 0;
  int m_bPressed = 0;
  std::unique_ptr<Surface> m_icon;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_iconCount = 4;
  int m_frameSize = 4;
  CRect m_textRect;
  std::wstring m_groupName;
  std::wstring m_tipTitle;
  std::wstring m_tipText;
  std::wstring m_tipValue;
  int m_bShowTips = 0;
  std::unique_ptr<CKeyboardTips> m_tips;
};

}  // namespace VexUI
