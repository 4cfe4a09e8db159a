// MenuWnd: creation, rows, layout and placement, and the notifications to the owner.
#include "vexui/core/MenuWnd.h"

#include <algorithm>

#include "vexui/core/ControlNotify.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MMenuRow.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

// The font family and size are taken from Manager once, at construction; a later Manager::SetFont
// does not change this menu.
MenuWnd::MenuWnd(MObject* parent)
    : m_fontName(Manager::GetFontName()), m_fontSize(Manager::GetFontWidth()) {
  SetParent(parent);
  m_colorKey = 0xFFFFFF;
}

// The owner, message and anchor are stored before creation because PlaceAtAnchor reads m_anchor.
// The first window is a width-by-width square; SetMenuPoint sets its real height once rows exist.
int MenuWnd::CreateAt(HWND owner, const CPoint& screenPoint, UINT message, int width) {
  m_message = message;
  m_width = width;
  m_owner = owner;
  m_anchor = screenPoint;
  return MWindow::Create(owner, L"Menu Window", 0x80B, 0, PlaceAtAnchor(width, width)) ? 1 : 0;
}

int MenuWnd::Create(HWND owner, const CPoint& screenPoint, UINT message,
                    const std::wstring& backImage, int corner, int width, int backMode) {
  // An empty name leaves the background unloaded, but the back mode and corner are stored in any
  // case.
  if (!backImage.empty()) m_pm.LoadBKImage(backImage);
  m_pm.SetBackMode(backMode, corner);
  return CreateAt(owner, screenPoint, message, width);
}

int MenuWnd::Create(HWND owner, const CPoint& screenPoint, UINT message, UINT backImageResourceId,
                    int corner, int width, int backMode) {
  m_pm.LoadBKImage(backImageResourceId, L"PNG");
  m_pm.SetBackMode(backMode, corner);
  return CreateAt(owner, screenPoint, message, width);
}

int MenuWnd::Create(HWND owner, const CPoint& screenPoint, UINT message) {
  // Keeps the current m_width, which AddItemRow may already have widened.
  return CreateAt(owner, screenPoint, message, m_width);
}

MControl* MenuWnd::AddRow(const std::wstring& text, UINT id) {
  MControl* row = m_pm.CreateControl(CONTROL_KIND_CONTROL, this, L"MenuItem", id, CRect(),
                                     text.c_str(), 1, 1);
  // The menu's font is applied only when the created row is an MControlFont.
  if (auto* font = dynamic_cast<MControlFont*>(row)) font->SetFont(m_fontName, m_fontSize, m_fontStyle);
  return row;
}

MControlFont* MenuWnd::AddItemRow(const std::wstring& text, UINT id) {
  // The text is measured with the family the rows draw with.
  TextFont font{m_pm.GetDrawFamily(), m_fontSize, m_fontStyle};
  int textWidth = MRender::GetTextBounds(font, DT_LEFT | DT_SINGLELINE, text).cx;
  // The menu only ever widens to fit a text. Example: m_width 120, indent 30, text 100 wide: 120 -
  // 30 - 4 = 86 < 100, so m_width becomes 134.
  if (m_width - m_textIndent - 4 < textWidth) m_width = textWidth + m_textIndent + 4;
  return dynamic_cast<MControlFont*>(AddRow(text, id));
}

int MenuWnd::AddMenu(const std::wstring& text, UINT id, const std::wstring& image, int, int) {
  MControlFont* row = AddItemRow(text, id);
  if (row && !image.empty()) row->SetImage(image, 4);
  // The layout is redone after each row, so the window keeps its size and placement while rows are
  // added. The return value is always -1, and the two trailing ints are ignored.
  SetMenuPoint();
  return -1;
}

int MenuWnd::AddMenu(const std::wstring& text, UINT id, int imageResourceId, int, int) {
  MControlFont* row = AddItemRow(text, id);
  // -1 means no image.
  if (row && imageResourceId != -1) row->SetImage(static_cast<UINT>(imageResourceId), L"PNG", 4, 1);
  SetMenuPoint();
  return -1;
}

int MenuWnd::AddSeparator(UINT id, const std::wstring& image) {
  MControl* row = AddRow(L"", id);
  // The row is marked as a separator only when it is an MMenuRow; SetMenuPoint lays it out as a
  // separator only in that case.
  if (auto* menuRow = dynamic_cast<MMenuRow*>(row)) menuRow->SetSeparator(1);
  if (auto* font = dynamic_cast<MControlFont*>(row); font && !image.empty()) font->SetImage(image, 1);
  SetMenuPoint();
  return -1;
}

CRect MenuWnd::PlaceAtAnchor(int width, int height) const {
  RECT work = Port::GetWorkArea(POINT{m_anchor.x, m_anchor.y});
  int x = m_anchor.x, y = m_anchor.y;
  // A menu that would cross the right or bottom edge opens to the left of or above the anchor.
  // Example: anchor (1800,900), 200x300, work area 1920x1040 gives (1600,600)-(1800,900).
  if (x + width > work.right) x -= width;
  if (y + height > work.bottom) y -= height;
  // Right and bottom edges first, then left and top: a menu larger than the work area
  // shows its first items.
  x = std::max(std::min(x, static_cast<int>(work.right) - width), static_cast<int>(work.left));
  y = std::max(std::min(y, static_cast<int>(work.bottom) - height), static_cast<int>(work.top));
  return CRect(x, y, x + width, y + height);
}

void MenuWnd::SetMenuPoint() {
  std::vector<MControl*> rows;
  {
    // The row list is copied under the lock and laid out without it.
    CriticalLock lock(m_pm.GetControlsLock());
    rows = m_pm.GetControls();
  }
  if (rows.empty()) return;
  // A margin of 0 means the default of 2 px, here and for the bottom margin.
  int y = m_topMargin ? m_topMargin : 2;
  for (MControl* c : rows) {
    auto* row = dynamic_cast<MMenuRow*>(c);
    if (row) row->SetFrameWidth(m_frameWidth);
    CRect rect;
    // A hidden row keeps an empty rect and takes no space.
    if (c->IsVisible()) {
      if (row && row->IsSeparator()) {
        // A separator is a 1 px line that starts at the text indent and takes 4 px. Example:
        // margins 0, item height 30, item, separator, item: y goes 2, 32, 36, 66, so the height is
        // 68.
        rect = CRect(m_textIndent + 1, y + 1, m_width - 1, y + 2);
        y += 4;
      } else {
        rect = CRect(2, y, m_width - 2, y + m_itemHeight);
        y += m_itemHeight;
        if (row) {
          row->SetTextIndent(m_textIndent);
          row->SetHoverColor(m_hoverColor);
        }
      }
    }
    CRect old = c->GetRect();
    c->SetControlRect(rect);
    // The union of the old and new rects is repainted, so the old position is cleared as well.
    if (c->IsVisible()) m_pm.OnControlUpdate(old.Union(rect), 1, c);
  }
  int height = y + (m_bottomMargin ? m_bottomMargin : 2);
  // The placement is worked out again with the real height, so a taller menu is flipped or clamped
  // again.
  MoveWindow(PlaceAtAnchor(m_width, height), 1);
  InvalidateRect(nullptr, 0);
}

void MenuWnd::SendMessageToParent(UINT, UINT code, WPARAM wParam, LPARAM lParam) {
  // The menu's own message id is posted, not the one passed in. Only a click closes the menu;
  // other notifications leave it open.
  if (m_owner) Port::PostMessage(m_owner, m_message, wParam, lParam);
  if (code == CN_CLICKED) CloseWindow();
}

void MenuWnd::InitUI(const CRect&) { SetMenuPoint(); }

LRESULT MenuWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM) {
  // The lParam the owner receives holds the id of the control, not the caller's lParam.
  if (m_owner) Port::PostMessage(m_owner, m_message, wParam, static_cast<LPARAM>(id));
  if (code == CN_CLICKED) CloseWindow();
  return 0;
}

LRESULT MenuWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Escape closes the menu here; any other message goes on to MPopupWnd.
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    CloseWindow();
    return 0;
  }
  return MPopupWnd::OnWindowMessage(msg, wParam, lParam);
}

}  // namespace VexUI
