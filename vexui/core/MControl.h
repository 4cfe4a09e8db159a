// MControl: the base of every control. It carries the members every control has, routes
// mouse, key, wheel and timer input down its tree, draws its areas, itself and its children
// in that order, and keeps the cached picture a control draws itself into.
//
// Threads: input and drawing run on the window's thread; OnTimer may run on the timer
// thread (multimedia ticks), so every walk of the areas or controls list holds that list's
// re-entrant lock.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "vexui/core/CriticalSection.h"
#include "vexui/core/MObject.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Surface.h"

namespace VexUI {

class PaintManager;
using Port::Surface;

// A position described relative to a range (see PositionItem2Value).
struct QX_POSITION_ITEM {
  int mode = 0;
  int fromFar = 0;
  double value = 0;
};

class MControl : public MObject {
 public:
  MControl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled, int response);
  ~MControl() override;
  MControl(const MControl&) = delete;
  MControl& operator=(const MControl&) = delete;

  const wchar_t* GetClassNameW() const override { return L"QxControl"; }

  // --- virtual operations, in slot order ---
  virtual void InitControl(PaintManager* manager);
  virtual int PtInRect(const CPoint& point);
  virtual void DrawControl(Surface& dc, const CRect& clip) = 0;
  virtual int DrawSubControls(Surface& dc, const CRect& clip);
  virtual int IsDraw(const CPoint& point);
  virtual void SetUpdate(int valid, COLORREF backColor = 0);
  virtual int SetControlFocus(int focus);
  virtual void InitUI(const CRect& rect);
  virtual int OnMousePointChange(CPoint& point);
  virtual int OnCheckMouseResponse(UINT flags, const CPoint& point);
  virtual LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  virtual void SetControlRect(const CRect& rect);
  virtual void SetControlVisible(int visible);
  virtual void SetControlWndVisible(int visible);
  virtual void SetControlEnabled(int enabled);
  virtual int OnControlTimer();
  virtual Surface* GetControlDropBitmap();
  virtual int OnControlMouseMove(UINT flags, const CPoint& point);
  virtual int OnControlSetCursor(UINT flags, const CPoint& point);
  virtual int OnControlLButtonDown(UINT flags, const CPoint& point);
  virtual int OnControlLButtonUp(UINT flags, const CPoint& point);
  virtual int OnControlLButtonDblClk(UINT flags, const CPoint& point);
  virtual int OnControlScroll(int bar, int direction, const CPoint& point);
  virtual int OnControlRButtonDown(UINT flags, const CPoint& point);
  virtual int OnControlRButtonUp(UINT flags, const CPoint& point);
  virtual int OnControlRButtonDblClk(UINT flags, const CPoint& point);
  virtual int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers);
  virtual void OnPositionChange();
  virtual void InvalidateRect(const CRect* rect, int erase);

  // --- routing inside the tree (called by the parent or the manager) ---
  int OnMouseMove(UINT flags, CPoint point);
  int OnLButtonDown(UINT flags, CPoint point);
  int OnLButtonUp(UINT flags, CPoint point);
  int OnLButtonDblClk(UINT flags, CPoint point);
  int OnRButtonDown(UINT flags, CPoint point);
  int OnRButtonUp(UINT flags, CPoint point);
  int OnRButtonDblClk(UINT flags, CPoint point);
  int OnScroll(int bar, int direction, CPoint point);
  int OnKeyDown(UINT key, UINT repeat, UINT modifiers);
  int OnTimer();
  void Draw(Surface& dc, const CRect& clip);

  // The modifier code of the keys held as of the message being handled: 0x12 with Alt,
  // else 0x10 with Shift, else 0, combined with 0x11 when Ctrl is down.
  static UINT GetModifierCode();

  // --- lookup ---
  MControl* GetControl(UINT id);
  std::vector<MControl*>& GetControls() { return m_controls; }
  std::vector<MControl*>& GetAreas() { return m_areas; }
  CriticalSection& GetControlsLock() { return m_controlsLock; }
  CriticalSection& GetAreasLock() { return m_areasLock; }
  // The depth-first lookup shared by controls and managers: the controls list in order,
  // each entry then its subtree, then the areas list the same way; null when none matches.
  static MControl* FindInLists(CriticalSection& controlsLock, const std::vector<MControl*>& controls,
                               CriticalSection& areasLock, const std::vector<MControl*>& areas, UINT id);
  // Appends to the areas (kind 0) or controls (kind 1) list under its lock; owned after.
  void AddOwned(MControl* control, int kind);

  // --- geometry and state ---
  void SetRect(const CRect& rect);
  void SetRect(int x, int y, int width, int height);
  const CRect& GetRect() const { return m_rect; }
  void SetVisible(int visible);
  void SetVisible(int visible, int redraw);
  int IsVisible() const { return m_bVisible; }
  void SetEnabled(int enabled);
  int IsEnabled() const { return m_bEnabled; }
  int IsParentVisible();
  void UpdateControl(int update, int force);
  void UpdateControl(const CRect& rect, int force, int update);
  void UpdateAControl(int flag, int force);
  void SetTooltip(const std::wstring& text) { m_tooltip = text; }
  void SetTooltip(const std::wstring& text, const CRect& rect);
  void ClearTooltip();
  const std::wstring& GetTooltip() const { return m_tooltip; }
  int SetCursorEx(const std::wstring& name);
  void SetDragDrop(int on) { m_bDragDrop = on; }
  int IsDragDrop() const { return m_bDragDrop; }
  void SetRresponse(int on) { m_bResponse = on; }
  int GetRresponse() const { return m_bResponse; }
  void SetTabStop(int on) { m_bTabStop = on; }
  int IsTabStop() const { return m_bTabStop; }
  void SetRunTimer(int on) { m_bRunTimer = on; }
  int IsRunTimer() const { return m_bRunTimer; }
  int IsFocused() const { return m_bFocused; }
  int IsFocusControl();
  int GetDblClk() const { return m_bDblClk; }
  int GetUpdate() const { return m_bUpdate; }
  UINT GetControlID() const { return m_id; }
  MObject* GetParantObject() const { return m_pParent; }
  PaintManager* GetManager() const { return m_pManager; }
  void SetManager(PaintManager* manager);
  void SetParent(MObject* parent) { m_pParent = parent; }
  void SetKeyNotify(int on) { m_bKeyNotify = on; }
  void SetDblClkNotify(int on) { m_bDblClkNotify = on; }
  void SetHotKey(UINT key, UINT modifiers) { m_hotKey = key; m_hotKeyModifiers = modifiers; }
  int AddMTimer();
  // Destroys a control: it and its whole subtree leave the window's tick list first (waiting
  // for a tick that runs), so no tick reaches a control being destroyed.
  static void DeleteControl(MControl* control);
  int RemoveControl(MControl* child);
  void RemoveAllControl();
  LRESULT SendMessageW(UINT code, WPARAM wParam, LPARAM lParam);
  MControl* GetNextFocusableControl() { return nullptr; }
  MControl* GetPrevFocusableControl() { return nullptr; }
  MControl* GetFocusControl() { return nullptr; }
  static int PositionItem2Value(const QX_POSITION_ITEM& item, int low, int high);

  // --- the cached-picture protocol ---
  // Marks the cache valid and, when the size changed, replaces the cache surface.
  void UpdateMemDC(Surface& dc, int width, int height);
  // Sets the animate flag and always recreates the second surface.
  void UpdateAnimateDC(Surface& dc, int width, int height);
  // Copies the target's pixels under the control's rectangle into the cache.
  void CopyBackgroundToCache(const Surface& dc);
  // Copies the cache to the target at the control's rectangle.
  void CopyCacheToTarget(Surface& dc) const;
  Surface& GetCacheSurface() { return m_cache; }

 protected:
  // The point a child receives: scroll bars (ids 1 and 2) get the untranslated point.
  static const CPoint& ChildPoint(const MControl* child, const CPoint& raw, const CPoint& moved);
  struct ButtonRoute;
  static const ButtonRoute kLeftButton;
  static const ButtonRoute kRightButton;
  int RoutePress(const ButtonRoute& route, UINT flags, CPoint point);
  int RouteRelease(const ButtonRoute& route, UINT flags, CPoint point);
  int RouteDblClk(const ButtonRoute& route, UINT flags, CPoint point);
  int TakeFocusOnPress();
  LRESULT ReportKeyDown(UINT key, UINT modifiers);

  MObject* m_pParent;
  PaintManager* m_pManager = nullptr;
  UINT m_id;
  CRect m_rect;
  // Read by ticks on the timer thread.
  std::atomic<int> m_bVisible;
  int m_bEnabled;
  int m_bDragDrop = 0;
  int m_bResponse;
  int m_bTabStop = 0;
  int m_bDblClk = 0;
  int m_bPressedInside = 0;
  int m_bKeyDown = 0;
  int m_bFocused = 0;
  UINT m_hotKey = 0;
  UINT m_hotKeyModifiers = 0;
  // Written by ticks on the timer thread (through redraw requests) as well as the UI thread.
  std::atomic<int> m_bUpdate{0};
  std::atomic<int> m_bAnimate{0};
  std::atomic<int> m_bRunTimer{0};
  int m_bImageECM = 0;
  std::vector<MControl*> m_areas;     // m_areasLock; owned
  CriticalSection m_areasLock;
  std::vector<MControl*> m_controls;  // m_controlsLock; owned
  CriticalSection m_controlsLock;
  MControl* m_pCurrentChild = nullptr;
  Surface m_cache;
  Surface m_animate;
  std::wstring m_tooltip;
  bool m_hasCursor = false;
  Port::CursorId m_cursor = Port::CursorId::Arrow;
  int m_bTrackInside = 0;
  int m_bMouseInside = 0;
  int m_bKeyNotify = 0;
  int m_bDblClkNotify = 0;
};

}  // namespace VexUI
