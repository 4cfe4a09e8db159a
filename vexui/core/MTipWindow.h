// MTipWindow: what the two tip popups (the bubble MAirBladder and the key tips
// CKeyboardTips) share: their handler slots and message order, the style change at
// creation, the library's own font, the skin background, the rounded outline and the
// layered painting.
//
// A tip is a top-level popup owned by a dialog that is never activated and never takes
// the keyboard focus (an activated tip would deactivate its dialog and hide itself at
// once): its window carries WS_EX_NOACTIVATE and every show is a show without
// activation. It learns of a press outside it or of its owner's loss of activation from
// WM_VEX_OUTSIDEPRESS, which it handles as a loss of the focus (OnKillFocus).
//
// WM_NCDESTROY never reaches the handlers (MWindow's procedure takes it): the creator of a
// tip deletes the object.
//
// Threads: the window's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/FontTable.h"
#include "vexui/core/MRender.h"
#include "vexui/core/MWindow.h"

namespace VexUI {

class MTipWindow : public MWindow {
 public:
  MTipWindow();
  ~MTipWindow() override;

  // --- MWindow operations ---
  // Any show command shows without activation; SW_HIDE hides. Returns the previous
  // visibility.
  int ShowWindow(int cmd) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int PreTranslateMessage(MSG* msg) override;
  // Loads the library's font (LoadTempFont).
  int OnInitDialog() override;

  // --- tip operations, in slot order ---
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
  virtual int OnSetFocus(HWND lost);
  // Hides the tip unless it keeps itself (KeepsOnFocusLoss) and stops timer 10.
  virtual int OnKillFocus(HWND gained);
  virtual int OnWindowPosChanging(WINDOWPOS* pos);
  virtual int OnWindowPosChanged(WINDOWPOS* pos);
  // Paints the whole tip (skipped while minimised): background, texts, outline.
  virtual int OnPaint();
  virtual void OnTimer(uintptr_t id);
  virtual int OnNcPaint();
  virtual int OnClose();
  virtual int PostNcDestroy();
  virtual int OnDestroy();

  // The background, a file in the skin folder loaded directly (not through an image
  // cache), or an application resource; 1 when loaded. A failed load leaves none: the
  // texts are drawn on transparent pixels.
  int LoadBKImage(const std::wstring& name);
  int LoadBKImage(UINT resourceId, const std::wstring& type);
  int HasBKImage() const { return m_bkImage != nullptr; }
  // Stored only: the background is always a 9-slice with corner 6.
  void SetBackMode(int mode, int corner);
  // The family of the library's font the texts are drawn with; empty before creation.
  const std::wstring& GetFontFamily() const { return m_fontFamily; }

  // The timer that hides the bubble.
  static constexpr uintptr_t kHideTimer = 10;
  static constexpr UINT kHideTimerMs = 5000;

 protected:
  // Step 3 of the painting: the texts over the background.
  virtual void DrawTexts(Surface& dc) = 0;
  // The tip stays when it loses the focus (the bubble in mode 5).
  virtual bool KeepsOnFocusLoss() const { return false; }
  TextFont Font(int pixelSize) const { return TextFont{m_fontFamily, pixelSize, 0}; }

  std::unique_ptr<Surface> m_bkImage;
  int m_bkWidth = 0;
  int m_bkHeight = 0;
  int m_backMode = 0;
  int m_backCorner = 0;

 private:
  // The corner of the rounded outline (3, 0 while maximised), applied by clearing the
  // pixels outside it.
  int m_regionCorner = 3;
  FontTable m_fonts;
  std::wstring m_fontFamily;
};

}  // namespace VexUI
