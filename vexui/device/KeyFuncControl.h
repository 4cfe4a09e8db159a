// KeyFuncControl: the key function picker of the key-assignment page, an on-screen keyboard
// of 104 keys under a row of 18 media, browser and launch buttons. Each item carries a
// keyboard code. A press reports the item under the pointer to the parent (notification 1,
// wParam the item's index, -1 over a gap), which then reads the item with GetCurItemData;
// the parent can also mark the item that matches a key's current assignment.
//
// The skin picture holds frames of equal width side by side: 0 normal, 1 hover, 2 checked
// (also the clicked item). An item up to 60 pixels wide gets its frame stretched, a wider
// one a 9-slice with 8-pixel corners.
//
// Threads: the window's thread. The item list is still guarded by its own lock, taken by
// every walk (drawing, hit-testing, lookups); no redraw is requested while it is held.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexui/core/CriticalSection.h"
#include "vexui/core/MPanel.h"

namespace VexUI {

class KeyFuncControl : public MPanel {
 public:
  // Items up to this width get their frame stretched; wider ones a 9-slice.
  static constexpr int kStretchMaxWidth = 60;
  static constexpr int kFrameCorner = 8;
  static constexpr int kIconSize = 20;
  // Codes above this one are the media, browser and launch functions: only they show their
  // text as a tooltip.
  static constexpr int kLastKeyCode = 231;

  struct Item {
    std::wstring text;
    int code = 0;
    int value2 = 0;
    int value3 = 0;
    std::unique_ptr<Surface> icon;  // null: the text is drawn instead
    CRect rect;                      // control coordinates
  };

  KeyFuncControl(MObject* parent, UINT id, const CRect& rect, int visible);
  ~KeyFuncControl() override;

  // --- MControl operations ---
  // The bars get the manager, then the rectangle is applied again.
  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  // Every message goes to the parent unchanged.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void SetControlRect(const CRect& rect) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  // The layout fits the control: the wheel is not taken.
  int OnControlScroll(int bar, int direction, const CPoint& point) override;

  // Replaces the items with the built-in keyboard and function row.
  void InitItemInfo();
  // The text of the first item with `code` (the icon items' tooltips).
  void SetItemDesc(int code, const std::wstring& text);
  // The last clicked item; false when the last press hit no item. The first argument is
  // not written.
  bool GetCurItemData(int* unused, int* code, int* value2, int* value3, std::wstring* text);
  // Clears the clicked and checked marks, then (code not 0) checks the first item with all
  // three values equal; redraws.
  void SetItemCheckByItemData(int code, int value2, int value3);
  void ClearItems();

  int GetItemCount();
  // A copy of item `index`'s text, code and rectangle (no icon); false out of range.
  bool GetItem(int index, Item* out);
  int GetHoverIndex() const { return m_hoverIndex; }
  int GetClickedIndex() const { return m_clickedIndex; }
  int GetCheckedIndex() const { return m_checkedIndex; }

 private:
  // `iconPath` is relative to the skin folder; empty for a key drawn as text.
  void AddKeyItem(const std::wstring& text, int code, const CRect& rect, const std::wstring& iconPath);
  // Index of the first item whose rectangle, moved by the control's position and scroll
  // offset, holds `point`; -1 when none. Called with the lock held.
  int HitTest(const CPoint& point) const;
  CRect ShiftedRect(const Item& item) const;
  void DrawItem(Surface& cache, const Item& item, int state);

  std::vector<std::unique_ptr<Item>> m_items;  // m_itemsLock
  CriticalSection m_itemsLock;
  int m_tooltipIndex = -1;
  int m_hoverIndex = -1;
  int m_clickedIndex = -1;
  int m_checkedIndex = -1;
};

}  // namespace VexUI
