// CRecordList: the list of a macro's events. Each row shows the key's name, "Key Down" or
// "Key Up" and the delay after the event in milliseconds; a press on the delay column of
// the selected row opens a small numeric editor over it (CEditWindow), whose value is
// stored in the row when the editor closes and reported as CN_EDIT_END when it changed.
//
// The list scrolls itself: the vertical bar's position picks the rows drawn, and the
// cached picture holds only the visible rows (its top is the top of the first one).
//
// The editor names its row by index. Removing or moving rows while it is open would leave
// it pointing at another row or past the end, so DeleteItem, DeleteAllItems and SwapItem
// close it first and commit to the row it still names.
//
// Threads: the window's thread only. The row lock guards lookups, removals and the drawing
// loop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexui/core/CriticalSection.h"
#include "vexui/core/MPanel.h"

namespace VexUI {

class CEditWindow;

struct RecordItem {
  std::wstring text;
  int type = 0;   // 2 key down, 3 key up; other values show no label
  int value = 0;  // the caller's (the macro page keeps the virtual-key code here)
  int delay = 0;  // milliseconds
  CRect rect;     // as last drawn, relative to the top of the first visible row
};

class CRecordList : public MPanel {
 public:
  static constexpr int kDefaultItemHeight = 41;
  // The columns: x and width relative to the control.
  static constexpr int kTextX = 0, kTextWidth = 160;
  static constexpr int kTypeX = 180, kTypeWidth = 100;
  static constexpr int kDelayX = 300, kDelayWidth = 120;
  static constexpr int kEditorLimit = 5;
  // What an emptied editor stands for.
  static constexpr int kEmptyDelay = 10;

  CRecordList(MObject* parent, UINT id, const CRect& rect, int visible);
  ~CRecordList() override;

  // --- control operations ---
  void DrawControl(Surface& dc, const CRect& clip) override;
  // Losing the focus closes the editor (forced) and redraws.
  int SetControlFocus(int focus) override;
  // The bars' reports go to the parent; a position first redraws the list.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void SetControlRect(const CRect& rect) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlLButtonDblClk(UINT flags, const CPoint& point) override;
  int OnControlScroll(int bar, int direction, const CPoint& point) override;
  int OnControlRButtonUp(UINT flags, const CPoint& point) override;

  // --- rows ---
  // Appends a row, scrolls to the end; the new row's index.
  int AddString(const std::wstring& text, int type, int value, int delay);
  // The delay of the last row; false on an empty list.
  bool UpdateDelayTime(int delay);
  int GetItemCount();
  // 0 for an index below -1 or past the last row; -1 clears the selection.
  int SetCurSel(int index);
  int GetCurSel() const { return m_selected; }
  void SetItemHeight(int height) { m_itemHeight = height; }
  int GetItemHeight() const { return m_itemHeight; }
  int DeleteItem(int index);
  int DeleteAllItems();
  // Nothing when a == b or either is out of range; no redraw.
  void SwapItem(int a, int b);
  // Opens the delay editor over the hovered row's delay, for the selected row.
  void ShowEdit();
  // The rows in display order; they stay the list's.
  std::vector<RecordItem*> GetRecordItems();

  int GetHoverIndex() const { return m_hover; }
  int GetFirstVisible() const { return m_firstVisible; }
  int GetLastVisible() const { return m_lastVisible; }
  int GetEditItem() const { return m_editItem; }
  CEditWindow* GetEditor() const { return m_pEdit; }
  void SetEditEnabled(int on) { m_bEditEnabled = on; }

 private:
  // Closes the editor and commits its value. Unforced, a press on the row being edited
  // keeps it open.
  void HideEdit(int force);
  // The editor's rectangle in window client coordinates; empty without an editor row.
  CRect GetTextRect();
  // The bar shows exactly when the rows are taller than the control.
  void UpdateScrollRange();
  int ContentHeight() const { return static_cast<int>(m_items.size()) * m_itemHeight; }
  // Row `index`'s last drawn rectangle in window coordinates.
  CRect RowWindowRect(int index) const;
  void Redraw() { UpdateControl(1, 0); }

  std::vector<std::unique_ptr<RecordItem>> m_items;  // m_lock
  CriticalSection m_lock;
  int m_itemHeight = kDefaultItemHeight;
  int m_hover = -1;
  int m_selected = -1;
  uint32_t m_hoverColor;
  uint32_t m_selectColor;
  uint32_t m_highlightColor = 0xFFFFFFFF;
  int m_firstVisible = -1;
  int m_lastVisible = -1;
  int m_bEditEnabled = 1;
  int m_editItem = -1;
  int m_rowOffset = 0;
  CEditWindow* m_pEdit = nullptr;  // owned; cleared by the editor when its window goes
};

}  // namespace VexUI
