// MTabCtrl: tabs and pages, the strip's layout, selection with its slide, input and the
// three-band picture.
#include "vexui/controls/MTabCtrl.h"

#include <algorithm>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/controls/MTabLayout.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/core/Manager.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

MControl* MakeTabCtrl(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MTabCtrl(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MTabCtrl", MakeTabCtrl);

constexpr int kImageTop = 10;  // a tab's picture lies this far below the band's top

}  // namespace

MTabCtrl::MTabCtrl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_frameCount = 3;
}

int MTabCtrl::ItemExtent(int requested, int minimum, int available, int count) {
  // Without tabs there is nothing to share (and nothing to divide by).
  if (minimum <= 0 || count <= 0) return requested;
  // With requested 100 and minimum 60 over 500 pixels, 4 tabs share 125, which is capped to 100; 6
  // tabs get 83; 10 tabs share 50, which is raised to 60.
  const int share = available / count;
  if (share < minimum) return minimum;
  return share <= requested ? share : requested;
}

// --- tabs ---

int MTabCtrl::InsertItem(UINT id, const std::wstring& text, const std::wstring& imageName, MControl* page,
                         int frameCount, int width) {
  auto item = std::make_unique<TabItemInfo>();
  item->id = id;
  item->text = text;
  // Any count other than -1 is raised to at least 1, so the frame division below never divides by
  // zero; a 240-pixel strip of 3 frames has frames 80 wide.
  item->frameCount = frameCount == -1 ? 3 : std::max(frameCount, 1);
  if (!imageName.empty()) item->image = Port::LoadImageFile(Manager::GetSkinPath(imageName));
  if (item->image) {
    item->frameWidth = item->image->Width() / item->frameCount;
    item->frameHeight = item->image->Height();
  }
  item->width = width ? width : item->frameWidth ? item->frameWidth : m_itemWidth;
  item->page = page;
  if (page) {
    bool adopted;
    {
      CriticalLock lock(m_controlsLock);
      // The page may already be a child (one made by CreatePanel is), so it is adopted only once;
      // the controls lock covers just this search.
      adopted = std::find(m_controls.begin(), m_controls.end(), page) != m_controls.end();
    }
    if (!adopted) {
      page->SetParent(this);
      if (m_pManager && !page->GetManager()) page->SetManager(m_pManager);
      AddOwned(page, CONTROL_KIND_CONTROL);
    }
  }
  {
    CriticalLock lock(m_itemsLock);
    m_items.push_back(std::move(item));
  }
  RefreshItems();
  return 1;
}

int MTabCtrl::DeleteItem(int index) {
  MControl* page = nullptr;
  {
    CriticalLock lock(m_itemsLock);
    if (!ValidIndex(index)) return 0;
    page = m_items[index]->page;
    m_items.erase(m_items.begin() + index);
    // The selection keeps its tab; one on the removed tab passes to the next.
    if (m_selected > index) --m_selected;
    if (m_hover == index) m_hover = -1;
    else if (m_hover > index) --m_hover;
  }
  // The page is hidden and removed only after the items lock is released; RefreshItems then takes
  // the lock again itself.
  if (page) {
    page->SetVisible(0);
    RemoveControl(page);
  }
  RefreshItems();
  return 1;
}

int MTabCtrl::GetItemCount() {
  CriticalLock lock(m_itemsLock);
  return static_cast<int>(m_items.size());
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) {
  CriticalLock lock(m_itemsLock);
  // The pointer stays owned by m_items and is valid only until that tab is deleted; the lock
  // covers only the lookup.
  return ValidIndex(index) ? m_items[index].get() : nullptr;
}

UINT MTabCtrl::GetItemID(int index) {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(index) ? m_items[index]->id : 0;
}

int MTabCtrl::SetItemText(int index, const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  if (!ValidIndex(index)) return 0;
  m_items[index]->text = text;
  return 1;
}

int MTabCtrl::SetItemVisible(int index, int visible) {
  {
    CriticalLock lock(m_itemsLock);
    if (!ValidIndex(index)) return 0;
    // Stored as 0 or 1; the relayout gives a hidden tab an empty rectangle and closes the gap it
    // leaves.
    m_items[index]->visible = visible ? 1 : 0;
  }
  RefreshItems();
  return 1;
}

int MTabCtrl::GetItemVisible(int index) {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(index) ? m_items[index]->visible : 0;
}

int MTabCtrl::SetTabTooltip(int index, const std::wstring& text) {
  CriticalLock lock(m_itemsLock);
  if (!ValidIndex(index)) return 0;
  m_items[index]->tooltip = text;
  return 1;
}

int MTabCtrl::SetTabButtonImage(const std::wstring& name) {
  // A failed load leaves no tab button and returns 0; the relayout sizes each tab's button
  // rectangle from the new picture.
  m_tabButton = Port::LoadImageFile(Manager::GetSkinPath(name));
  RefreshItems();
  return m_tabButton ? 1 : 0;
}

// The page joins the children without a tab; InsertItem later finds it already adopted and does
// not add it twice.
MControl* MTabCtrl::CreatePanel(const std::wstring& className, UINT id, const CRect& rect) {
  if (className != L"MTabLayout") return nullptr;
  auto* page = new MTabLayout(this, id, rect, 0);
  if (m_pManager) page->SetManager(m_pManager);
  AddOwned(page, CONTROL_KIND_CONTROL);
  return page;
}

// --- layout ---

void MTabCtrl::SetItemWidth(int width, int minimum, int refresh) {
  m_itemWidth = width;
  m_minItemWidth = minimum;
  if (refresh) RefreshItems();
}

void MTabCtrl::SetItemHeight(int height, int minimum, int refresh) {
  m_itemHeight = height;
  m_minItemHeight = minimum;
  if (refresh) RefreshItems();
}

void MTabCtrl::SetTabCtrlHeight(int height) {
  m_stripHeight = height;
  RefreshItems();
}

void MTabCtrl::SetTabCtrlWidth(int width) {
  m_stripWidth = width;
  RefreshItems();
}

void MTabCtrl::SetLeftRightPading(int left, int right) {
  m_padLeft = left;
  m_padRight = right;
  RefreshItems();
}

void MTabCtrl::SetTopBottomPading(int top, int bottom) {
  m_padTop = top;
  m_padBottom = bottom;
  RefreshItems();
}

void MTabCtrl::SetTabType(int type) {
  m_type = type;
  RefreshItems();
}

void MTabCtrl::SetControlRect(const CRect& rect) {
  MControlFont::SetControlRect(rect);
  RefreshItems();
}

void MTabCtrl::RefreshItems() {
  {
    CriticalLock lock(m_itemsLock);
    const int count = static_cast<int>(m_items.size());
    // Each extent divides the padded inner span among every tab in the list, hidden ones included.
    m_computedWidth = ItemExtent(m_itemWidth, m_minItemWidth, m_rect.Width() - m_padLeft - m_padRight, count);
    m_computedHeight =
        ItemExtent(m_itemHeight, m_minItemHeight, m_rect.Height() - m_padTop - m_padBottom, count);
    const int separator = m_separator ? (m_type == TAB_TYPE_HORIZONTAL ? m_separator->Width() : m_separator->Height()) : 0;
    // Tabs lie end to end from the padded corner with the separator's width (or height) between
    // them. From left 0, with padding 10, tabs 100 wide and a 2-pixel separator, tab 0 spans 10 to
    // 110 and tab 1 starts at 112. Across the strip, a tab takes the strip height (or width).
    int x = m_rect.left + m_padLeft, y = m_rect.top + m_padTop;
    int lastVisible = -1;
    // Each visible tab's button is inset 4 pixels from its top-right corner: a tab ending at 110
    // with a 16-pixel button picture gets a button from 90 to 106.
    for (int i = 0; i < count; ++i) {
      TabItemInfo& item = *m_items[i];
      if (!item.visible) {
        item.rect = CRect();
        item.buttonRect = CRect();
        continue;
      }
      lastVisible = i;
      if (m_type == TAB_TYPE_HORIZONTAL) {
        item.rect = CRect(x, y, x + m_computedWidth, y + m_stripHeight);
        x += m_computedWidth + separator;
      } else {
        item.rect = CRect(x, y, x + m_stripWidth, y + m_computedHeight);
        y += m_computedHeight + separator;
      }
      // The tab's own button sits in its top-right corner.
      if (m_tabButton)
        item.buttonRect = CRect(item.rect.right - m_tabButton->Width() - 4, item.rect.top + 4, item.rect.right - 4,
                                item.rect.top + 4 + m_tabButton->Height());
    }
    // A selection past the end falls back to the last visible tab, or -1 when none is visible.
    if (m_selected >= count) m_selected = lastVisible;
    if (m_hover >= count) m_hover = -1;
  }
  ShowSelectedPage();
  UpdateControl(1, 0);
}

MControl* MTabCtrl::SelectedPage() {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(m_selected) ? m_items[m_selected]->page : nullptr;
}

// The pages and their shown flags are gathered under the lock; visibility changes only after it is
// released.
void MTabCtrl::ShowSelectedPage() {
  std::vector<std::pair<MControl*, int>> pages;
  {
    CriticalLock lock(m_itemsLock);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
      if (m_items[i]->page) pages.emplace_back(m_items[i]->page, i == m_selected ? 1 : 0);
  }
  // The hidden ones first, so that the shown page paints over what they leave.
  for (auto& [page, show] : pages)
    if (!show) page->SetVisible(0);
  for (auto& [page, show] : pages)
    if (show) page->SetVisible(1);
}

// --- selection ---

int MTabCtrl::SetSelectItem(int index) {
  const int previous = m_selected;
  if (index == m_selected || index < 0 || index >= GetItemCount()) return previous;
  m_previous = previous;
  m_selected = index;
  SetHover(-1);
  SendMessageW(CN_CLICKED, static_cast<WPARAM>(index), 0);
  ShowSelectedPage();
  // The slide starts from the old tab's rectangle at step 0; without a manager or a previous
  // selection, the highlight jumps straight to the new tab.
  if (m_bSlide && m_pManager && ValidIndex(m_previous)) {
    m_slideFrom = m_items[m_previous]->rect;
    m_slideStep = 0;
    m_pManager->SetTimer(this, kSlideTimer, kSlidePeriodMs);
  }
  UpdateControl(0, 0);
  return previous;
}

int MTabCtrl::OnControlTimer() {
  if (m_slideStep < 0) return 0;
  // Ticks raise the step from 1 to 10; the tenth ends the slide and stops the timer, and every
  // tick repaints. With no slide running, the call does nothing and returns 0.
  if (++m_slideStep >= kSlideSteps) {
    m_slideStep = -1;
    if (m_pManager) m_pManager->KillTimer(this, kSlideTimer);
  }
  UpdateControl(0, 0);
  return 1;
}

CRect MTabCtrl::SelectionRect() {
  CriticalLock lock(m_itemsLock);
  if (!ValidIndex(m_selected)) return CRect();
  const CRect to = m_items[m_selected]->rect;
  // With no slide running, or when either rectangle is empty (a hidden tab), the highlight stays
  // on the target.
  if (m_slideStep < 0 || m_slideFrom.IsRectEmpty() || to.IsRectEmpty()) return to;
  // Each step covers a tenth of the way.
  CRect r = to;
  // From left 10 to left 210 at step 3, the offset is (10 - 210) * 7 / 10 = -140, so the
  // highlight's left edge is at 70; at step 0 it sits on the old tab.
  r.Offset((m_slideFrom.left - to.left) * (kSlideSteps - m_slideStep) / kSlideSteps,
           (m_slideFrom.top - to.top) * (kSlideSteps - m_slideStep) / kSlideSteps);
  return r;
}

// --- input ---

int MTabCtrl::BandHeight() const {
  // For horizontal tabs, the band is the top padding plus the strip height, capped at the
  // control's height; vertical tabs span the whole height.
  return m_type == TAB_TYPE_HORIZONTAL ? std::min(m_padTop + m_stripHeight, m_rect.Height()) : m_rect.Height();
}

bool MTabCtrl::InStrip(const CPoint& point) const {
  if (m_type == TAB_TYPE_HORIZONTAL) return point.y >= m_rect.top && point.y < m_rect.top + BandHeight();
  return point.x >= m_rect.left && point.x < m_rect.left + m_padLeft + m_stripWidth;
}

int MTabCtrl::TabAt(const CPoint& point) {
  CriticalLock lock(m_itemsLock);
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    if (m_items[i]->visible && m_items[i]->rect.PtInRect(point)) return i;
  return -1;
}

int MTabCtrl::OnCheckMouseResponse(UINT, const CPoint& point) {
  // Inside the strip, only a visible tab takes the point, so gaps between tabs and the space past
  // the last tab fall through.
  if (!InStrip(point)) return 1;
  return TabAt(point) >= 0 ? 1 : 0;
}

void MTabCtrl::SetHover(int hover) {
  if (hover == m_hover) return;
  m_hover = hover;
  // The tooltip covers the whole control; it is cleared only when this control's id owns the
  // current one, so another control's tooltip survives.
  if (m_pManager) {
    std::wstring tip;
    {
      CriticalLock lock(m_itemsLock);
      if (ValidIndex(hover)) tip = m_items[hover]->tooltip;
    }
    if (!tip.empty()) {
      m_pManager->SetTooltip(tip, m_rect);
      m_pManager->SetTooltipCtrlID(m_id);
    } else if (m_pManager->GetTooltipCtrlID() == m_id) {
      m_pManager->ClearTooltip();
    }
  }
  UpdateControl(0, 0);
}

int MTabCtrl::OnControlMouseMove(UINT, const CPoint& point) {
  const int before = m_hover;
  SetHover(InStrip(point) ? TabAt(point) : -1);
  return m_hover != before ? 1 : 0;
}

int MTabCtrl::OnControlLButtonDown(UINT, const CPoint& point) {
  // A press only reports the small button; selecting a tab waits for the release.
  if (!m_tabButton) return 0;
  const int tab = TabAt(point);
  if (tab < 0 || !PtInTabButton(point, tab)) return 0;
  SendMessageW(CN_TAB_PRESSED, static_cast<WPARAM>(tab), 0);
  return 1;
}

int MTabCtrl::OnControlLButtonUp(UINT, const CPoint& point) {
  const int tab = TabAt(point);
  // Selection needs the release to land on the tab under the pointer as last tracked by mouse
  // moves; a release on the tab's button is taken without selecting.
  if (tab < 0 || tab != m_hover) return 0;
  if (m_tabButton && PtInTabButton(point, tab)) return 1;
  SetSelectItem(tab);
  return 1;
}

int MTabCtrl::PtInTabButton(const CPoint& point, int item) {
  CriticalLock lock(m_itemsLock);
  return ValidIndex(item) && m_items[item]->buttonRect.PtInRect(point) ? 1 : 0;
}

int MTabCtrl::OnControlScroll(int bar, int direction, const CPoint& point) {
  MControl* page = SelectedPage();
  return page ? page->OnScroll(bar, direction, point) : 0;
}

int MTabCtrl::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
  MControl* page = SelectedPage();
  return page ? page->OnKeyDown(key, repeat, modifiers) : 0;
}

// --- children ---

void MTabCtrl::InitControl(PaintManager* manager) {
  CriticalLock lock(m_controlsLock);
  for (MControl* c : m_controls)
    if (!c->GetManager()) c->SetManager(manager);
}

LRESULT MTabCtrl::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return m_pParent ? m_pParent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

LRESULT MTabCtrl::OnControlUpdate(const CRect& rect, int update, MControl* control) {
  if (!control) return 0;
  // A nonzero update calls the child's SetUpdate(0, ...) with the window's background colour (0
  // without a manager) before the area is invalidated.
  if (update) control->SetUpdate(0, m_pManager ? m_pManager->GetBackColor() : 0);
  if (m_pManager) m_pManager->InvalidateRect(rect, 0);
  return 0;
}

// --- picture ---

void MTabCtrl::DrawControl(Surface& dc, const CRect&) {
  const int w = m_rect.Width(), band = BandHeight();
  if (w <= 0 || band <= 0) return;
  if (!m_bUpdate) {
    // The cache is three bands tall and is rebuilt only while m_bUpdate is 0; each band starts as
    // a copy of what lies under the control, then gets every visible tab's picture and button.
    UpdateMemDC(dc, w, band * 3);
    CriticalLock lock(m_itemsLock);
    for (int b = 0; b < 3; ++b) {
      m_cache.CopyFrom(dc, m_rect.left, m_rect.top, 0, b * band, w, band);
      for (const auto& item : m_items) {
        if (!item->visible || item->rect.IsRectEmpty()) continue;
        if (item->image && item->frameWidth > 0) {
          // Band 1 uses frame 1 when the strip has more than one frame; the other bands use frame
          // 0.
          const int frame = b == 1 && item->frameCount > 1 ? 1 : 0;
          // The picture is centred across the tab: a tab 100 wide with frames 80 wide starts its
          // picture 10 pixels in.
          const int x = item->rect.left - m_rect.left + (item->rect.Width() - item->frameWidth) / 2;
          const int y = b * band + item->rect.top - m_rect.top + kImageTop;
          ButtonFrames::DrawStripFrame(m_cache, *item->image, item->frameWidth, item->frameHeight, frame, x, y);
        }
        if (m_tabButton)
          MRender::DrawImage(m_cache, *m_tabButton,
                             CRect(item->buttonRect.left - m_rect.left, b * band + item->buttonRect.top - m_rect.top,
                                   item->buttonRect.right - m_rect.left,
                                   b * band + item->buttonRect.bottom - m_rect.top),
                             0, 0, m_tabButton->Width(), m_tabButton->Height());
      }
    }
  }
  // Band 0 is the plain strip; the hovered tab and the selection are then copied over it from the
  // same place in band 1.
  dc.CopyFrom(m_cache, 0, 0, m_rect.left, m_rect.top, w, band);
  auto copyHighlight = [&](CRect r) {
    // Clipping to the band keeps the source inside band 1; mid-slide, the rectangle straddles two
    // tabs and shows whatever band 1 holds beneath it.
    r = r.Intersect(CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + band));
    if (r.IsRectEmpty()) return;
    dc.CopyFrom(m_cache, r.left - m_rect.left, band + r.top - m_rect.top, r.left, r.top, r.Width(), r.Height());
  };
  if (TabItemInfo* hover = GetItemInfo(m_hover)) copyHighlight(hover->rect);
  copyHighlight(SelectionRect());
}

}  // namespace VexUI
