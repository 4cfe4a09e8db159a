// MenuItem: one row of a popup menu. A plain item reports CN_CLICKED (0, 0) on a left
// release over it; a checkable item reports CN_TOGGLED (its check, 1) on the left press
// and then checks itself (toggles without a group name); a separator is a thin line that
// takes no input. The row fills its hover colour under the pointer and draws its title in
// white (grey while disabled) from the text indent, with an optional picture left of it.
//
// States (and the picture's frames): 0 normal, 1 hover, 2 pressed or checked, 3 disabled,
// 6 hover while checked.
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"
#include "vexui/core/MMenuRow.h"

namespace VexUI {

class MenuItem : public MControlFont, public MMenuRow {
 public:
  MenuItem(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
           int enabled);

  const wchar_t* GetClassNameW() const override { return L"MenuItem"; }
  const wchar_t* GetObjectClass() override { return L"MenuItem"; }

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

  // --- MMenuRow ---
  void SetTextIndent(int indent) override { m_textIndent = indent; }
  void SetHoverColor(uint32_t argb) override { m_hoverColor = argb; }
  void SetFrameWidth(int width) override { m_frameBorder = width; }
  void SetSeparator(int separator) override { m_bSeparator = separator; }
  int IsSeparator() const override { return m_bSeparator; }

  void SetCheckable(int checkable) { m_bCheckable = checkable; }
  int IsCheckable() const { return m_bCheckable; }
  int GetCheck() const { return m_check; }
  // Only for an enabled checkable item.
  void SetCheck(int check);
  // Sets the check whatever the item is, and shows it.
  void SetControlCheck(int check);
  void SetGroupName(const std::wstring& name) { m_groupName = name; }
  const std::wstring& GetGroupName() const { return m_groupName; }
  int IsHover() const { return m_state == 1 || m_state == 6; }
  int GetState() const { return m_state; }
  // Sub-menus are not used by this system; the pointer is only kept.
  int IsPopup() const { return m_popupMenu != nullptr; }
  MObject* GetPopupMenu() const { return m_popupMenu; }
  void SetPopupMenu(MObject* menu) { m_popupMenu = menu; }

 private:
  // The frame count of the picture strip the item's kind uses.
  int FrameCount() const { return m_bSeparator ? 1 : m_bCheckable ? 6 : 4; }
  int RestState() const { return m_bCheckable && m_check ? 2 : 0; }
  int HoverState() const { return m_bCheckable && m_check ? 6 : 1; }
  void SetState(int state);

  int m_state = 0;
  int m_check = 0;
  int m_bCheckable = 0;
  int m_bPressed = 0;
  int m_bSeparator = 0;
  MObject* m_popupMenu = nullptr;
  std::wstring m_groupName = L"Menu Group";
  int m_textIndent = 30;
  int m_frameBorder = 0;
  uint32_t m_hoverColor = 0xFFC95100;
};

}  // namespace VexUI
