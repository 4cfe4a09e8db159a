// MPopupWnd: a borderless popup window that hosts controls with a paint manager of its own
// (the base of the menu and of the combo box's drop-down). It closes itself when it loses
// the activation, and a press outside it that takes the activation away still reaches the
// window under it.
//
// The window goes before the object: WM_NCDESTROY never reaches the handlers (the window
// procedure takes it), so the creator deletes the object, and the controls, images and
// fonts of the embedded manager live until then.
//
// Threads: created and used only on the thread of its window.
#pragma once

#include <string>

#include "vexui/core/MObject.h"
#include "vexui/core/MWindow.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

class MPopupWnd : public MWindow, public MObject {
 public:
  MPopupWnd();
  ~MPopupWnd() override;

  // --- MWindow operations ---
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG*) override { return 0; }
  int OnInitDialog() override;

  // --- popup operations, in slot order ---
  virtual MObject* GetParent();
  virtual void InitUI(const CRect& rect);
  virtual void UISize(const CRect& rect);
  virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
  virtual void CloseWindow();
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
  virtual int PostNcDestroy();
  virtual int OnDestroy();

  // --- MObject side ---
  LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control) override;

  void SetParent(MObject* parent) { m_pParent = parent; }
  // The parent control's OnMessage(0, code, wParam, lParam); 0 without a parent control.
  LRESULT SendMessageToParent(UINT code, WPARAM wParam, LPARAM lParam);

  // --- background, controls and translucency, through the embedded manager ---
  int LoadBKImage(const std::wstring& path) { return m_pm.LoadBKImage(path); }
  int LoadBKImage(UINT resourceId, const std::wstring& type) {
    return m_pm.LoadBKImage(resourceId, type);
  }
  void SetBackMode(int mode, int corner) { m_pm.SetBackMode(mode, corner); }
  void SetLayeredWindow(int on) { m_pm.SetLayeredWindow(on); }
  MControl* CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                          const wchar_t* text, int a, int b);
  MControl* CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                       const wchar_t* text, int a, int b);
  MControl* GetControl(UINT id) { return m_pm.GetControl(id); }
  PaintManager& GetPaintManager() { return m_pm; }
  // Layered painting when the alpha or the colour key asks for it (the key itself is not
  // cut out: per-pixel alpha stands for both here).
  void SetupBackTranslucent();

 protected:
  // What a press outside the popup does besides closing it; set when the window is created.
  virtual Port::OutsidePress GetOutsidePressRule() const { return Port::OutsidePress::PassOn; }

  MObject* m_pParent = nullptr;
  PaintManager m_pm;
  COLORREF m_colorKey = 0xF1F1F1;
  int m_alpha = 255;
};

}  // namespace VexUI
