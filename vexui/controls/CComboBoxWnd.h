// CComboBoxWnd: the drop-down of a combo box, a layered popup holding one CComboBoxList
// (id 88) inset by 3 pixels horizontally and 6 vertically. A choice in the list is passed to
// the combo box as (0, CN_CLICKED, row, COMBO_LIST_MARKER) and closes the popup; losing the
// activation closes it without a choice. Its window's end is reported to the combo box as
// (0, kDestroyedCode, 0, 0).
//
// The combo box owns the object and deletes it after the window is gone; a combo box that
// goes while the popup is open detaches itself first (SetParent(nullptr)).
//
// Threads: the window's thread only.
#pragma once

#include "vexui/core/MPopupWnd.h"

namespace VexUI {

class CComboBoxList;

class CComboBoxWnd : public MPopupWnd {
 public:
  static constexpr UINT kListId = 88;
  static constexpr UINT kDestroyedCode = 22;

  explicit CComboBoxWnd(MObject* parent) { SetParent(parent); }

  void InitUI(const CRect& rect) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  int OnDestroy() override;

  CComboBoxList* GetList();
  // The library resources the list's bars take their strips from, applied when the window
  // is made (after its manager chose its own); 0 keeps the manager's.
  void SetScrollIds(UINT vertical, UINT horizontal) {
    m_vScrollId = vertical;
    m_hScrollId = horizontal;
  }

 private:
  UINT m_vScrollId = 0;
  UINT m_hScrollId = 0;
};

}  // namespace VexUI
