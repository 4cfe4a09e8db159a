// CComboBoxList: the list inside a combo box's drop-down. Rows of 30 pixels, the hovered
// and the selected row filled with the highlight colour, a vertical bar only while the
// rows are taller than the list. A left release with a selected row reports CN_CLICKED
// (row, COMBO_LIST_MARKER) to the drop-down, which passes the choice on to its combo box.
//
// Threads: input and drawing on the window's thread; the entries are guarded by their
// lock because the owner may fill the list while a paint runs.
#pragma once

#include <vector>

#include "vexui/controls/ListRows.h"
#include "vexui/core/CriticalSection.h"
#include "vexui/core/MPanel.h"

namespace VexUI {

class CComboBoxList : public MPanel {
 public:
  static constexpr int kRowHeight = 30;

  CComboBoxList(MObject* parent, UINT id, const CRect& rect, int visible);

  const wchar_t* GetObjectClass() override { return L"CComboBoxList"; }

  void AddItem(const std::wstring& text, long data, const std::wstring& image, uint32_t colour);
  void DelAllItems();
  int GetItemCount();
  int GetListHeight();
  void SetTextColor(uint32_t argb) override;
  int GetHoverRow() const { return m_hover; }
  int GetSelectedRow() const { return m_selected; }
  VisibleRows GetVisibleRows();

  void SetControlRect(const CRect& rect) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlScroll(int bar, int direction, const CPoint& point) override;

 private:
  // The content height follows the entries; the bar shows only while it exceeds the view.
  void UpdateContent();
  // The width the rows take: the bar's width is left free while it shows.
  int RowsWidth() const;

  std::vector<ListEntry> m_entries;  // m_entriesLock
  CriticalSection m_entriesLock;
  int m_hover = -1;
  int m_selected = -1;
  uint32_t m_highlightText = 0xFFFFFFFF;
  uint32_t m_hoverFill;
  uint32_t m_selectFill;
};

}  // namespace VexUI
