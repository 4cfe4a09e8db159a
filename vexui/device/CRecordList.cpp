// CRecordList: rows, scrolling, drawing, input and the in-place delay editor.
#include "vexui/device/CRecordList.h"

#include <algorithm>
#include <cwchar>

#include "vexui/controls/CEditWindow.h"
#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/EditMessages.h"

namespace VexUI {

namespace {

// Factory callback for the name "CRecordList". The text and the last argument are ignored, and `a`
// becomes the visible flag.
MControl* MakeRecordList(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CRecordList(parent, id, rect, a);
}

// A namespace-scope initialiser, so this Register call runs during static initialisation, before
// any list is built. The constructor only reads the flag.
const bool g_registered = ControlFactory::Register(L"CRecordList", MakeRecordList);

// Text for the type column. Only 2 and 3 have labels; any other type draws an empty string there.
const wchar_t* TypeLabel(int type) {
  switch (type) {
    case 2: return L"Key Down";
    case 3: return L"Key Up";
    default: return L"";
  }
}

}  // namespace

// Hover and selection start with the same manager colour. The bar is hidden until
// UpdateScrollRange finds rows taller than the control.
CRecordList::CRecordList(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hoverColor(Manager::GetSelectColor()),
      m_selectColor(Manager::GetSelectColor()) {
  (void)g_registered;
  m_textColor = 0xFFFFFFFF;
  m_hAlign = 1;
  m_pVScroll->SetVisible(0, 0);
  // Called with its qualified name so this class's version runs. With no rows the content height
  // is 0, so the bar's maximum is 0 and the bar stays hidden.
  CRecordList::SetControlRect(rect);
}

CRecordList::~CRecordList() {
  // Copied to a local first, because the editor was handed &m_pEdit and may clear that member once
  // its window goes.
  if (CEditWindow* editor = m_pEdit) {
    editor->Detach();
    editor->DestroyWindow();
  }
}

// --- rows ---

int CRecordList::AddString(const std::wstring& text, int type, int value, int delay) {
  // The index is taken inside the lock, so it names the row just pushed even if other calls touch
  // the rows.
  int index;
  {
    CriticalLock lock(m_lock);
    auto item = std::make_unique<RecordItem>();
    item->text = text;
    item->type = type;
    item->value = value;
    item->delay = delay;
    m_items.push_back(std::move(item));
    index = static_cast<int>(m_items.size()) - 1;
  }
  // Runs after the scoped lock ends, since UpdateScrollRange takes m_lock itself. Example: eight
  // rows of 41 in a 300-pixel control give 328 > 300, so the bar appears.
  UpdateScrollRange();
  // Moves the bar to its end, so the row just appended falls in the rows DrawControl picks.
  m_pVScroll->SetScrollFinalPos();
  if (m_bVisible) Redraw();
  return index;
}

// Changes only the last row. The row count is unchanged, so the scroll range is left as it is.
bool CRecordList::UpdateDelayTime(int delay) {
  {
    CriticalLock lock(m_lock);
    if (m_items.empty()) return false;
    m_items.back()->delay = delay;
  }
  if (m_bVisible) Redraw();
  return true;
}

int CRecordList::GetItemCount() {
  CriticalLock lock(m_lock);
  return static_cast<int>(m_items.size());
}

int CRecordList::SetCurSel(int index) {
  // With 3 rows the accepted range is -1..2, so 3 or -2 returns 0. An unchanged index returns 1
  // without a redraw.
  if (index < -1 || index > GetItemCount() - 1) return 0;
  if (index == m_selected) return 1;
  m_selected = index;
  if (m_bVisible) Redraw();
  return 1;
}

int CRecordList::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return 0;
  // Closes and commits the editor while its row index still names the right row, before the erase
  // shifts the rows behind it.
  HideEdit(1);
  // Cleared because after the erase the old indexes would name different rows. The next mouse move
  // finds the hover again.
  m_hover = m_selected = -1;
  {
    CriticalLock lock(m_lock);
    // The editor's report may have let the caller change the rows.
    if (index >= static_cast<int>(m_items.size())) return 0;
    m_items.erase(m_items.begin() + index);
  }
  UpdateScrollRange();
  if (m_bVisible) Redraw();
  return 1;
}

int CRecordList::DeleteAllItems() {
  HideEdit(1);
  {
    CriticalLock lock(m_lock);
    m_items.clear();
  }
  // With m_firstVisible at -1, OnControlMouseMove returns 0 until the next draw sets the visible
  // range.
  m_hover = m_selected = m_firstVisible = m_lastVisible = -1;
  UpdateScrollRange();
  if (m_bVisible) Redraw();
  return 1;
}

void CRecordList::SwapItem(int a, int b) {
  const int n = GetItemCount();
  // With n = 4, SwapItem(1, 4) does nothing because 4 is past the last row. m_hover and m_selected
  // keep their indexes, so they now mark the swapped positions.
  if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
  HideEdit(1);
  CriticalLock lock(m_lock);
  // Checked again under the lock, because the report sent by HideEdit may already have changed the
  // rows.
  if (std::max(a, b) < static_cast<int>(m_items.size())) std::swap(m_items[a], m_items[b]);
}

std::vector<RecordItem*> CRecordList::GetRecordItems() {
  CriticalLock lock(m_lock);
  std::vector<RecordItem*> out;
  out.reserve(m_items.size());
  // The pointers stay valid while the vector grows, because each row lives in its own unique_ptr.
  // A pointer goes stale only when its row is erased or cleared.
  for (auto& item : m_items) out.push_back(item.get());
  return out;
}

// --- scrolling ---

void CRecordList::UpdateScrollRange() {
  // The lambda holds the lock only around ContentHeight, which reads m_items without locking.
  const int content = [this] {
    CriticalLock lock(m_lock);
    return ContentHeight();
  }();
  m_pVScroll->SetVisible(m_rect.Height() < content ? 1 : 0);
  // A new maximum resets an automatic page and places the thumb again.
  m_pVScroll->SetScrollMaxRange(content);
}

void CRecordList::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  UpdateScrollRange();
}

int CRecordList::OnControlScroll(int, int direction, const CPoint&) {
  // Returns 0 while all rows fit. A successful scroll closes the editor, because the editor sits
  // over the row's old position.
  if (GetItemCount() * m_itemHeight <= m_rect.Height()) return 0;
  // Direction 1 moves the bar by 10 and any other direction by -10. Nothing is redrawn when
  // ScrollRow reports no move.
  if (m_pVScroll->ScrollRow(direction == 1 ? 10 : -10)) {
    HideEdit(1);
    Redraw();
    m_pVScroll->UpdateControl(1, 0);
  }
  return 1;
}

LRESULT CRecordList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // A CN_POSITION from control id 1 or 2 redraws the rows for the new position first. Every
  // message then goes on to the parent, and 0 is returned without one.
  if (code == CN_POSITION && (id == 1 || id == 2)) Redraw();
  return m_pParent ? m_pParent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

// --- drawing ---

void CRecordList::DrawControl(Surface& dc, const CRect&) {
  const int H = m_rect.Height();
  const int W = m_rect.Width() - m_barThickness;
  // Kept at least 1, because the row indexes below divide by h.
  const int h = std::max(m_itemHeight, 1);
  if (W <= 0 || H <= 0) return;
  CriticalLock lock(m_lock);
  const int n = static_cast<int>(m_items.size());
  const long long M = m_pVScroll->GetScrollMaxRange();
  const long long P = m_pVScroll->GetScrollCurrentPos();
  // c is the pixel offset of the view into all rows. It uses long long so P times the content
  // height cannot overflow. Example: n=20, h=41, H=300, M=820, P=410 gives c = 410*(820-300)/820 =
  // 260.
  const int c = M < 1 ? 0 : static_cast<int>(P * (static_cast<long long>(n) * h - H) / M);
  const int first = std::max(0, c / h);
  // Continuing the example: first = 260/41 = 6 and last = min(560/41, 19) = 13. With no rows, n-1
  // is -1, so the max keeps last at 0 and the n >= 1 test skips the loop.
  const int last = std::max(0, std::min((H + c) / h, n - 1));
  // The cache holds only rows first..last and is at least H tall. Example: max(300, 8*41) = 328.
  const int cacheHeight = std::max(H, (last - first + 1) * h);
  m_firstVisible = first;
  m_lastVisible = last;
  // The part of the first drawn row that is scrolled off the top: 260 - 6*41 = 14 in the example.
  m_rowOffset = std::max(0, c - first * h);
  // When m_bUpdate is set the cached rows are reused and only the copy at the end runs.
  if (!m_bUpdate) {
    UpdateMemDC(dc, W, cacheHeight);
    m_cache.FillRect(CRect(0, 0, W, cacheHeight), 0xFFFFFFFF);
    MRender::DrawVerticalTransition(m_cache, dc, CRect(0, m_rowOffset, W, m_rowOffset + H),
                                    CRect(m_rect.left, m_rect.top, m_rect.left + W, m_rect.bottom), 0, 0);
    if (n >= 1) {
      const TextFont font = GetGDIFont();
      const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
      for (int u = first; u <= last; ++u) {
        RecordItem& item = *m_items[u];
        const int y = (u - first) * h;
        // Stored relative to the cache's top, which is the first visible row's top. RowWindowRect
        // and hit tests read this rectangle back.
        item.rect = CRect(0, y, W, y + h);
        uint32_t textColor = m_textColor;
        // A row that is both selected and hovered gets the selection colour. Both states take
        // m_highlightColor for the text.
        if (u == m_selected || u == m_hover) {
          // The outline of GDI's rectangle at (0, y) of W - 2 by h - 1 covers one pixel more.
          MRender::DrawRectangle(m_cache, CRect(0, y, W - 1, y + h), u == m_selected ? m_selectColor : m_hoverColor, 1);
          textColor = m_highlightColor;
        }
        if (!item.text.empty())
          MRender::DrawTextW(m_cache, CRect(kTextX, y, kTextX + kTextWidth, y + h), item.text, textColor, font, format);
        MRender::DrawTextW(m_cache, CRect(kTypeX, y, kTypeX + kTypeWidth, y + h), TypeLabel(item.type), textColor,
                           font, format);
        MRender::DrawTextW(m_cache, CRect(kDelayX, y, kDelayX + kDelayWidth, y + h), std::to_wstring(item.delay),
                           textColor, font, format);
      }
    }
  }
  // Copies from m_rowOffset downward. In the example that is min(300, 328-14) = 300 lines,
  // starting 14 lines into the cache.
  const int shown = std::min(H, m_cache.Height() - m_rowOffset);
  if (shown > 0) dc.CopyFrom(m_cache, 0, m_rowOffset, m_rect.left, m_rect.top, std::min(W, m_cache.Width()), shown);
}

// --- input ---

CRect CRecordList::RowWindowRect(int index) const {
  // The caller holds m_lock and passes a drawn row. Example: a row cached at y=41, with
  // m_rowOffset 14 and m_rect.top 100, starts at window y 127.
  CRect r = m_items[index]->rect;
  r.Offset(m_rect.left, m_rect.top - m_rowOffset);
  return r;
}

int CRecordList::OnControlMouseMove(UINT, const CPoint& point) {
  const int before = m_hover;
  {
    CriticalLock lock(m_lock);
    const int n = static_cast<int>(m_items.size());
    // Before the first draw m_firstVisible is -1, so hover tracking waits until the visible range
    // is known.
    if (n == 0 || !m_bEnabled || m_firstVisible == -1) return 0;
    if (!m_rect.PtInRect(point)) {
      m_hover = -1;
    } else {
      const int last = std::min(m_lastVisible, n - 1);
      const bool stillOver = m_hover >= m_firstVisible && m_hover <= last && RowWindowRect(m_hover).PtInRect(point);
      // Staying on the hovered row returns early, with no search and no redraw.
      if (stillOver) return 1;
      m_hover = -1;
      // Only drawn rows are searched, because only they have current rectangles.
      for (int u = m_firstVisible; u <= last; ++u)
        if (RowWindowRect(u).PtInRect(point)) {
          m_hover = u;
          break;
        }
    }
  }
  if (m_hover != before) Redraw();
  return 1;
}

// The selection is taken from m_hover, not from the point, so a press relies on the mouse moves
// before it. A press on no row sets the selection to -1.
int CRecordList::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled) return 1;
  if (!m_rect.PtInRect(point)) return 1;
  const int before = m_selected;
  m_selected = m_hover;
  if (m_selected != -1) {
    bool inDelay = false;
    {
      CriticalLock lock(m_lock);
      if (m_selected < static_cast<int>(m_items.size())) {
        const CRect row = RowWindowRect(m_selected);
        // True when x lies in [left+300, left+420) and y inside the selected row, which is the
        // delay column of that row.
        inDelay = point.x >= m_rect.left + kDelayX && point.x < m_rect.left + kDelayX + kDelayWidth &&
                  point.y >= row.top && point.y < row.bottom;
      }
    }
    // An unforced HideEdit keeps the editor open when the press lands on the row being edited. Any
    // other row commits and closes it.
    if (inDelay)
      ShowEdit();
    else
      HideEdit(0);
  }
  // Sent for every enabled press inside the control, with -1 in wParam when no row was hit.
  SendMessageW(CN_PRESSED, static_cast<WPARAM>(m_selected), 0);
  if (m_selected != before) Redraw();
  return 1;
}

int CRecordList::OnControlLButtonUp(UINT, const CPoint&) { return 0; }
int CRecordList::OnControlLButtonDblClk(UINT, const CPoint&) { return 0; }

int CRecordList::OnControlRButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  const int before = m_selected;
  // The selection follows the hover even when the button is released outside the control. Only the
  // CN_RCLICKED report needs the point inside and a row.
  m_selected = m_hover;
  if (m_rect.PtInRect(point) && m_selected != -1) SendMessageW(CN_RCLICKED, static_cast<WPARAM>(m_selected), 0);
  if (m_selected != before) Redraw();
  return 1;
}

int CRecordList::SetControlFocus(int focus) {
  if (!focus) {
    // Losing the focus commits any edited value and closes the editor before the base class
    // handles the change.
    HideEdit(1);
    Redraw();
  }
  return MPanel::SetControlFocus(focus);
}

// --- the delay editor ---

CRect CRecordList::GetTextRect() {
  CriticalLock lock(m_lock);
  if (m_editItem < 0 || m_editItem >= static_cast<int>(m_items.size())) return CRect(0, 0, 0, 0);
  const CRect row = RowWindowRect(m_editItem);
  // Centres a box of font height plus 3 on the row. Example: row top 127, item height 41, font 14
  // gives top 127+13-3 = 137 and bottom 154.
  const int top = row.top + (m_itemHeight - m_fontSize) / 2 - 3;
  return CRect(m_rect.left + kDelayX, top, m_rect.left + kDelayX + kDelayWidth, top + m_fontSize + 3);
}

void CRecordList::ShowEdit() {
  // Needs editing on, the control enabled, a selected and a hovered row, and a manager. The text
  // is read from the hovered row, which OnControlLButtonDown has just made the selection.
  if (!m_bEditEnabled || !m_bEnabled || m_selected == -1 || m_hover == -1 || !m_pManager) return;
  std::wstring text;
  {
    CriticalLock lock(m_lock);
    if (m_hover >= static_cast<int>(m_items.size())) return;
    text = std::to_wstring(m_items[m_hover]->delay);
  }
  // Set before GetTextRect, which places the editor over the row m_editItem names.
  m_editItem = m_selected;
  const CRect rect = GetTextRect();
  if (!m_pEdit) {
    // The editor receives &m_pEdit. It accepts digits only, up to kEditorLimit characters. If
    // Create fails, the editor is deleted and the edit row is cleared.
    auto* editor = new CEditWindow(this, &m_pEdit);
    editor->SetNumberOnly(1);
    editor->SetLimit(kEditorLimit);
    if (!editor->Create(rect)) {
      delete editor;
      m_editItem = -1;
      return;
    }
    m_pEdit = editor;
  } else {
    m_pEdit->Place(rect);
  }
  m_pEdit->SetText(text);
  m_pEdit->ShowWindow(SW_SHOWNOACTIVATE);
  // Start and end are both the text length, so the caret sits after the last digit with nothing
  // selected.
  m_pEdit->SendMessageW(EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
  m_pEdit->SetFocus();
  m_bFocused = 1;
}

void CRecordList::HideEdit(int force) {
  // An unforced call leaves the editor open when the selection is still the edited row.
  if (m_editItem == m_selected && !force) return;
  m_bFocused = 0;
  const int row = m_editItem;
  m_editItem = -1;
  if (!m_pEdit) return;
  bool changed = false;
  if (row != -1) {
    std::wstring text = m_pEdit->GetText();
    // An emptied editor stores kEmptyDelay. wcstol then reads the leading digits, and five digits
    // at most, 99999 at the largest, fit in an int.
    if (text.empty()) text = std::to_wstring(kEmptyDelay);
    const int delay = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    CriticalLock lock(m_lock);
    // The row is checked again because rows may have changed. Only a different value counts, so
    // reopening and closing without an edit sends nothing.
    if (row < static_cast<int>(m_items.size()) && m_items[row]->delay != delay) {
      m_items[row]->delay = delay;
      changed = true;
    }
  }
  // Hidden before the report, so that a caller that changes the rows in its handler finds
  // the edit already over.
  m_pEdit->Hide();
  if (changed) {
    // The edited row's index travels in lParam. Nothing is sent when the value is unchanged.
    SendMessageW(CN_EDIT_END, 0, row);
    Redraw();
  }
}

}  // namespace VexUI
