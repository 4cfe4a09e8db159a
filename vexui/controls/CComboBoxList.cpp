// CComboBoxList: entries, scrolling rows, input and picture of the drop-down's list.
#include "vexui/controls/CComboBoxList.h"

#include "vexui/core/CScrollVertical.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"

namespace VexUI {

namespace {

// Factory entry for "CComboBoxList": the text and the last flag are ignored.
MControl* MakeComboBoxList(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CComboBoxList(parent, id, rect, a);
}

const bool g_registered = ControlFactory::Register(L"CComboBoxList", MakeComboBoxList);

}  // namespace

// The hovered and the selected rows start with the same fill, taken from the manager's select
// colour.
CComboBoxList::CComboBoxList(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible),
      m_hoverFill(Manager::GetSelectColor()),
      m_selectFill(Manager::GetSelectColor()) {
  (void)g_registered;
  m_textColor = 0xFFFFFFFF;
  CComboBoxList::SetControlRect(rect);  // the base constructor ran the base version
}

void CComboBoxList::AddItem(const std::wstring& text, long data, const std::wstring& image, uint32_t colour) {
  {
    // The lock covers only the insertion; UpdateContent runs after it is released, and it takes
    // the same lock again through GetItemCount.
    CriticalLock lock(m_entriesLock);
    ListEntry e;
    e.text = text;
    e.data = data;
    e.image = image;
    e.colour = colour;
    m_entries.push_back(std::move(e));
  }
  UpdateContent();
}

void CComboBoxList::DelAllItems() {
  {
    CriticalLock lock(m_entriesLock);
    m_entries.clear();
  }
  // The row indices are dropped together with the entries, so no stale row is painted or reported.
  m_hover = m_selected = -1;
  UpdateContent();
  UpdateControl(1, 0);
}

int CComboBoxList::GetItemCount() {
  CriticalLock lock(m_entriesLock);
  return static_cast<int>(m_entries.size());
}

// Five entries give a content height of 150.
int CComboBoxList::GetListHeight() { return GetItemCount() * kRowHeight; }

void CComboBoxList::SetTextColor(uint32_t argb) {
  m_textColor = argb;
  UpdateControl(1, 0);
}

void CComboBoxList::UpdateContent() {
  SetVirtualHeight(GetListHeight());
  UpdateScrollBars();
}

void CComboBoxList::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  UpdateContent();
}

int CComboBoxList::RowsWidth() const {
  return m_rect.Width() - (m_pVScroll->IsVisible() ? m_pVScroll->GetRect().Width() : 0);
}

VisibleRows CComboBoxList::GetVisibleRows() {
  return VisibleRows::Of(GetItemCount(), kRowHeight, m_rect.Height(), GetScrollOffset().y);
}

void CComboBoxList::DrawControl(Surface& dc, const CRect& clip) {
  const int w = m_rect.Width(), h = m_rect.Height();
  // An empty rectangle draws nothing at all, not even the bars.
  if (w <= 0 || h <= 0) return;
  // The cache is repainted only while m_bUpdate is clear; otherwise the last cached picture is
  // copied as it is.
  if (!m_bUpdate) {
    UpdateMemDC(dc, w, h);
    CopyBackgroundToCache(dc);
    const int offset = GetScrollOffset().y;
    const int right = RowsWidth();
    const TextFont font = GetGDIFont();
    // The entries are read under their lock, because the owner may refill the list during a paint.
    CriticalLock lock(m_entriesLock);
    const VisibleRows rows = VisibleRows::Of(static_cast<int>(m_entries.size()), kRowHeight, h, offset);
    for (int row = rows.first; row <= rows.last; ++row) {
      // Row 4 with an offset of 45 is drawn at 120 - 45 = 75.
      const int top = row * kRowHeight - offset;
      bool filled = true;
      if (row == m_selected)
        MRender::DrawColor(m_cache, CRect(2, top, right - 2, top + kRowHeight), m_selectFill);
      else if (row == m_hover)
        MRender::DrawColor(m_cache, CRect(2, top, right - 2, top + kRowHeight), m_hoverFill);
      else
        filled = false;
      // Filled rows use the highlight text colour; every other row uses m_textColor.
      MRender::DrawTextW(m_cache, CRect(0, top, right, top + kRowHeight), m_entries[row].text,
                         filled ? m_highlightText : m_textColor, font, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
  }
  CopyCacheToTarget(dc);
  DrawScrollBars(dc, clip);
}

int CComboBoxList::OnControlMouseMove(UINT, const CPoint& point) {
  // The point arrives in content coordinates while the list scrolls.
  const int offset = GetScrollOffset().y;
  const CPoint view(point.x, point.y - offset);
  int hover = -1;
  if (m_rect.PtInRect(view) && view.x < m_rect.left + RowsWidth()) {
    // The content-space y gives the row directly: with the top at 0, a y of 100 lands in row 3
    // whatever the offset.
    const int row = (point.y - m_rect.top) / kRowHeight;
    if (GetVisibleRows().Contains(row)) hover = row;
  }
  // An unchanged hover neither redraws nor counts as handled.
  if (hover == m_hover) return 0;
  m_hover = hover;
  UpdateControl(1, 0);
  return 1;
}

int CComboBoxList::OnControlLButtonDown(UINT, const CPoint&) {
  // The press selects the hovered row; a press outside every row sets the selection to -1, and the
  // release that follows then reports nothing.
  if (m_selected == m_hover) return 0;
  m_selected = m_hover;
  UpdateControl(1, 0);
  return 1;
}

int CComboBoxList::OnControlLButtonUp(UINT, const CPoint&) {
  if (m_selected < 0) return 0;
  // The drop-down closes on this report: nothing of the list is used after it.
  SendMessageW(CN_CLICKED, static_cast<WPARAM>(m_selected), COMBO_LIST_MARKER);
  return 1;
}

int CComboBoxList::OnControlScroll(int, int direction, const CPoint&) {
  // While the rows fit there is nothing to scroll, and 0 leaves the wheel unhandled.
  if (m_virtualHeight <= m_rect.Height()) return 0;
  // Direction 1 scrolls by +2 and any other direction by -2; the list and its bar are redrawn only
  // if the bar actually moved.
  if (m_pVScroll->ScrollRow(direction == 1 ? 2 : -2)) {
    UpdateControl(1, 0);
    m_pVScroll->UpdateControl(1, 0);
  }
  return 1;
}

}  // namespace VexUI
