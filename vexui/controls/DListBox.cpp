// DListBox: items, scrolling rows, input, in-place editing and the picture of the list.
#include "vexui/controls/DListBox.h"

#include <algorithm>

#include "vexui/controls/CEditWindow.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

// Factory row for DListBox: the title and the last flag are dropped, and the fifth argument
// becomes the visible flag.
MControl* MakeListBox(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new DListBox(parent, id, rect, a);
}

// The library does not build the other list box; its factory row makes nothing.
MControl* MakeNothing(MObject*, UINT, const CRect&, const wchar_t*, int, int) { return nullptr; }

// Runs during static initialisation; because && short-circuits, the MListBox row is registered
// only when the DListBox row returns true.
const bool g_registered = ControlFactory::Register(L"DListBox", MakeListBox) &&
                          ControlFactory::Register(L"MListBox", MakeNothing);

// Swaps the red and blue bytes and drops alpha: 0xFF102030 gives 0x10 | 0x2000 | 0x300000 =
// 0x302010.
COLORREF ColorRefFromArgb(uint32_t argb) {
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

}  // namespace

// Hover and selection start with the same manager colour, so a hovered row and a selected row look
// alike until one is changed.
DListBox::DListBox(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hoverColor(Manager::GetSelectColor()),
      m_selectColor(Manager::GetSelectColor()) {
  (void)g_registered;
  // ARGB opaque white; ShowEdit converts it with ColorRefFromArgb for the editor.
  m_textColor = 0xFFFFFFFF;
  DListBox::SetControlRect(rect);  // the base constructor ran the base version
}

// The pointer is copied first because the editor clears m_pEdit itself when its window goes, which
// can happen inside DestroyWindow.
DListBox::~DListBox() {
  if (CEditWindow* edit = m_pEdit) {
    edit->Detach();
    edit->DestroyWindow();
  }
}

// --- items ---

int DListBox::AddString(const std::wstring& text, int image) { return InsertString(-1, text, image, 0); }

int DListBox::AddString(const std::wstring& text, long data, int image) {
  return InsertString(-1, text, image, data);
}

// Index equal to the count also appends. The lock covers only the vector and the index shifts, so
// UpdateContent and Redraw run without it.
int DListBox::InsertString(int index, const std::wstring& text, int image, long data) {
  int at;
  {
    CriticalLock lock(m_itemsLock);
    const int count = static_cast<int>(m_items.size());
    if (index == -1) index = count;
    // An index of -2 or below, or one past the count, inserts nothing. The editing row is never
    // shifted from -1, because a valid index is at least 0.
    if (index < 0 || index > count) return -1;
    m_items.insert(m_items.begin() + index, Item{text, image, data, CRect()});
    // Hover, selection and the editing row keep naming the items they named.
    for (int* row : {&m_hover, &m_selected, &m_editRow})
      if (*row >= index) ++*row;
    // Inserting at 2 with row 3 selected moves the selection to 4.
    at = index;
  }
  // Every insert, even one in the middle, scrolls to the last row.
  UpdateContent(true);
  Redraw();
  return at;
}

// The first check skips committing the editor for a bad index. HideEdit can send CN_EDIT_END,
// whose handler may change the items, so the index is checked again under the lock.
int DListBox::DeleteItem(int index) {
  if (!ValidIndex(index)) return 0;
  // The editor names a row by its index: its text goes to that row before the rows move.
  HideEdit(1);
  {
    CriticalLock lock(m_itemsLock);
    if (!ValidIndex(index)) return 0;
    m_items.erase(m_items.begin() + index);
    // Hover and selection are cleared on any delete, not shifted.
    m_hover = m_selected = -1;
  }
  // The old position is kept but clamped to the shorter content.
  UpdateContent(false);
  Redraw();
  return 1;
}

// Any open editor's text is stored before the items go; it is then discarded with them.
void DListBox::DeleteAllItems() {
  HideEdit(1);
  {
    CriticalLock lock(m_itemsLock);
    m_items.clear();
    m_hover = m_selected = -1;
  }
  UpdateContent(false);
  Redraw();
}

int DListBox::GetItemCount() {
  CriticalLock lock(m_itemsLock);
  return static_cast<int>(m_items.size());
}

// Data changes are not drawn, so no redraw.
int DListBox::SetItemData(int index, long data) {
  CriticalLock lock(m_itemsLock);
  if (!ValidIndex(index)) return 0;
  m_items[index].data = data;
  return 1;
}

long DListBox::GetItemData(int index) {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(index) ? m_items[index].data : 0;
}

// No redraw here; the new text shows at the next repaint.
int DListBox::ModifyItemString(int index, const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  if (!ValidIndex(index)) return 0;
  m_items[index].text = text;
  return 1;
}

std::wstring DListBox::GetItemText(int index) {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(index) ? m_items[index].text : std::wstring();
}

// Returns the first exact, case-sensitive match.
int DListBox::FindString(const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].text == text) return static_cast<int>(i);
  return -1;
}

int DListBox::FindItemData(long data) {
  CriticalLock lock(m_itemsLock);
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].data == data) return static_cast<int>(i);
  return -1;
}

// -1 clears the selection. Any out-of-range index returns 0, and the same index returns 1 without
// a redraw. No notification is sent.
int DListBox::SetCurSel(int index) {
  if (index != -1 && !ValidIndex(index)) return 0;
  if (index == m_selected) return 1;
  m_selected = index;
  Redraw();
  return 1;
}

// Returns the found index or -1, not a 1/0 result.
int DListBox::SetCurData(long data) {
  const int index = FindItemData(data);
  if (index >= 0) SetCurSel(index);
  return index;
}

long DListBox::GetCurData() {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(m_selected) ? m_items[m_selected].data : 0;
}

// Non-positive heights are ignored, which keeps the divisions by m_rowHeight in ItemAt and
// VisibleRows defined.
void DListBox::SetItemHeight(int height) {
  if (height <= 0) return;
  m_rowHeight = height;
  UpdateContent(false);
  Redraw();
}

// Hover and selection keep their indices, so after the swap they name the other item.
int DListBox::SwapItem(int a, int b) {
  {
    CriticalLock lock(m_itemsLock);
    if (!ValidIndex(a) || !ValidIndex(b) || a == b) return 0;
    std::swap(m_items[a], m_items[b]);
  }
  Redraw();
  return 1;
}

// The previous picture is replaced even when loading fails, which leaves no row picture. A count
// below 1 counts as 1.
int DListBox::SetImage(const std::wstring& name, int count) {
  m_rowImage = Port::LoadImageFile(Manager::GetSkinPath(name));
  m_rowImageCount = std::max(count, 1);
  Redraw();
  return m_rowImage ? 1 : 0;
}

int DListBox::SetEditImage(const std::wstring& name, int count) {
  m_editImage = Port::LoadImageFile(Manager::GetSkinPath(name));
  m_editImageCount = std::max(count, 1);
  Redraw();
  return m_editImage ? 1 : 0;
}

// --- geometry ---

int DListBox::RowsWidth() const {
  // Rows end where the vertical bar begins, while that bar shows.
  return m_rect.Width() - (m_pVScroll->IsVisible() ? m_pVScroll->GetRect().Width() : 0);
}

VisibleRows DListBox::GetVisibleRows() {
  return VisibleRows::Of(GetItemCount(), m_rowHeight, m_rect.Height(), GetScrollOffset().y);
}

// Window coordinates: with top 100, index 3, height 32 and offset 40, the row starts at 100 + 96 -
// 40 = 156.
CRect DListBox::GetItemRect(int index) {
  const int top = m_rect.top + index * m_rowHeight - GetScrollOffset().y;
  return CRect(m_rect.left, top, m_rect.left + RowsWidth(), top + m_rowHeight);
}

CRect DListBox::GetTextRect(int index) {
  const CRect row = GetItemRect(index);
  // The indent counts twice when an image list is set.
  const int left = row.left + m_textIndent + (m_pImageList ? m_textIndent : 0);
  int height, top;
  // With height 32, size 14 gives a 20-pixel line at row.top + 5. Size 12 takes the default
  // branch: an 18-pixel line at row.top + 7.
  switch (m_fontSize) {
    case 8: height = 12; top = row.top + (m_rowHeight - 12) / 2; break;
    case 14: height = 20; top = row.top + (m_rowHeight - 20) / 2 - 1; break;
    case 16: height = 24; top = row.top + (m_rowHeight - 24) / 2 - 1; break;
    default: height = m_fontSize + 6; top = row.top + (m_rowHeight - height) / 2; break;
  }
  return CRect(left, top, row.right - 10, top + height);
}

// Sets the content height from the item count, then either jumps to the end or keeps the current
// position within range.
void DListBox::UpdateContent(bool toEnd) {
  SetVirtualHeight(GetItemCount() * m_rowHeight);
  UpdateScrollBars();
  if (toEnd) {
    m_pVScroll->SetScrollFinalPos();
  } else {
    // A shorter list must not keep a position past its new end.
    const int max = std::max(m_pVScroll->GetScrollMaxRange(), 0);
    const int pos = m_pVScroll->GetScrollCurrentPos();
    // Content of 10 rows of 32 (320) in a 200-pixel view with position 300 and a range of 120
    // gives position 120; content that fits resets it to 0.
    m_pVScroll->SetScrollCurrentPos(m_virtualHeight > m_rect.Height() ? std::clamp(pos, 0, max) : 0);
  }
}

// Only the bars follow the new size; the scroll position is not clamped here.
void DListBox::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  SetVirtualHeight(GetItemCount() * m_rowHeight);
  UpdateScrollBars();
}

// --- input ---

bool DListBox::TakesInput() { return m_rowsKnown && m_bEnabled && GetItemCount() > 0; }

// The hit test is made in view coordinates, while the row comes from the content y. With top 100,
// height 32 and y 180, the row is 80 / 32 = 2; rows outside the visible range, and so past the
// last item, give -1.
int DListBox::ItemAt(const CPoint& point) {
  const int offset = GetScrollOffset().y;
  const CPoint view(point.x, point.y - offset);
  if (!m_rect.PtInRect(view) || view.x >= m_rect.left + RowsWidth()) return -1;
  const int row = (point.y - m_rect.top) / m_rowHeight;
  return GetVisibleRows().Contains(row) ? row : -1;
}

// Always returns 0, so the move is not consumed. It redraws only when the hovered item changes.
int DListBox::OnControlMouseMove(UINT, const CPoint& point) {
  if (!TakesInput()) return 0;
  const int hover = ItemAt(point);
  if (hover != m_hover) {
    m_hover = hover;
    Redraw();
  }
  return 0;
}

// A press off any item still redraws and consumes the event. The selection changes before
// HideEdit(0), so an editor on the pressed row stays, and one on any other row is committed after
// CN_PRESSED.
int DListBox::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!TakesInput()) return 0;
  const int item = ItemAt(point);
  if (item >= 0) {
    m_hover = m_selected = item;
    SendMessageW(CN_PRESSED, static_cast<WPARAM>(item), 0);
    HideEdit(0);
  }
  Redraw();
  return 1;
}

// A release off items is not consumed. The selection changes here without a redraw.
int DListBox::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!TakesInput()) return 0;
  const int item = ItemAt(point);
  if (item < 0) return 0;
  m_hover = m_selected = item;
  SendMessageW(CN_CLICKED, static_cast<WPARAM>(item), 0);
  return 1;
}

// Double clicks are not handled.
int DListBox::OnControlLButtonDblClk(UINT, const CPoint&) { return 0; }

// A release off items clears the selection to -1. The report goes only for a point inside the
// control, and -1 is sign-extended into WPARAM.
int DListBox::OnControlRButtonUp(UINT, const CPoint& point) {
  if (!TakesInput()) return 0;
  const int item = ItemAt(point);
  const bool changed = item != m_selected;
  m_hover = m_selected = item;
  const CPoint view(point.x, point.y - GetScrollOffset().y);
  if (changed) Redraw();
  if (m_rect.PtInRect(view)) SendMessageW(CN_RCLICKED, static_cast<WPARAM>(static_cast<intptr_t>(item)), 0);
  return 1;
}

// Returns 0 when the content fits. Direction 1 passes 10 to ScrollRow and any other value passes
// -10; the event is consumed even when nothing moved.
int DListBox::OnControlScroll(int, int direction, const CPoint&) {
  if (!TakesInput() || m_virtualHeight <= m_rect.Height()) return 0;
  if (m_pVScroll->ScrollRow(direction == 1 ? 10 : -10)) {
    Redraw();
    m_pVScroll->UpdateControl(1, 0);
  }
  return 1;
}

// Losing focus commits any open editor.
int DListBox::SetControlFocus(int focus) {
  if (!focus) {
    HideEdit(1);
    Redraw();
  }
  return MPanel::SetControlFocus(focus);
}

// --- in-place editing ---

int DListBox::ShowEdit() {
  // Needs editing enabled, an enabled list, a valid selection and a manager.
  if (!m_bShowEdit || !m_bEnabled || !ValidIndex(m_selected) || !m_pManager) return 0;
  m_editRow = m_selected;
  const CRect rect = GetTextRect(m_editRow);
  const std::wstring text = GetItemText(m_editRow);
  // The editor starts from, and types into, the owner's title.
  SetControlTitle(text);
  if (!m_pEdit) {
    // The editor gets the address of m_pEdit so it can clear it. If creation fails, the editor is
    // deleted and the row is no longer marked as editing.
    auto* edit = new CEditWindow(this, &m_pEdit);
    edit->SetBackColor(m_editBack);
    edit->SetTextColor(ColorRefFromArgb(m_textColor));
    m_pEdit = edit;
    if (!edit->Create(rect)) {
      m_pEdit = nullptr;
      delete edit;
      m_editRow = -1;
      return 0;
    }
  } else {
    // An existing editor is moved to the new row, refilled and shown again.
    m_pEdit->Place(rect);
    m_pEdit->SetText(text);
    m_pEdit->ShowWindow(SW_SHOW);
  }
  // Start and end equal to the length put the caret after the text with nothing selected.
  const LPARAM end = static_cast<LPARAM>(text.size());
  m_pEdit->SendMessageW(EM_SETSEL, static_cast<WPARAM>(end), end);
  m_pEdit->SetFocus();
  // While the editor window has keyboard focus, the list is marked focused and becomes the
  // manager's focus control.
  m_bFocused = 1;
  m_pManager->SetFocusControl(this);
  Redraw();
  return 1;
}

// Does nothing while editing is disabled.
void DListBox::HideEdit(int force) {
  if (!m_bShowEdit) return;
  // Without force, nothing happens when the editing row equals the selection, including when both
  // are -1.
  if (m_editRow == m_selected && !force) return;
  m_bFocused = 0;
  const int row = m_editRow;
  m_editRow = -1;
  // The row mark is already cleared, so with no editor or no row nothing is stored and nothing is
  // redrawn.
  if (!m_pEdit || row < 0) return;
  const std::wstring text = m_pEdit->GetText();
  bool changed = false;
  {
    CriticalLock lock(m_itemsLock);
    // A row that no longer exists drops the text, and an unchanged text is not reported.
    if (ValidIndex(row) && m_items[row].text != text) {
      m_items[row].text = text;
      changed = true;
    }
  }
  // Hidden before the report, so that a handler that opens it again finds it closed.
  if (m_pEdit) m_pEdit->Hide();
  Redraw();
  // The row goes in lParam and 0 in wParam.
  if (changed) SendMessageW(CN_EDIT_END, 0, static_cast<LPARAM>(row));
}

// --- picture ---

void DListBox::DrawControl(Surface& dc, const CRect& clip) {
  // The cache is rebuilt only while m_bUpdate is 0; otherwise the previous picture is copied
  // again.
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, w, h);
    CopyBackgroundToCache(dc);
    const int offset = GetScrollOffset().y;
    const int right = RowsWidth();
    const TextFont font = GetGDIFont();
    // The strip is split into m_rowImageCount equal frames across its width.
    const int fw = m_rowImage ? m_rowImage->Width() / m_rowImageCount : 0;
    const int fh = m_rowImage ? m_rowImage->Height() : 0;
    // Held for the whole row loop, so items cannot change while they are drawn.
    CriticalLock lock(m_itemsLock);
    const VisibleRows rows = VisibleRows::Of(static_cast<int>(m_items.size()), m_rowHeight, h, offset);
    for (int row = rows.first; row <= rows.last; ++row) {
      // Cache coordinates start at 0: row 3 with height 32 and offset 40 starts at 56.
      const int top = row * m_rowHeight - offset;
      const bool editing = m_bShowEdit && row == m_editRow;
      // Hover wins over selection on the same row. The editing row gets neither colour.
      if (!editing) {
        if (row == m_hover)
          MRender::DrawColor(m_cache, CRect(1, top, right - 1, top + m_rowHeight), m_hoverColor);
        else if (row == m_selected)
          MRender::DrawColor(m_cache, CRect(1, top, right - 1, top + m_rowHeight), m_selectColor);
      }
      if (m_rowImage && fw > 0) {
        // Frame 1 marks the selected row; a one-frame strip always uses frame 0.
        const int frame = std::min(row == m_selected ? 1 : 0, m_rowImageCount - 1);
        // The picture is centred in the indent: an indent of 50 and a 20-pixel frame put it at x =
        // 15.
        const int x = (m_textIndent - fw) / 2, y = top + (m_rowHeight - fh) / 2;
        MRender::DrawImage(m_cache, *m_rowImage, CRect(x, y, x + fw, y + fh), frame * fw, 0, fw, fh);
      }
      if (editing) {
        if (m_editImage) {
          const int ew = m_editImage->Width() / m_editImageCount;
          // Uses frame 1 unless the strip has a single frame, drawn from 3 pixels before the
          // indent to 6 short of the rows' right edge.
          const int frame = std::min(1, m_editImageCount - 1);
          MRender::DrawImageFrame(m_cache, *m_editImage, CRect(m_textIndent - 3, top, right - 6, top + m_rowHeight),
                                  frame * ew, 0, ew, m_editImage->Height(), 6);
        }
        // The editor window shows the text of that row, so the list does not draw it.
        continue;
      }
      MRender::DrawTextW(m_cache, CRect(m_textIndent, top, right, top + m_rowHeight), m_items[row].text,
                         m_textColor, font, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    // Input is taken only after this first full paint.
    m_rowsKnown = true;
  }
  CopyCacheToTarget(dc);
  DrawScrollBars(dc, clip);
}

// Needs a manager and a hovered item, which becomes the selection.
Surface* DListBox::GetControlDropBitmap() {
  if (!m_pManager || !ValidIndex(m_hover)) return nullptr;
  m_selected = m_hover;
  const std::wstring text = GetItemText(m_hover);
  TextFont font = GetGDIFont();
  font.pixelSize += 2;
  const int textWidth = MRender::GetTextBounds(font, DT_LEFT | DT_SINGLELINE, text).cx;
  CRect rect = GetItemRect(m_hover);
  // Text 120 wide with indent 50 gives 180 pixels; text 280 wide is cut to 300.
  rect.right = rect.left + std::min(textWidth + m_textIndent + 10, 300);
  const int size = m_fontSize;
  // The size is raised only while the manager draws the picture, then restored for the list.
  m_fontSize += 2;
  // Replacing the unique_ptr releases the previous picture, which is why the returned pointer
  // lasts only until the next call.
  m_dropBitmap = m_pManager->GetDropBitmap(this, rect, m_pManager->GetBackColor());
  m_fontSize = size;
  UpdateControl(1, 0);
  return m_dropBitmap.get();
}

}  // namespace VexUI
