// MPanel: the container control. It owns child controls and areas, creates them through
// the panel's row of the control class table, passes its children's notifications on to
// its parent, and scrolls a content area larger than itself with a vertical and a
// horizontal bar, which are its first two children (ids 1 and 2).
//
// Scrolling. The panel scrolls while scrolling is enabled and the content (the virtual
// size) is larger than the panel. Children then keep their rectangles in content
// coordinates: mouse points reach them moved by the content offset, while the two bars get
// the window's points (MControl::ChildPoint). A scrolling panel draws no children: its
// subclass draws its content itself, offset by GetScrollOffset(), and then calls
// DrawScrollBars. Whenever the content moves (a wheel step, a bar dragged or paged) the
// panel's picture is marked stale and its rectangle repainted, so the subclass may keep
// its content in the cached picture. SetControlRect resets the content size: a subclass
// sets it again after every SetControlRect and calls UpdateScrollBars. For example, rows:
//
//   class RowPanel : public MPanel {
//    public:
//     RowPanel(MObject* parent, UINT id, const CRect& rect) : MPanel(parent, id, rect, 1) {
//       RowPanel::SetControlRect(rect);  // the base constructor ran the base version
//     }
//     void SetControlRect(const CRect& rect) override {
//       MPanel::SetControlRect(rect);
//       SetVirtualHeight(kRows * kRowHeight);
//       UpdateScrollBars();
//     }
//     void DrawControl(Surface& dc, const CRect& clip) override {
//       if (!m_bUpdate) {
//         UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
//         CopyBackgroundToCache(dc);
//         // each row that shows, at y = row * kRowHeight - GetScrollOffset().y in m_cache,
//         // so that the cache's edges cut the rows scrolled partly out
//       }
//       CopyCacheToTarget(dc);
//       DrawScrollBars(dc, clip);
//     }
//   };
//
// The bars are children like any other: RemoveAllControl or RemoveControl destroys them
// too, after which the panel must not be used.
//
// Threads: the window's thread, except OnControlUpdate, which a ticking child calls on the
// timer thread: it only marks caches stale under the children lock and invalidates. Every
// walk of the children list holds its lock.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CScrollVertical;
class CScrollHorizontal;
class MScroll;

class MPanel : public MControlFont {
 public:
  MPanel(MObject* parent, UINT id, const CRect& rect, int visible);

  // --- MObject and MControl operations ---
  // Both pass a child's notification on to the parent unchanged; a position reported by
  // one of the panel's bars also repaints the panel, whose content moved.
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  // A child's redraw: its cache (with update) and those of the later visible children that
  // meet `rect` go stale, and the panel's rectangle is invalidated (the whole window when
  // layered).
  LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control) override;
  // Gives both bars the manager; they load their strips.
  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface&, const CRect&) override {}
  // The children, except while scrolling: nothing then.
  int DrawSubControls(Surface& dc, const CRect& clip) override;
  int OnMousePointChange(CPoint& point) override;
  // Offered to each child in order; 1 at the first that handles it.
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Stores the rectangle, resets the content size and places and hides both bars.
  void SetControlRect(const CRect& rect) override;
  void SetControlVisible(int visible) override;
  // Every child follows, each visible one redrawn.
  void SetControlEnabled(int enabled) override;
  // The wheel: a step of the vertical bar, while the content is taller than the panel.
  int OnControlScroll(int bar, int direction, const CPoint& point) override;

  // --- added virtual operations ---
  virtual MControl* CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                               const wchar_t* text, int a, int b);
  // The panel's factory: kind 0 areas list, kind 1 controls list, other kinds no list (the
  // caller owns the control). The manager is set and InitControl called only when the
  // panel has a manager.
  virtual MControl* CreateControl(int kind, MObject* parent, const std::wstring& className,
                                  UINT id, const CRect& rect, const wchar_t* text, int a, int b);
  virtual MControl* CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                                  const wchar_t* text, int a, int b);
  virtual int OnControlKeyUp(UINT key, UINT repeat, UINT modifiers);

  // --- scrolling ---
  CScrollVertical* GetScrollVertical() const { return m_pVScroll; }
  CScrollHorizontal* GetScrollHorizontal() const { return m_pHScroll; }
  // Store the content size only (no redraw, no bar update).
  void SetVirtualHeight(int height) { m_virtualHeight = height; }
  void SetVirtualWidth(int width) { m_virtualWidth = width; }
  int GetVirtualHeight() const { return m_virtualHeight; }
  int GetVirtualWidth() const { return m_virtualWidth; }
  void SetEnableScroll(int on) { m_bEnableScroll = on; }
  int GetEnableScroll() const { return m_bEnableScroll; }
  // Scrolling is enabled and the content is taller or wider than the panel.
  int IsScrolling() const;
  // How far the content is scrolled: (virtual size - panel size) x position / maximum on
  // each axis where the content is larger; 0 otherwise and for a maximum that is not
  // positive.
  CPoint GetScrollOffset() const;
  // Shows each bar exactly when the content exceeds the panel on its axis and gives it the
  // content size as its maximum, with a fresh automatic page.
  void UpdateScrollBars();

 protected:
  // Draws the visible bars; a scrolling subclass calls it after its content.
  void DrawScrollBars(Surface& dc, const CRect& clip);

  int m_bEnableScroll = 1;
  int m_bInit = 0;
  int m_virtualHeight = 0;
  int m_virtualWidth = 0;
  CScrollVertical* m_pVScroll = nullptr;    // owned through the controls list
  CScrollHorizontal* m_pHScroll = nullptr;  // owned through the controls list
  int m_barThickness = 7;
};

}  // namespace VexUI
