// NativeEditWindow: what the two native editors of the toolkit share (MEdit's CEditWnd and
// the lists' CEditWindow). Both superclass the platform layer's "Edit" window class as
// "QxEditWindow", so that their window procedure is ours: it mirrors typed text into the
// owner control, answers the editor's colour requests, blinks, and cleans up when the
// window goes.
//
// Lifetime. The object lives exactly as long as its window: it is deleted when the window
// is destroyed (WM_NCDESTROY), after clearing the owner's pointer to it. An owner that goes
// first calls Detach and then destroys the window; an editor without owner reports and
// redraws nothing. A call out of the procedure that may destroy the window (a report to the
// owner's parent, the owner's SetControlFocus) is never followed by a use of the object:
// the procedure keeps the handle and the previous procedure in locals and checks that the
// window still exists.
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"
#include "vexui/core/MWindow.h"
#include "vexui/port/EditMessages.h"

namespace VexUI {

// What the owner decides before the editor's window is created.
struct EditWindowSetup {
  CRect rect;                // dialog client coordinates; screen coordinates when layered
  bool layered = false;      // a borderless popup instead of a child window
  bool multiLine = false;
  bool password = false;
  bool readOnly = false;
  bool numberOnly = false;
  bool enabled = true;
  int alignment = 0;         // 0 left, 1 centre, 2 right
  int limit = 120;
  wchar_t passwordChar = 0x25CF;
  Port::EditFont font;
  std::wstring text;
};

class NativeEditWindow : public MWindow {
 public:
  // The timer the editor's caret blinks on.
  static constexpr uintptr_t kBlinkTimer = 6553;
  // The text colour of the background -1: the system colours.
  static constexpr COLORREF kSystemColors = 0xFFFFFFFF;

  explicit NativeEditWindow(MControlFont* owner);

  const wchar_t* GetWindowClassName() const override { return L"QxEditWindow"; }
  const wchar_t* GetSuperClassName() const override { return L"Edit"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnDestroyMessage(HWND hwnd) override;

  // Creates the window over `dialog` and prepares it (font, limit, password character,
  // text, margins, read-only), shows it without activation, focuses it and selects all.
  // Null when the window could not be made; the object then stays the caller's.
  HWND CreateEditor(HWND dialog, const EditWindowSetup& setup);
  // The owner is going (or gives the editor up): nothing is reported to it any more.
  void Detach();
  MControlFont* GetOwner() const { return m_pOwner; }

  std::wstring GetText() const { return GetWindowTextW(); }
  void SetText(const std::wstring& text);
  void SetFont(const Port::EditFont& font);
  // Hides the window. When it had the keyboard focus, the window layer then gives the focus
  // to the dialog, which the editor learns as WM_KILLFOCUS while already hidden.
  void Hide();
  int IsActive() const { return m_bActive; }
  int GetBlink() const { return m_bBlink; }

  // The family text is drawn with for a font name: the name when such a family is
  // installed or added, else the family of the window's global font. A missing family must
  // not reach fontconfig, which would pick a machine-dependent substitute.
  static std::wstring ResolveFamily(const std::wstring& name, PaintManager* manager);
  // Where an editor goes when its owner names no rectangle: the owner's rectangle inset by
  // 6 pixels horizontally and, for one line, a line of font size + 2 centred vertically
  // (moved down by `extraTop`); several lines inset by 6 vertically too.
  static CRect DefaultRect(const CRect& owner, int fontSize, bool multiLine, int extraTop);
  // A logical font of `family` (resolved) with `height` (sign rule of Port::EditFont) and
  // the control's font style bits.
  static Port::EditFont MakeFont(const std::wstring& family, int height, int style);

 protected:
  // The hooks of the two kinds of editor.
  virtual void OnFocusLost() {}
  virtual bool SwallowsChars() const { return false; }
  virtual void OnReturnKey() {}
  // The owner's title as it is stored (without side effects), and storing typed text as it.
  virtual std::wstring GetOwnerTitle() const = 0;
  virtual void StoreTitle(const std::wstring& text) = 0;
  virtual COLORREF GetBackColor() const = 0;
  virtual COLORREF GetTextColorRef() const = 0;
  // Clears the owner's pointer to this editor.
  virtual void ClearOwnerPointer() = 0;

  MControlFont* m_pOwner;  // not owned; null once detached

 private:
  LRESULT OnCommand(WPARAM wParam);
  LRESULT OnColor(WPARAM wParam);
  // The default processing of the message, without touching the object: `hwnd` and `proc`
  // were read before a call that may have destroyed it.
  static LRESULT PassOn(HWND hwnd, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam);

  Port::SolidBrush m_brush;   // the background of the colour answer
  int m_bActive = 0;
  int m_bBlink = 0;
  bool m_bCreating = false;
};

}  // namespace VexUI
