// MComboBox: shows the chosen entry and opens a drop-down list (CComboBoxWnd) on a left
// release over it. A choice in the drop-down selects the entry and reports CN_CLICKED
// (index, 0); choosing by program (SetCurSel, SelectData) reports nothing.
//
// The drop-down opens below the box, 4 pixels in from its left and 6 from its right, at
// most five 30-pixel rows high plus 12 pixels of frame; when that would pass the bottom of
// the work area it opens upwards, as wide as the box, ending at its top.
//
// States (and the picture's frames): 0 normal, 1 hover, 2 pressed, 3 disabled; frame 2 is
// shown while the drop-down is open.
//
// Threads: input, drawing and the drop-down on the window's thread; the entries are
// guarded by their lock because the program may change them while a paint runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexui/controls/ListRows.h"
#include "vexui/core/CriticalSection.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

class CComboBoxWnd;

class MComboBox : public MControlFont {
 public:
  // The id of the combo box's report to itself that opens the drop-down.
  static constexpr UINT kOpenId = 9;
  static constexpr int kMaxRows = 5;
  static constexpr int kRowHeight = 30;

  MComboBox(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);
  ~MComboBox() override;

  const wchar_t* GetObjectClass() override { return L"MComboBox"; }

  int AddItem(const std::wstring& text, long data = 0, const std::wstring& image = L"",
              uint32_t colour = 0xFF000000);
  int InsertItem(int index, const std::wstring& text, long data = 0, const std::wstring& image = L"",
                 uint32_t colour = 0xFF000000);
  int DeleteItem(int index);
  int DelAllItems();
  int GetCount();
  int SetItemText(int index, const std::wstring& text);
  std::wstring GetItemText(int index);
  int SetItemData(int index, long data);
  long GetItemData(int index);
  int SetCurSel(int index);
  int GetCurSel() const { return m_cursel; }
  long GetCurData();
  int FindData(long data);
  int SelectData(long data);
  // The drop-down's background: a skin picture, or one of the application's resources.
  void SetBackImage(const std::wstring& name);
  void SetBackImage(UINT resourceId, const std::wstring& type);
  // The library resources the drop-down's bars take their strips from; 0 keeps the
  // window's own.
  void SetScrollResID(UINT vertical, UINT horizontal);
  void SetShowModeMID(int left, int top, int right, int bottom);

  int GetState() const { return m_state; }
  int IsDropped() const { return m_bDropped; }
  // The open (or closed but not yet replaced) drop-down; null before the first opening.
  CComboBoxWnd* GetDropDown() const { return m_dropDown.get(); }
  const CRect& GetTextRect() const { return m_textRect; }
  // Where the drop-down of this box opens now, in screen coordinates.
  CRect GetDropDownRect();

  void DrawControl(Surface& dc, const CRect& clip) override;
  void SetControlRect(const CRect& rect) override;
  void SetControlEnabled(int enabled) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

 private:
  void OpenDropDown();
  // The window first, detached, so that its end reports nothing to a combo box that goes.
  void DestroyDropDown();
  void SetState(int state);
  void SetDropped(int dropped);
  void DrawSlot(Surface& cache, const CRect& slot, int index);
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_entries.size()); }

  std::vector<ListEntry> m_entries;  // m_entriesLock
  CriticalSection m_entriesLock;
  int m_cursel = -1;
  int m_state = 0;
  int m_bDropped = 0;
  std::unique_ptr<CComboBoxWnd> m_dropDown;
  std::wstring m_backImage;
  UINT m_backResource = 0;
  std::wstring m_backResourceType = L"PNG";
  UINT m_vScrollId = 0;
  UINT m_hScrollId = 0;
  CRect m_mid{8, 8, 36, 8};
  CRect m_textRect;
};

}  // namespace VexUI
