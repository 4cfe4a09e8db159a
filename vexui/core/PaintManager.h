// PaintManager: one per window. It owns the window's top-level controls and background
// areas, creates controls through the class table, keeps the window's input state (hover,
// focus, capture, pressed and double-click flags, window dragging) and routes window
// messages to the controls; it answers redraw requests and runs the paint pass that
// composes every control's cached picture into the window surface.
//
// Threads: everything runs on the window's thread except OnControlUpdate, the image
// cache, the fonts and the tick walk (OnMTimer), which may come from the timer thread.
// Locks: the two control lists are guarded by their re-entrant locks, the tick list by its
// own, the image caches and the font table each by theirs. Lock order, never reversed on
// the UI thread: the tick list, then the controls' child lists, then the manager's lists
// (a tick holds the tick list while a control redraws through OnControlUpdate). So the UI
// thread never registers or removes a tick while it holds a control list.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlTimers.h"
#include "vexui/core/CriticalSection.h"
#include "vexui/core/FontTable.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MControl.h"
#include "vexui/core/RKTimer.h"
#include "vexui/core/StatusOverlay.h"
#include "vexui/port/Window.h"

namespace VexUI {

class MAirBladder;
class MShadow;
class MWindow;

// How the background image is drawn.
enum enumBackMode { BACK_MODE_NORMAL = 0, BACK_MODE_FRAME = 1 };

class PaintManager : public RKTimer {
 public:
  PaintManager();
  ~PaintManager() override;
  PaintManager(const PaintManager&) = delete;
  PaintManager& operator=(const PaintManager&) = delete;

  void Init(HWND hwnd, MWindow* window);
  int IsInit() const { return m_bInit; }
  HWND GetPaintWnd() const { return m_hWnd; }
  MWindow* GetWindow() const { return m_pWindow; }
  // Releases the window's data once, when the window goes: stops the ticks (waiting for a
  // running one) and the window timers, destroys the controls, empties the caches.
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
  // A control being destroyed stops being hover, focus, tick or window-timer target.
  void ForgetControl(MControl* control);
  // Removes a control and its whole subtree from the tick list; waits for a running tick.
  void UnregisterTree(MControl* control);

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
  COLORREF GetBorderColor() const { return m_borderColor; }
  void SetLayeredWindow(int on) { m_bLayered = on; }
  int IsLayered() const { return m_bLayered; }
  void SetBackMode(int mode, int corner);
  COLORREF GetDefaultEnabledColor() const { return m_enabledColor; }
  void SetDefaultEnabledColor(COLORREF color) { m_enabledColor = color; }
  // The background image, relative to the skin folder or from the application's
  // resources; 1 when loaded, else 0 and no background image.
  int LoadBKImage(const std::wstring& path);
  int LoadBKImage(UINT resourceId, const std::wstring& type);
  int HasBKImage() const { return m_bkImage != nullptr; }
  // The composition of one paint pass into `dc`: background, areas, controls, caret, the
  // layered alpha fix-up and the status overlay, within `clip`.
  void Compose(Surface& dc, const CRect& clip);
  // The control drawn alone over `color`, cut to `rect` (a drag picture).
  std::unique_ptr<Surface> GetDropBitmap(MControl* control, const CRect& rect, COLORREF color);
  // The drop target of the window: a drop at a client point ends as the button's release
  // there and has no other effect (no window of the library takes a dropped picture).
  // The transport that would call it (drag and drop between programs) is not provided.
  int OnDragEnter(const CPoint&) { return 0; }
  int OnDragOver(const CPoint&) { return 0; }
  void OnDragLeave() {}
  int OnDrop(const CPoint& point);
  CRect GetClientRect() const;
  CRect GetWindowRect() const;
  SIZE GetClientSize() const;
  void SetCaptionRect(const CRect& rect) { m_captionRect = rect; }
  const CRect& GetCaptionRect() const { return m_captionRect; }
  HWND GetToolTipWnd() const { return m_hWnd; }
  // The window's drawing surface (window thread).
  Surface* GetPaintDC() const { return m_hWnd ? Port::GetWindowSurface(m_hWnd) : nullptr; }
  // Both send: callers rely on the message having been handled when they return.
  LRESULT SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? Port::SendMessage(m_hWnd, msg, wParam, lParam) : 0;
  }
  LRESULT PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(msg, wParam, lParam); }
  // The pause after each paint, on the toolkit clock; it bounds the repaint rate.
  static constexpr UINT kPaintPauseMs = 15;

  // --- images and fonts ---
  ImgResInfo* AddImgResInfo(const std::wstring& path, int count) { return m_images.Add(path, count); }
  ImgResInfo* AddImgResInfo(UINT resourceId, const std::wstring& type, int count, int fromApp) {
    return m_images.Add(resourceId, type, count, fromApp);
  }
  // Decodes an animated entry's frames once (ImageCache::LoadFrames).
  int LoadImgResFrames(ImgResInfo* info) { return m_images.LoadFrames(info); }
  void ClearImgResInfo() { m_images.Clear(); }
  const FontFamily* AddTempFont(const std::wstring& name, const std::wstring& path) {
    return m_fonts.AddTempFont(name, path);
  }
  const FontFamily* AddTempFont(const std::wstring& name, UINT resourceId) {
    return m_fonts.AddTempFont(name, resourceId);
  }
  const FontFamily* FindTempFont(const std::wstring& name) { return m_fonts.FindTempFont(name); }
  int AddGDITempFont(UINT resourceId) { return m_fonts.AddGDITempFont(resourceId); }
  void ClearTempFont() { m_fonts.Clear(); }
  // The family name text is drawn with: the global font's family, else the global name.
  std::wstring GetDrawFamily();
  // The library resources the scroll bars take their strips from (Init sets 102 and 101);
  // 0 makes a bar read its skin file instead.
  void SetScrollResID(UINT vertical, UINT horizontal) {
    m_vScrollImage = vertical;
    m_hScrollImage = horizontal;
  }
  UINT GetVScrollImageId() const { return m_vScrollImage; }
  UINT GetHScrollImageId() const { return m_hScrollImage; }

  // --- status overlay and caret ---
  void SetMessage(const std::wstring& text, const CRect& rect, int level) { m_overlay.SetMessage(text, rect, level); }
  void SetProgress(int percent, const std::wstring& text, const CRect& rect) {
    m_overlay.SetProgress(percent, text, rect);
  }
  const StatusOverlay& GetStatusOverlay() const { return m_overlay; }
  static constexpr UINT kCaretTimer = 6553;
  void CreateCaret(void* bitmap, int width, int height);
  void SetCaretPos(MControl* editor, int x, int y);
  void ShowCaret(int show);
  MControl* GetCurrentCaretObject() const { return m_caretOwner; }
  void DrawCaret(Surface& dc, const CRect& clip);

  // --- window timers of controls ---
  int SetTimer(MControl* control, UINT key, UINT periodMs) { return m_timers.SetTimer(control, key, periodMs); }
  int KillTimer(MControl* control, UINT key) { return m_timers.KillTimer(control, key); }
  void KillTimer(MControl* control) { m_timers.KillTimer(control); }
  void ClearTimers() { m_timers.ClearTimers(); }
  ControlTimers& GetControlTimers() { return m_timers; }
  // WM_TIMER: the caret, the status overlay, else the controls whose timer this is.
  void OnTimer(UINT id);

  // --- tooltip: the window's native tooltip ("tooltips_class32"), created on first use,
  // whose one tool (id 1313) covers the client area; the rectangle argument is not used ---
  void SetTooltip(const std::wstring& text, const CRect& rect);
  // Empties and deactivates the tooltip and forgets its owner control.
  void ClearTooltip();
  // Hiding forgets the owner too, so that the control shows its text again when the
  // pointer comes back to it.
  void HideTooltip() { ClearTooltip(); }
  UINT GetTooltipCtrlID() const { return m_tooltipOwner; }
  void SetTooltipCtrlID(UINT id) { m_tooltipOwner = id; }
  const std::wstring& GetTooltipText() const { return m_tooltipText; }
  HWND GetTooltipWindow() const { return m_hTooltip; }
  static constexpr uintptr_t kTooltipToolId = 1313;
  static constexpr int kTooltipMaxWidth = 256;

  // --- the bubble, created on first use and owned here ---
  // Creates the bubble window with the skin "img_tip_bk.png" when there is none, then
  // passes the message on (MAirBladder::SetAirBladderMsg).
  int SetAirBladderMsg(const std::wstring& text, const CPoint& point, int type, int mode);
  // Shows (without activation) or hides the bubble; 0 without a bubble. A non-zero `key`
  // names the caller: a hide with a key other than the last shower's is refused (0) and
  // leaves the bubble as it is. Otherwise the previous visibility.
  int ShowAirBladder(int show, int key);
  MAirBladder* GetAirBladder() const { return m_airBladder.get(); }

  // --- the drop shadow, owned here ---
  int CreateShadow(int show, int force);
  MShadow* GetShadow() const { return m_shadow.get(); }

  // --- multimedia ticks ---
  // Starts the window's periodic tick; the last one started drives the controls.
  void SetMTimer(UINT periodMs);
  void KillMTimer(UINT id) { RKTimer::KillTimer(id); }
  void KillMTimer() { RKTimer::KillTimer(); }
  UINT GetMTimerId() const { return m_mTimerId; }
  int AddMTimer(MControl* control);
  int DeleteQxTimer(MControl* control);
  // A tick (timer thread): every registered control that runs its timer, is visible and
  // sits inside visible parents gets OnTimer.
  void OnMTimer(UINT id) override;
  using RKTimer::OnMTimer;

 private:
  LRESULT OnPaint();
  void DrawBackground(Surface& dc, const CRect& clip);
  void FixLayeredAlpha(Surface& dc, const CRect& clip);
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
  COLORREF m_enabledColor = 0x808080;
  int m_bLayered = 0;
  std::unique_ptr<Surface> m_bkImage;
  Surface m_bkCache;  // the background image drawn at the client size (window thread)
  bool m_bkCacheValid = false;
  int m_backMode = BACK_MODE_NORMAL;
  int m_corner = 4;
  CRect m_captionRect;
  UINT m_vScrollImage = 0;
  UINT m_hScrollImage = 0;
  ImageCache m_images;
  FontTable m_fonts;
  StatusOverlay m_overlay{*this};
  ControlTimers m_timers;
  std::atomic<UINT> m_mTimerId{0};

  // Caret (window thread).
  MControl* m_caretOwner = nullptr;
  CRect m_caretRect;
  int m_caretShown = 0;
  int m_caretPhase = 0;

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
  HWND m_hTooltip = nullptr;

  // Popups (window thread).
  std::unique_ptr<MAirBladder> m_airBladder;
  int m_airBladderKey = 0;
  std::unique_ptr<MShadow> m_shadow;
  SIZE m_minTrack;
  SIZE m_maxTrack;

  std::mutex m_tickMutex;           // first in the lock order
  std::vector<MControl*> m_ticks;  // m_tickMutex; not owned
};

}  // namespace VexUI
