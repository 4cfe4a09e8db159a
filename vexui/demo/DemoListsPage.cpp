// The "lists" section's page of lists: combo boxes of 3 and 8 entries and a list of a
// dozen profiles renamed in place (the Rename button opens the editor on the selected
// profile; Enter or a click elsewhere commits it). Laid out on the 8-pixel grid with
// 20-pixel margins, every caption and entry in English and Chinese.
//
// Lines it prints besides the dialog's:
//   renamed row=<item> text=<its new text, UTF-8>   (after an in-place rename)
#include <string>

#include "vexui/controls/DListBox.h"
#include "vexui/controls/MButton.h"
#include "vexui/controls/MComboBox.h"
#include "vexui/controls/MText.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"
#include "vexui/port/StringConv.h"

namespace VexUI::Demo {

namespace {

enum : UINT {
  kConnection = 310,
  kPolling = 311,
  kProfiles = 312,
  kRename = 313,
  kConnectionCaption = 314,
  kPollingCaption = 315,
  kProfilesCaption = 316,
};

// The list the Rename button opens the editor on; the page lives as long as the dialog.
DListBox* g_profiles = nullptr;

template <class T>
T* Add(MPanel& page, const wchar_t* className, UINT id, const CRect& rect, const wchar_t* text = nullptr) {
  return dynamic_cast<T*>(page.CreateControl(className, id, rect, text, 1, 1));
}

void Caption(DemoDialog& dialog, MPanel& page, UINT id, const CRect& rect, const wchar_t* text) {
  auto* label = Add<MText>(page, L"MText", id, rect, text);
  if (!label) return;
  label->SetTextColor(0xFFFFFFFF);
  label->SetFont(dialog.GetPaintManager().GetDrawFamily(), 16, 1);
  label->SetVAlignment(4);
}

MComboBox* Combo(MPanel& page, UINT id, const CRect& rect) {
  auto* combo = Add<MComboBox>(page, L"MComboBox", id, rect);
  if (!combo) return nullptr;
  combo->SetImage(L"controls\\combo.png", 4);
  combo->SetBackImage(L"controls\\combo_drop.png");
  return combo;
}

}  // namespace

void BuildListsPage(DemoDialog& dialog, MPanel& page) {
  Caption(dialog, page, kConnectionCaption, CRect(20, 64, 260, 88), L"Connection 连接");
  if (auto* small = Combo(page, kConnection, CRect(20, 96, 260, 128))) {
    for (const wchar_t* t : {L"Cable 有线", L"Wireless 1 无线", L"Wireless 2 无线"}) small->AddItem(t);
    small->SetCurSel(0);
  }
  Caption(dialog, page, kPollingCaption, CRect(20, 148, 260, 172), L"Polling rate 回报率");
  if (auto* large = Combo(page, kPolling, CRect(20, 180, 260, 212))) {
    for (int i = 1; i <= 8; ++i) large->AddItem(std::to_wstring(i * 125) + L" Hz", i);
    large->SetCurSel(0);
  }

  Caption(dialog, page, kProfilesCaption, CRect(300, 64, 620, 88), L"Profiles 配置文件");
  g_profiles = Add<DListBox>(page, L"DListBox", kProfiles, CRect(300, 96, 620, 416));
  if (g_profiles) {
    g_profiles->SetImage(L"controls\\list_profile.png", 2);
    g_profiles->SetEditImage(L"controls\\list_edit.png", 4);
    for (int i = 1; i <= 12; ++i) g_profiles->AddString(L"Profile " + std::to_wstring(i) + L" 配置", static_cast<long>(i), 0);
    g_profiles->EnableShowEdit(1);
    g_profiles->SetCurSel(0);
    // Adding scrolls to the end; the page opens on the first profiles.
    if (MScroll* bar = g_profiles->GetScrollVertical()) bar->SetScrollCurrentPos(0);
  }
  if (auto* rename = Add<MButton>(page, L"MButton", kRename, CRect(300, 428, 420, 460), L"Rename 重命名"))
    rename->SetImage(L"controls\\button.png", 4);
}

void OnListsPageNotify(UINT id, UINT code, WPARAM, LPARAM lParam) {
  if (!g_profiles) return;
  if (id == kRename && code == CN_CLICKED) g_profiles->ShowEdit();
  if (id == kProfiles && code == CN_EDIT_END) {
    const int row = static_cast<int>(lParam);
    PrintLine("renamed row=" + std::to_string(row) + " text=" + Utf8FromWide(g_profiles->GetItemText(row)));
  }
}

}  // namespace VexUI::Demo
