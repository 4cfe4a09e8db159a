// MenuWnd: a popup menu of "MenuItem" rows, shown modally by the application at the
// cursor. An item's notification is posted to the owner window as (message, wParam, item
// id); a plain item's click closes the menu, a checkable item's press leaves it open.
// Losing the activation (a press anywhere outside it, or the owner losing the focus)
// closes it without posting anything, and the press that closed it is consumed.
//
// Use: construct, Create, AddMenu / AddSeparator, ShowModal(1), delete.
//
// Threads: created and used only on the thread of its window.
#pragma once

#include <string>

#include "vexui/core/MPopupWnd.h"

namespace VexUI {

class MControlFont;

class MenuWnd : public MPopupWnd {
 public:
  explicit MenuWnd(MObject* parent);

  using MWindow::Create;
  // Creates the (hidden) menu window at `screenPoint`, `width` wide, with `backImage` from
  // the skin folder as its background (an empty or missing one leaves the manager's fill);
  // 1 when the window exists.
  int Create(HWND owner, const CPoint& screenPoint, UINT message, const std::wstring& backImage,
             int corner, int width, int backMode);
  // The background from the application's "PNG" resources.
  int Create(HWND owner, const CPoint& screenPoint, UINT message, UINT backImageResourceId,
             int corner, int width, int backMode);
  // No background image; the menu keeps the width 300.
  int Create(HWND owner, const CPoint& screenPoint, UINT message);

  // A row with the text (the menu widens for it) and a 4-frame picture from the skin
  // folder or, by resource id (-1: none), from the application's "PNG" resources. `a` and
  // `b` are not used. Always -1.
  int AddMenu(const std::wstring& text, UINT id, const std::wstring& image, int a, int b);
  int AddMenu(const std::wstring& text, UINT id, int imageResourceId, int a, int b);
  // A separator row with a 1-frame picture tiled across it. Always -1.
  int AddSeparator(UINT id, const std::wstring& image);

  // Lays the rows out from the top margin, each item `item height` high and each
  // separator 4, sizes the window to fit, and keeps it inside the work area.
  void SetMenuPoint();
  // Posts (message, wParam, lParam) to the owner; closes the menu when the code is
  // CN_CLICKED. Nothing in the library calls it.
  void SendMessageToParent(UINT id, UINT code, WPARAM wParam, LPARAM lParam);

  int GetMenuWidth() const { return m_width; }
  int GetItemHeight() const { return m_itemHeight; }

  // --- popup operations ---
  void InitUI(const CRect& rect) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // Escape closes the menu without posting anything, as a click outside it does.
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  Port::OutsidePress GetOutsidePressRule() const override { return Port::OutsidePress::Consume; }

 private:
  int CreateAt(HWND owner, const CPoint& screenPoint, UINT message, int width);
  MControl* AddRow(const std::wstring& text, UINT id);
  // An item row, the menu widened for its text first.
  MControlFont* AddItemRow(const std::wstring& text, UINT id);
  // The window rectangle of a `width` x `height` menu opened at the anchor: right of and
  // below the point when that fits the work area, else left of or above it, and never past
  // the work area's edges. A menu opened at the cursor near the right or bottom edge would
  // otherwise run off the screen with items nobody can reach.
  CRect PlaceAtAnchor(int width, int height) const;

  UINT m_message = 0;
  HWND m_owner = nullptr;
  CPoint m_anchor;
  std::wstring m_fontName;
  int m_fontSize;
  int m_fontStyle = 0;
  int m_textIndent = 5;
  int m_itemHeight = 35;
  int m_width = 300;
  int m_frameWidth = 0;
  int m_topMargin = 6;
  int m_bottomMargin = 6;
  uint32_t m_hoverColor = 0xFF10A8FD;
};

}  // namespace VexUI
