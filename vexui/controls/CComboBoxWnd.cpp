// CComboBoxWnd: the drop-down's list and the reports to its combo box.
#include "vexui/controls/CComboBoxWnd.h"

#include "vexui/controls/CComboBoxList.h"
#include "vexui/core/ControlNotify.h"

namespace VexUI {

void CComboBoxWnd::InitUI(const CRect& rect) {
  // The popup is made layered, which is why CEditWindow-style placement must account for screen
  // offsets.
  m_pm.SetLayeredWindow(1);
  // Left alone when neither id is set; otherwise an unset id falls back to the manager's strip.
  if (m_vScrollId || m_hScrollId)
    m_pm.SetScrollResID(m_vScrollId ? m_vScrollId : m_pm.GetVScrollImageId(),
                        m_hScrollId ? m_hScrollId : m_pm.GetHScrollImageId());
  // A rect 200 by 100 leaves the list 194 by 88.
  CRect inner(rect.left + 3, rect.top + 6, rect.right - 3, rect.bottom - 6);
  CreateControl(L"CComboBoxList", kListId, inner, nullptr, 1, 1);
}

CComboBoxList* CComboBoxWnd::GetList() { return dynamic_cast<CComboBoxList*>(GetControl(kListId)); }

LRESULT CComboBoxWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Only the list's marked click is handled; anything else returns 0.
  if (id != kListId || code != CN_CLICKED || lParam != COMBO_LIST_MARKER) return 0;
  // The combo box is told first, and only then is the popup closed.
  SendMessageToParent(CN_CLICKED, wParam, lParam);
  CloseWindow();
  return 1;
}

int CComboBoxWnd::OnDestroy() {
  // Sent on every destruction, so the combo box knows it can delete this object.
  SendMessageToParent(kDestroyedCode, 0, 0);
  return 0;
}

}  // namespace VexUI
