// CRadioButton: a radio button drawn from an eight-frame strip like the check box. A click
// or Space checks it and clears the other radio buttons of its group: the siblings with
// the same group name (the dialog's top-level controls when the dialog is its parent, else
// its parent's children), hidden and disabled ones included.
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/controls/CCheckableButton.h"

namespace VexUI {

class CRadioButton : public CCheckableButton, public GroupedButton {
 public:
  CRadioButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
               int enabled);

  const wchar_t* GetClassNameW() const override { return L"RadioButton"; }
  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

  // Nothing changes while disabled; a change clears the group first, whatever the new
  // value. Returns the check afterwards; no report.
  int SetCheck(int check);
  // Sets check and state and repaints, leaving the group and the enabled flag aside.
  void SetControlCheck(int check);
  int ResetGroupCheck();
  void SetGroupName(const std::wstring& name) { m_groupName = name; }
  const std::wstring& GetGroupName() const override { return m_groupName; }

 protected:
  bool ClearForGroup() override;

 private:
  std::wstring m_groupName;
};

}  // namespace VexUI
