// MEdit: the text field. While idle the library draws it (skin frame, text or grey tip,
// password characters, an optional icon at its right end); while the user types, a native
// editor (CEditWnd) lies over its text rectangle and every change of the typed text is
// mirrored into the title at once.
//
// States (frames of the skin strip): 0 normal, 1 hover, 2 editing, 3 disabled. Icon states
// (frames of the icon strip): 0 normal, 1 hover, 2 pressed.
//
// Notifications to the parent: CN_PRESSED on a press outside the icon, CN_TAB_PRESSED on a
// press on the icon, CN_ICON_CLICKED on a release over the icon, CN_CLICKED on a release
// after an editing press, CN_EDIT_BEGIN when the editor opens, CN_TEXT_CHANGED on every
// change of the typed text, CN_EDIT_END when the editor closes and whenever it loses the
// keyboard focus (so closing a focused editor reports it twice: the focus loss, then the
// close). Space while focused reports CN_PRESSED then CN_CLICKED.
//
// Fonts. The field's font name is "Arail" at 14 pixels; that name is used for the editor and
// the idle text alike, and a name that names no installed family resolves to the window's
// global font, so both always draw with the same family.
//
// Threads: used only on the window's thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "vexui/core/MControlFont.h"
#include "vexui/port/EditMessages.h"

namespace VexUI {

class CEditWnd;

class MEdit : public MControlFont {
 public:
  static constexpr int kEditing = 2;
  static constexpr int kDisabled = 3;

  MEdit(MObject* parent, UINT id, const CRect& rect, const wchar_t* tip, int visible, int enabled);
  ~MEdit() override;

  void DrawControl(Surface& dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  void SetControlVisible(int visible) override;
  void SetControlWndVisible(int visible) override;
  void SetControlRect(const CRect& rect) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
  // Stores a different text, puts it into an open editor too, and redraws.
  void SetControlTitle(const std::wstring& text) override;
  // Closes the editor first, then returns the title.
  std::wstring GetControlTitle() override;

  // The editor's text while it is open and visible, else the title; the editor stays open.
  std::wstring GetEditText();
  // Stores the title when it differs; no redraw.
  void SetEditText(const std::wstring& text);
  const std::wstring& GetTitleEx() const { return m_title; }
  void SetTipInfo(const std::wstring& tip);
  const std::wstring& GetTipInfo() const { return m_tip; }
  // An icon strip of `count` frames from the skin folder; 1 when it loaded. Without it the
  // field has no icon.
  int SetIconImage(const std::wstring& name, int count = 4);
  void SetTextRect(const CRect& rect);
  CRect GetTextRect();
  CRect GetIconRect() const { return m_iconRect; }
  void SetLimitText(int limit);
  int GetLimitText() const { return m_limit; }
  void EnablePassWord(int on);
  int IsPassWordMode() const { return m_bPassword; }
  void SetPassWordChar(wchar_t ch);
  wchar_t GetPassWordChar() const { return m_passwordChar; }
  void EnableMultLine(int on);
  int IsMultLineMode() const { return m_bMultiLine; }
  void SetReadOnly(int on);
  int IsReadOnly() const { return m_bReadOnly; }
  void SetNumberOnly(int on);
  int IsNumberOnly() const { return m_bNumberOnly; }
  // 0 makes the editor swallow typed characters.
  void EnableCharMessage(int on) { m_bCharMessage = on; }
  int GetCharMessage() const { return m_bCharMessage; }
  // The editor's background; NativeEditWindow::kSystemColors keeps the system colours.
  void SetEditBKColor(COLORREF color);
  COLORREF GetEditBKColor() const { return m_editBack; }
  // The text colour as COLORREF.
  COLORREF GetEditTextColor() const;
  // Replace the font of the editor and the idle text: from the arguments, or from the
  // control's font name, size and style.
  void SetEditFont(const std::wstring& name, int size, int bold, int underline, int italic);
  void SetEditFont();
  const Port::EditFont& GetDefaultFont();
  // 1 while the editor is visible and has the keyboard focus.
  int IsEditFocused() const;
  void SetEditWindow(CEditWnd* editor) { m_pEditor = editor; }
  CEditWnd* GetEditWindow() const { return m_pEditor; }

  // Opens the editor over the text rectangle (nothing when read-only or disabled).
  void ShowEdit();
  // Closes it: the typed text becomes the title, CN_EDIT_END is reported.
  void HideEdit();
  // The text rectangle in window coordinates, recomputed when forced or still empty.
  void CalcTextRect(int force);

  int GetState() const { return m_state; }
  int GetIconState() const { return m_iconState; }

 private:
  void SetState(int state, int iconState);
  bool OnIcon(const CPoint& point) const;
  bool EditorVisible() const;
  // The height of one line of the field's font, as the editor lays it out.
  int LineHeight();
  // Where the editor goes: the text rectangle, in screen coordinates when layered.
  CRect EditorRect();
  void FollowDialog();
  void DrawSlot(Surface& dc, int slot, int width, int height);

  std::wstring m_tip;
  int m_bPassword = 0;
  int m_bMultiLine = 0;
  int m_bReadOnly = 0;
  int m_bNumberOnly = 0;
  int m_bCharMessage = 1;
  int m_limit = 120;
  // The password character: the black circle (0xA1F1 in GBK; a UTF-16 unit of that value
  // would be an unrelated syllable).
  wchar_t m_passwordChar = 0x25CF;
  COLORREF m_editBack = 0x351806;
  int m_state = 0;
  int m_iconState = 0;
  std::unique_ptr<Surface> m_icon;
  int m_iconWidth = 0;
  int m_iconHeight = 0;
  int m_iconCount = 4;
  CRect m_iconRect;
  CRect m_textRect;
  int m_bTextRectSet = 0;
  int m_frameCorner = 4;
  CEditWnd* m_pEditor = nullptr;  // owned: destroyed with the field
  std::optional<Port::EditFont> m_editFont;
};

}  // namespace VexUI
