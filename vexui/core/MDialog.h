// MDialog: the window that hosts controls. It embeds a PaintManager, turns window messages
// into calls of its own overridable handlers and then into the routing that reaches the
// controls, receives the controls' notifications in OnMessage and closes with a result
// code (DoOK, DoCancel, ...).
#pragma once

#include <string>

#include "vexui/core/MObject.h"
#include "vexui/core/MWindow.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

// A dialog whose window ticks (SetMTimer) is destroyed window first (DestroyWindow, or the
// end of its modal loop), then as an object: ticks stop with the window's data, and a tick
// must never meet the object while its destructors run.
class MDialog : public MWindow, public MObject {
 public:
  MDialog();
  ~MDialog() override;

  // --- MWindow operations ---
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnInitDialog() override;
  void OnDestroyMessage(HWND hwnd) override;

  // --- MDialog operations, in slot order ---
  virtual CPoint GetAirBladderPoint(MControl* control, int type);
  virtual void OnMinimize();
  virtual void OnMaximize();
  virtual void InitUI(const CRect& rect);
  virtual void UISize(const CRect& rect);
  virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
  virtual int OnCreate(CREATESTRUCT* createStruct);
  virtual int OnSize(UINT type, int width, int height);
  virtual int OnMouseMove(UINT flags, const CPoint& point);
  virtual int OnMouseLeave(WPARAM wParam, LPARAM lParam);
  virtual int OnMouseHover(WPARAM wParam, LPARAM lParam);
  virtual int OnMouseWheel(UINT flags, short delta, const CPoint& point);
  virtual int OnLButtonDown(UINT flags, const CPoint& point);
  virtual int OnLButtonUp(UINT flags, const CPoint& point);
  virtual int OnLButtonDblClk(UINT flags, const CPoint& point);
  virtual int OnRButtonDown(UINT flags, const CPoint& point);
  virtual int OnRButtonUp(UINT flags, const CPoint& point);
  virtual int OnRButtonDblClk(UINT flags, const CPoint& point);
  virtual int OnKeyDown(UINT key, UINT repeat, UINT flags);
  virtual int OnNcHitTest(const CPoint& point);
  virtual int OnGetMinMaxInfo(MINMAXINFO* info);
  virtual int OnNcCalcSize(int calcValid, void* params);
  virtual int OnNcActivate(int active);
  virtual int OnWindowPosChanging(WINDOWPOS* pos);
  virtual int OnWindowPosChanged(WINDOWPOS* pos);
  virtual int OnPaint();
  virtual void OnTimer(uintptr_t id);
  virtual int OnNcPaint();
  virtual int OnClose();
  virtual int OnDestroy();
  virtual int PostNcDestroy();

  // --- MObject side ---
  const wchar_t* GetClassNameW() const override { return L"MDialog"; }
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control) override;

  // --- controls ---
  MControl* CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                          const wchar_t* text, int a, int b);
  MControl* CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                       const wchar_t* text, int a, int b);
  MControl* GetControl(UINT id) { return m_pm.GetControl(id); }
  std::vector<MControl*>& GetControls() { return m_pm.GetControls(); }
  void SetFocusControl(MControl* control) { m_pm.SetFocusControl(control); }
  PaintManager& GetPaintManager() { return m_pm; }

  void DoOK() { PostClose(IDOK); }
  void DoCancel() { PostClose(IDCANCEL); }
  void DoClose() { PostClose(IDCANCEL); }
  void DoYes() { PostClose(IDYES); }
  void DoNo() { PostClose(IDNO); }
  void EnableWndDrag(int on) { m_pm.EnableWndDrag(on); }
  void SetLayeredWindow(int on) { m_pm.SetLayeredWindow(on); }
  void SetupBackTranslucent();
  void SetTooltipCtrlID(UINT id) { m_pm.SetTooltipCtrlID(id); }
  UINT GetTooltipCtrlID() const { return m_pm.GetTooltipCtrlID(); }
  void SetTooltip(const std::wstring& text, const CRect& rect) { m_pm.SetTooltip(text, rect); }
  void ClearTooltip() { m_pm.ClearTooltip(); }
  // The bubble below a screen point (mode 3), shown; 0 and nothing shown when the point's
  // x or y is 0 (no anchor), else 1.
  int SetAirBladderMsg(const std::wstring& text, const CPoint& point, int type);

  // --- drop shadow, forwarded to the manager's shadow (0 or nothing without one) ---
  int CreateShadow(int show, int force) { return m_pm.CreateShadow(show, force); }
  int SetSize(int size);
  int SetSharpness(int sharpness);
  int SetDarkness(int darkness);
  int SetPosition(int x, int y);
  void SetShadowColor(COLORREF color);
  int SetShadowImage(const std::wstring& name, const CRect& corners);
  void SetShadowShow(int show);
  const CRect& GetClientRectCached() const { return m_rcClient; }

  // --- painting, ticks and the status overlay, forwarded to the manager ---
  void SetBackColor(COLORREF back, COLORREF border) { m_pm.SetBackColor(back, border); }
  void SetBackMode(int mode, int corner) { m_pm.SetBackMode(mode, corner); }
  int LoadBKImage(const std::wstring& path) { return m_pm.LoadBKImage(path); }
  void SetScrollResID(UINT vertical, UINT horizontal) { m_pm.SetScrollResID(vertical, horizontal); }
  void SetMTimer(UINT periodMs) { m_pm.SetMTimer(periodMs); }
  void KillMTimer(UINT id) { m_pm.KillMTimer(id); }
  void KillMTimer() { m_pm.KillMTimer(); }
  // An empty rectangle means a box 200 pixels wide, centred, from 60 to 2 pixels above
  // the bottom, moved down by the message offset.
  void SetMessage(const std::wstring& text, const CRect& rect = CRect(), int level = 0);
  void SetProgress(int percent, const std::wstring& text, const CRect& rect = CRect()) {
    m_pm.SetProgress(percent, text, rect);
  }
  void SetMessageOffset(int offset) { m_messageOffset = offset; }

 protected:
  void PostClose(UINT code);

  PaintManager m_pm;
  COLORREF m_colorKey = 0xFFFFFF;
  int m_alpha = 255;
  int m_messageOffset = 0;
  CRect m_rcClient;
};

}  // namespace VexUI
