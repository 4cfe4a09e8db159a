// The demo's lists section: a tab control of three pages (lists, pictures, colours). The
// tabs show only their glyphs (a tab control draws no texts); their names are the tooltips.
#include "vexui/controls/MTabCtrl.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"
#include "vexui/core/MPanel.h"

namespace VexUI::Demo {

namespace {

constexpr UINT kTabsId = 300;

void Build(DemoDialog& dialog) {
  auto* tabs = static_cast<MTabCtrl*>(dialog.Adopt(new MTabCtrl(&dialog, kTabsId, CRect(0, 0, 640, 480), 1, 1)));
  tabs->InitControl(&dialog.GetPaintManager());
  tabs->SetManager(&dialog.GetPaintManager());
  tabs->SetTabCtrlHeight(44);
  tabs->SetItemWidth(120, 0, 1);
  void (*builders[])(DemoDialog&, MPanel&) = {BuildListsPage, BuildPicturesPage, BuildColoursPage};
  const wchar_t* tips[] = {L"Lists 列表", L"Pictures 图片", L"Colours 颜色"};
  const wchar_t* pictures[] = {L"controls\\tab_lists.png", L"controls\\tab_pictures.png", L"controls\\tab_colours.png"};
  for (UINT i = 0; i < 3; ++i) {
    auto* page = static_cast<MPanel*>(tabs->CreatePanel(L"MTabLayout", kTabsId + 1 + i, CRect(0, 44, 640, 480)));
    tabs->InsertItem(i, tips[i], pictures[i], page, -1, 0);
    tabs->SetTabTooltip(static_cast<int>(i), tips[i]);
    builders[i](dialog, *page);
  }
  tabs->SetSelectItem(0);
}

void Notify(DemoDialog&, UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  OnListsPageNotify(id, code, wParam, lParam);
}

}  // namespace

const DemoSection kListsSection{"lists", CRect(80, 40, 720, 520), Build, Notify};

}  // namespace VexUI::Demo
