// The demo's popups section: a panel that scrolls 500 rows with both bars, a menu with a
// checkable item and a separator, a bubble, key tips and an area with a tooltip.
//
// Lines it prints besides the dialog's:
//   scroll x=<content x offset> y=<content y offset>   (after the panel moved)
#include <memory>
#include <string>

#include "vexui/core/CKeyboardTips.h"
#include "vexui/core/MPanel.h"
#include "vexui/core/MRender.h"
#include "vexui/core/MenuWnd.h"
#include "vexui/controls/MenuItem.h"
#include "vexui/demo/DemoDialog.h"

namespace VexUI::Demo {

namespace {

constexpr int kRows = 500;
constexpr int kRowHeight = 24;
constexpr int kContentWidth = 420;

constexpr UINT kPanelId = 201;
constexpr UINT kMenuButtonId = 210;
constexpr UINT kBubbleButtonId = 211;
constexpr UINT kTipsButtonId = 212;
constexpr UINT kTooltipAreaId = 213;
constexpr UINT kMenuMessage = 1825;

// Rows drawn by the panel itself, moved by the scroll offset, as a list control draws.
class DemoRows : public MPanel {
 public:
  DemoRows(MObject* parent, UINT id, const CRect& rect) : MPanel(parent, id, rect, 1) {
    DemoRows::SetControlRect(rect);
  }
  void SetControlRect(const CRect& rect) override {
    MPanel::SetControlRect(rect);
    SetVirtualHeight(kRows * kRowHeight);
    SetVirtualWidth(kContentWidth);
    UpdateScrollBars();
  }
  void DrawControl(Surface& dc, const CRect& clip) override {
    CPoint offset = GetScrollOffset();
    if (offset.x != m_printed.x || offset.y != m_printed.y) {
      m_printed = offset;
      PrintLine("scroll x=" + std::to_string(offset.x) + " y=" + std::to_string(offset.y));
    }
    // The rows are drawn into a canvas of the panel's size, which cuts them at its edges.
    int w = m_rect.Width(), h = m_rect.Height();
    if (m_canvas.Width() != w || m_canvas.Height() != h) m_canvas.Resize(w, h);
    TextFont font{GetFontFamily(), 14, 0};
    for (int row = offset.y / kRowHeight; row < kRows; ++row) {
      int top = row * kRowHeight - offset.y;
      if (top >= h) break;
      CRect line(-offset.x, top, kContentWidth - offset.x, top + kRowHeight);
      m_canvas.FillRect(line, row % 2 ? 0xFF1C222C : 0xFF242C38);
      std::wstring text = L"Row " + std::to_wstring(row + 1) + L"   第 " + std::to_wstring(row + 1) +
                          L" 行   ·   a row wider than the panel";
      MRender::DrawTextW(m_canvas, CRect(line.left + 10, line.top, line.right, line.bottom), text,
                         0xFFC8C8C8, font, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    dc.CopyFrom(m_canvas, 0, 0, m_rect.left, m_rect.top, w, h);
    DrawScrollBars(dc, clip);
  }

 private:
  CPoint m_printed;
  Surface m_canvas;
};

class PopupsState {
 public:
  std::unique_ptr<CKeyboardTips> tips;
};

PopupsState& State() {
  static PopupsState state;
  return state;
}

void OpenMenu(DemoDialog& dialog, MControl* button) {
  CRect r = button->GetRect();
  CPoint at(r.left, r.bottom);
  dialog.ClientToScreen(at);
  MenuWnd menu(&dialog);
  if (!menu.Create(dialog.GetSafeHwnd(), at, kMenuMessage, L"", 30, 200, 1)) return;
  menu.AddMenu(L"Copy profile 复制配置", 1, L"", 0, -1);
  menu.AddMenu(L"Rename 重命名", 2, L"", 0, -1);
  menu.AddSeparator(3, L"");
  menu.AddMenu(L"Show grid 显示网格", 4, L"", 0, -1);
  if (auto* item = dynamic_cast<MenuItem*>(menu.GetControl(4))) {
    item->SetCheckable(1);
    item->SetGroupName(L"");  // a toggle, not one of a group
  }
  menu.ShowModal(1);
  PrintLine("menu closed");
}

void ShowKeyTips(DemoDialog& dialog, MControl* button) {
  auto& tips = State().tips;
  if (!tips) {
    tips = std::make_unique<CKeyboardTips>();
    tips->Create(dialog.GetSafeHwnd(), L"KeyboardTip Window", 0x96000080, 0, CRect());
    tips->LoadBKImage(L"img_tip_bk.png");
  }
  CRect r = button->GetRect();
  CPoint at(r.left + r.Width() / 2, r.top + 10);
  dialog.ClientToScreen(at);
  tips->SetAirBladderMsg(L"Caps Lock", L"Macro 1 宏", L"3 × 50 ms", at);
  tips->ShowWindow(SW_SHOWNA);
}

void Build(DemoDialog& dialog) {
  dialog.Adopt(new DemoRows(&dialog, kPanelId, CRect(20, 20, 260, 300)))->InitControl(&dialog.GetPaintManager());
  // The bubble opens below its button and the key tips above theirs, so neither covers
  // another control.
  dialog.AddButton(kMenuButtonId, CRect(290, 20, 490, 56), L"Menu 菜单");
  MControl* area = dialog.Adopt(new DemoArea(&dialog, kTooltipAreaId, CRect(290, 70, 490, 106), 0x844A16));
  dialog.AddButton(kTipsButtonId, CRect(290, 214, 490, 250), L"Key tips 按键提示");
  dialog.AddButton(kBubbleButtonId, CRect(290, 264, 490, 300), L"Bubble 气泡");
  area->SetTooltip(L"A tooltip from the window 窗口的工具提示");
}

void Notify(DemoDialog& dialog, UINT id, UINT code, WPARAM, LPARAM) {
  if (code != CN_CLICKED) return;
  MControl* control = dialog.GetControl(id);
  if (!control) return;
  switch (id) {
    case kMenuButtonId: OpenMenu(dialog, control); break;
    case kBubbleButtonId:
      dialog.SetAirBladderMsg(L"A bubble below its button\n气泡提示", dialog.GetAirBladderPoint(control, 1), 1);
      break;
    case kTipsButtonId: ShowKeyTips(dialog, control); break;
    default: break;
  }
}

}  // namespace

const DemoSection kPopupsSection{"popups", CRect(100, 100, 610, 420), Build, Notify};

}  // namespace VexUI::Demo
