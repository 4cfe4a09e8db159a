// PaintManager: one per window. It owns the window's top-level controls and background
// areas, creates controls through the class table, keeps the window's input state (hover,
// focus, capture, pressed and double-click flags, window dragging) and routes window
// messages to the controls; it answers redraw requests and runs the paint pass that
// composes every control's cached picture into the window surface.
//
// Threads: everything runs on the window's thread except OnControlUpdate and the list
// walks of timer ticks, which may come from the timer thread; the two lists are guarded by
// their re-entrant locks, the tick list by its own lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/CriticalSection.h"
#include "vexui/core/MControl.h"

namespace VexUI {

class MWindow;

class PaintManager {
 public:
  PaintManager();
  ~PaintManager();
  PaintManager(const PaintManager&) = delete;
  PaintManager& operator=(const PaintManager&) = delete;

  void Init(HWND hwnd, MWindow* window);
  int IsInit() const { return m_bInit; }
  HWND GetPaintWnd() const { return m_hWnd; }
  MWindow* GetWindow() const { return m_pWindow; }
  // Releases every control, area and tick registration once, when the window goes.
  void DestroyData();

  // --- controls ---
  MControl* CreateControl(int kind, MObject* parent, const std::wstring& className, UINT id,
                          const CRect& rect, const wchar_t* text, int a, int b);
  MControl* CreateControl(MObject* parent, const std::wstring& className, UINT id,
                          const CRect& rect, const wchar_t* text, int a, int b);
  MControl* CreateArea(MObject* parent, const std::wstring& className, UINT id,
                       const CRect& rect, const wchar_t* text, int a, int b);
  MControl* GetControl(UINT id);
  std::vector<MControl*>& GetControls() { return m_controls; }
  std::vector<MControl*>& GetAreas() { return m_areas; }
  CriticalSection& GetControlsLock() { return m_controlsLock; }
  // A control being destroyed stops being hover, focus or tick target.
  void ForgetControl(MControl* control);

  // --- focus and input state ---
  MControl* GetFocusControl() const { return m_pFocus; }
  void SetFocusControlRaw(MControl* control) { m_pFocus = control; }
  // The old focus control loses its focus, the new one gains it.
  void SetFocusControl(MControl* control);
  MControl* GetNextFocusableControl();
  MControl* GetPrevFocusableControl();
  MControl* GetHoverControl() const { return m_pHover; }
  void EnableWndDrag(int on) { m_bWindowDrag = on; }
  int IsMousePressed() const { return m_bMousePressed; }
  int IsCaptured() const { return m_bCaptured; }
  int IsActive() const { return m_bActive; }
  void SetWindowMinSize(SIZE size) { m_minTrack = size; }
  void SetWindowMaxSize(SIZE size) { m_maxTrack = size; }
  SIZE GetWindowMinSize() const { return m_minTrack; }
  SIZE GetWindowManSize() const { return m_maxTrack; }

  // --- dispatch ---
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  int PreTranslateMessage(const MSG* msg);

  // --- redraw ---
  LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control);
  void Invalidate();
  void InvalidateRect(const CRect& rect, int erase);
  void SetBackColor(COLORREF back, COLORREF border);
  COLORREF GetBackColor() const { return m_backColor; }
  void SetLayeredWindow(int on) { m_bLayered = on; }
  int IsLayered() const { return m_bLayered; }

  // --- tooltip state (the tooltip window itself belongs to the popup windows) ---
  void SetTooltip(const std::wstring& text, const CRect& rect);
  void HideTooltip();
  UINT GetTooltipCtrlID() const { return m_tooltipOwner; }
  void SetTooltipCtrlID(UINT id) { m_tooltipOwner = id; }
  const std::wstring& GetTooltipText() const { return m_tooltipText; }

  // --- multimedia tick registrations ---
  int AddMTimer(MControl* control);
  int DeleteQxTimer(MControl* control);

 private:
  LRESULT OnPaint();
  LRESULT OnMouseMove(UINT flags, CPoint point);
  LRESULT OnMouseLeave();
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnButtonDown(bool right, UINT flags, CPoint point);
  LRESULT OnButtonUp(bool right, UINT flags, CPoint point);
  LRESULT OnButtonDblClk(bool right, UINT flags, CPoint point);
  LRESULT OnKeyDown(UINT key);
  LRESULT OnNcActivate(bool active);
  bool Takes(MControl* control, UINT flags, const CPoint& point);

  HWND m_hWnd = nullptr;
  MWindow* m_pWindow = nullptr;
  int m_bInit = 0;
  bool m_released = false;
  std::vector<MControl*> m_areas;     // m_areasLock; owned
  CriticalSection m_areasLock;
  std::vector<MControl*> m_controls;  // m_controlsLock; owned
  CriticalSection m_controlsLock;
  COLORREF m_backColor = 0x130D09;
  COLORREF m_borderColor = 0xFDA810;
  int m_bLayered = 0;

  // Input state (window thread).
  MControl* m_pHover = nullptr;
  MControl* m_pFocus = nullptr;
  int m_bTracking = 0;
  int m_bCaptured = 0;
  int m_bMousePressed = 0;
  int m_bLDblClk = 0;
  int m_bRPressed = 0;
  int m_bRDblClk = 0;
  int m_bWindowDrag = 1;
  int m_bDragArmed = 0;
  CPoint m_dragPoint;
  int m_bActive = 0;
  UINT m_tooltipOwner = 0;
  std::wstring m_tooltipText;
  SIZE m_minTrack;
  SIZE m_maxTrack;

  std::mutex m_tickMutex;
  std::vector<MControl*> m_ticks;  // m_tickMutex; not owned
};

}  // namespace VexUI
