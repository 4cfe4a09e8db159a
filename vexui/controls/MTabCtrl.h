// MTabCtrl: a strip of tabs, each owning a page (usually an MTabLayout) that shows only
// while its tab is selected. The tabs show pictures only (their texts are kept for the
// program, not drawn): frame 1 of a tab's strip under the pointer and on the selected tab,
// frame 0 elsewhere. Selecting a tab, by the user or by SetSelectItem, reports CN_CLICKED
// (index, 0); the optional small button inside each tab reports CN_TAB_PRESSED (index, 0).
// With the slide enabled, the selection's highlight moves to the new tab in 10 steps on a
// 30 ms window timer.
//
// Outside the strip the control takes every point, so that its pages get the mouse; wheel
// steps and keys go to the selected tab's page. Reports of the pages' controls pass on to
// the parent unchanged.
//
// Threads: the window's thread; the tab list is guarded by its lock because the program may
// change it while a paint runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexui/core/CriticalSection.h"
#include "vexui/core/MControlFont.h"

namespace VexUI {

enum TAB_TYPE { TAB_TYPE_HORIZONTAL = 0, TAB_TYPE_VERTICAL = 1 };

struct TabItemInfo {
  int visible = 1;
  std::unique_ptr<Surface> image;
  int frameWidth = 0;
  int frameHeight = 0;
  int frameCount = 3;
  int width = 0;
  CRect rect;
  std::wstring text;
  UINT id = 0;
  std::wstring tooltip;
  MControl* page = nullptr;  // owned through the tab control's children
  CRect buttonRect;
};

class MTabCtrl : public MControlFont {
 public:
  static constexpr UINT kSlideTimer = 100;
  static constexpr UINT kSlidePeriodMs = 30;
  static constexpr int kSlideSteps = 10;

  MTabCtrl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled);

  const wchar_t* GetObjectClass() override { return L"MTabCtrl"; }

  // The tab's picture from the skin folder; a frame count of -1 means 3; a width of 0
  // takes the picture's frame width, else the item width.
  int InsertItem(UINT id, const std::wstring& text, const std::wstring& imageName, MControl* page,
                 int frameCount = -1, int width = 0);
  // Removes the tab and destroys its page.
  int DeleteItem(int index);
  int GetItemCount();
  TabItemInfo* GetItemInfo(int index);
  UINT GetItemID(int index);
  int SetItemText(int index, const std::wstring& text);
  int SetItemVisible(int index, int visible);
  int GetItemVisible(int index);
  // The previous selection; nothing happens (and nothing is reported) for the current
  // selection or an index out of range.
  int SetSelectItem(int index);
  int GetSelectItem() const { return m_selected; }
  int GetHoverItem() const { return m_hover; }
  void SetItemWidth(int width, int minimum, int refresh);
  void SetItemHeight(int height, int minimum, int refresh);
  int GetItemWidth() const { return m_computedWidth; }
  void SetTabCtrlHeight(int height);
  void SetTabCtrlWidth(int width);
  int GetCtrlHeight() const { return m_stripHeight; }
  int GetCtrlWidth() const { return m_stripWidth; }
  void SetLeftRightPading(int left, int right);
  void SetTopBottomPading(int top, int bottom);
  void SetTabType(int type);
  void EnableAnimateChangeTab(int on) { m_bSlide = on; }
  int IsSliding() const { return m_slideStep >= 0; }
  void SetUpdataRect(const CRect& rect) { m_updateRect = rect; }
  // A new hidden page of this control; only "MTabLayout" pages are made.
  MControl* CreatePanel(const std::wstring& className, UINT id, const CRect& rect);
  void RefreshItems();
  int SetTabTooltip(int index, const std::wstring& text);
  // The small button inside each tab, from the skin folder; none by default.
  int SetTabButtonImage(const std::wstring& name);
  int PtInTabButton(const CPoint& point, int item);

  // The width each tab gets: the requested width, or with a minimum the share of the
  // available width when it lies between the two, the minimum when the share is smaller.
  static int ItemExtent(int requested, int minimum, int available, int count);

  void InitControl(PaintManager* manager) override;
  void SetControlRect(const CRect& rect) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control) override;
  int OnCheckMouseResponse(UINT flags, const CPoint& point) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlScroll(int bar, int direction, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
  int OnControlTimer() override;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
  // The band the tabs lie in: the control's top part, padding included.
  int BandHeight() const;
  bool InStrip(const CPoint& point) const;
  int TabAt(const CPoint& point);
  MControl* SelectedPage();
  void ShowSelectedPage();
  void SetHover(int hover);
  // The rectangle the selection's highlight shows at: between the previous and the new tab
  // while sliding.
  CRect SelectionRect();

  std::vector<std::unique_ptr<TabItemInfo>> m_items;  // m_itemsLock
  CriticalSection m_itemsLock;
  int m_selected = -1;
  int m_previous = -1;
  int m_hover = -1;
  int m_type = TAB_TYPE_HORIZONTAL;
  int m_itemWidth = 100;
  int m_minItemWidth = 0;
  int m_computedWidth = 100;
  int m_itemHeight = 40;
  int m_minItemHeight = 0;
  int m_computedHeight = 40;
  int m_stripHeight = 40;
  int m_stripWidth = 120;
  int m_padLeft = 0, m_padRight = 0, m_padTop = 0, m_padBottom = 0;
  std::unique_ptr<Surface> m_separator;
  std::unique_ptr<Surface> m_tabButton;
  int m_bSlide = 0;
  int m_slideStep = -1;  // -1 when not sliding
  CRect m_slideFrom;
  CRect m_updateRect;
};

}  // namespace VexUI
