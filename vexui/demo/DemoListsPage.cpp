// The "lists" section's page of lists: combo boxes of 3 and 8 entries and a list of a
// dozen profiles renamed in place (the button opens the editor).
#include <string>

#include "vexui/controls/DListBox.h"
#include "vexui/controls/MComboBox.h"
#include "vexui/core/MPanel.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

void BuildListsPage(DemoDialog&, MPanel& page) {
  auto* small = static_cast<MComboBox*>(page.CreateControl(L"MComboBox", 310, CRect(20, 70, 240, 102), nullptr, 1, 1));
  auto* large = static_cast<MComboBox*>(page.CreateControl(L"MComboBox", 311, CRect(20, 130, 240, 162), nullptr, 1, 1));
  if (small) {
    for (const wchar_t* t : {L"Cable 有线", L"Wireless 1", L"Wireless 2"}) small->AddItem(t);
    small->SetCurSel(0);
  }
  if (large) {
    for (int i = 1; i <= 8; ++i) large->AddItem(L"Polling " + std::to_wstring(i * 125) + L" Hz", i);
    large->SetCurSel(0);
  }
  auto* list = static_cast<DListBox*>(page.CreateControl(L"DListBox", 312, CRect(300, 70, 600, 390), nullptr, 1, 1));
  if (list) {
    for (int i = 1; i <= 12; ++i) list->AddString(L"Profile " + std::to_wstring(i) + L" 配置", static_cast<long>(i), 0);
    list->EnableShowEdit(1);
    list->SetCurSel(0);
  }
}

}  // namespace VexUI::Demo
