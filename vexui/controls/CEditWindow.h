// CEditWindow: the bare in-place editor that list controls open over a row. The owner sets
// the fields (colours, flags, limit, password character) before Create, places it with
// Place, reads it with GetText, and hides it between edits; the editor reports every change
// of the typed text as CN_TEXT_CHANGED with the owner's id and stores it as the owner's
// title, and Enter calls the owner's SetControlFocus(0) before the editor sees the key, so
// that the owner commits the edit. The owner reports the end of an edit itself.
//
// The owner passes the address of its pointer to the editor; it is cleared when the editor
// goes. An owner that goes first calls Detach and then DestroyWindow.
//
// Threads: the window's thread only.
#pragma once

#include "vexui/controls/NativeEditWindow.h"

namespace VexUI {

class CEditWindow : public NativeEditWindow {
 public:
  CEditWindow(MControlFont* owner, CEditWindow** ownerRef);

  // Creates the editor over the owner's dialog at `rect` (window client coordinates; an
  // empty rectangle means a line over the owner's middle). Null when it could not be made.
  HWND Create(const CRect& rect);
  // Moves the editor to `rect` (window client coordinates), in screen coordinates when the
  // dialog is layered.
  void Place(const CRect& rect);

  void SetPassword(int on) { m_bPassword = on; }
  int IsPassword() const { return m_bPassword; }
  void SetReadOnly(int on) { m_bReadOnly = on; }
  int IsReadOnly() const { return m_bReadOnly; }
  void SetNumberOnly(int on) { m_bNumberOnly = on; }
  int IsNumberOnly() const { return m_bNumberOnly; }
  void SetLimit(int limit) { m_limit = limit; }
  int GetLimit() const { return m_limit; }
  void SetPasswordChar(wchar_t ch) { m_passwordChar = ch; }
  wchar_t GetPasswordChar() const { return m_passwordChar; }
  void SetBackColor(COLORREF color) { m_back = color; }
  void SetTextColor(COLORREF color) { m_text = color; }
  COLORREF GetTextColor() const { return m_text; }
  const Port::EditFont& GetEditFont() const { return m_font; }

 protected:
  void OnReturnKey() override;
  std::wstring GetOwnerTitle() const override;
  void StoreTitle(const std::wstring& text) override;
  COLORREF GetBackColor() const override { return m_back; }
  COLORREF GetTextColorRef() const override { return m_text; }
  void ClearOwnerPointer() override;

 private:
  CRect ToWindowPlace(const CRect& rect) const;

  CEditWindow** m_ppOwnerRef;
  int m_bPassword = 0;
  int m_bReadOnly = 0;
  int m_bNumberOnly = 0;
  int m_limit = 10;
  // The black circle (0xA1F1 in GBK).
  wchar_t m_passwordChar = 0x25CF;
  COLORREF m_back = 0xFDA810;
  COLORREF m_text = 0xFFFFFF;
  Port::EditFont m_font;
};

}  // namespace VexUI
