// DListBox: the scrolling list of the program's profiles and macros, 32-pixel rows with a
// small picture left of the text, renamed in place with a CEditWindow over the row.
//
// Reports: CN_PRESSED (item, 0) on a left press on an item, CN_CLICKED (item, 0) on the
// release, CN_RCLICKED (new selection or -1, 0) on a right release inside, CN_EDIT_END
// (0, item) when an in-place edit closes with a changed text. Input is ignored while the
// list is empty or disabled and before its first paint (the visible rows are not known).
//
// Editing. ShowEdit opens the editor over the selected item; Enter, the list losing the
// focus or a press on another item commits it (HideEdit). Deleting items commits an open
// editor first, so that its text goes to the item it was opened on.
//
// Threads: input, drawing and the editor on the window's thread; the items are guarded by
// their lock because the program may change them while a paint runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexui/controls/ListRows.h"
#include "vexui/core/CriticalSection.h"
#include "vexui/core/MPanel.h"

namespace VexUI {

class CEditWindow;
class MImageList;

class DListBox : public MPanel {
 public:
  DListBox(MObject* parent, UINT id, const CRect& rect, int visible);
  ~DListBox() override;

  const wchar_t* GetObjectClass() override { return L"DListBox"; }

  int AddString(const std::wstring& text, int image);
  int AddString(const std::wstring& text, long data, int image);
  // -1 (or the count) appends; the new item's index, -1 for an index out of range.
  int InsertString(int index, const std::wstring& text, int image, long data);
  int DeleteItem(int index);
  void DeleteAllItems();
  int GetItemCount();
  int SetItemData(int index, long data);
  long GetItemData(int index);
  int ModifyItemString(int index, const std::wstring& text);
  std::wstring GetItemText(int index);
  int FindString(const std::wstring& text);
  int FindItemData(long data);
  int SetCurSel(int index);
  int GetCurSel() const { return m_selected; }
  int SetCurData(long data);
  long GetCurData();
  int GetHoverItem() const { return m_hover; }
  void SetItemHeight(int height);
  int GetItemHeight() const { return m_rowHeight; }
  // The item's row in window coordinates, where it shows now (scrolled).
  CRect GetItemRect(int index);
  int SwapItem(int a, int b);
  // The row picture (frame 1 on the selected row) and the editing row's 4-frame strip,
  // both read from the skin folder for this list alone.
  int SetImage(const std::wstring& name, int count);
  int SetEditImage(const std::wstring& name, int count);
  void EnableShowEdit(int on) { m_bShowEdit = on; }
  // Opens the in-place editor over the selected item; 1 when it shows.
  int ShowEdit();
  // Closes the editor, storing and reporting a changed text; unless `force`, an editor
  // open on the selected item stays.
  void HideEdit(int force);
  int GetEditRow() const { return m_editRow; }
  CEditWindow* GetEditWindow() const { return m_pEdit; }
  // Where the editor goes for a row: the text's part of it, a line sized for the font.
  CRect GetTextRect(int index);
  void SetImageList(MImageList* list) { m_pImageList = list; }
  VisibleRows GetVisibleRows();

  void SetControlRect(const CRect& rect) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlLButtonDblClk(UINT flags, const CPoint& point) override;
  int OnControlRButtonUp(UINT flags, const CPoint& point) override;
  int OnControlScroll(int bar, int direction, const CPoint& point) override;
  // The hovered item selected and its text drawn 2 pixels larger, cut to the text's width
  // plus the indent and 10 (at most 300); valid until the next call.
  Surface* GetControlDropBitmap() override;

 private:
  struct Item {
    std::wstring text;
    int image = 0;
    long data = 0;
    CRect rect;
  };

  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
  bool TakesInput();
  // The item under a point in content coordinates, -1 when none.
  int ItemAt(const CPoint& point);
  int RowsWidth() const;
  // The bar and the content height follow the items; the position stays within the new
  // range. `toEnd` scrolls to the last row.
  void UpdateContent(bool toEnd);
  void Redraw() { UpdateControl(1, 0); }

  std::vector<Item> m_items;  // m_itemsLock
  CriticalSection m_itemsLock;
  int m_hover = -1;
  int m_selected = -1;
  int m_rowHeight = 32;
  int m_textIndent = 50;
  uint32_t m_hoverColor;
  uint32_t m_selectColor;
  bool m_rowsKnown = false;
  std::unique_ptr<Surface> m_rowImage;
  int m_rowImageCount = 1;
  std::unique_ptr<Surface> m_editImage;
  int m_editImageCount = 4;
  int m_bShowEdit = 0;
  int m_editRow = -1;
  COLORREF m_editBack = 0x351806;
  CEditWindow* m_pEdit = nullptr;  // owned; cleared by the editor when its window goes
  MImageList* m_pImageList = nullptr;  // not owned, not drawn
  std::unique_ptr<Surface> m_dropBitmap;
};

}  // namespace VexUI
