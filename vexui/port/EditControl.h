// EditControl: the platform layer's text editor, the window procedure of the system class
// "Edit". The toolkit's edit fields superclass it and talk to it only through window
// messages with their Win32 meanings (EditMessages.h): text, selection, replacement, limit,
// read-only, password character, one-level undo, clipboard, margins, font and colours.
//
// Behaviour: single-line (ES_AUTOHSCROLL scrolls sideways) and multi-line (ES_MULTILINE:
// wrapped at the width, Enter makes a new line "\r\n", scrolled to keep the caret in view);
// ES_LEFT, ES_CENTER, ES_RIGHT; ES_PASSWORD shows one password character per character and
// refuses cut and copy; ES_NUMBER refuses typed non-digits and a paste holding one; the
// limit refuses typing past it and cuts a paste at it (EN_MAXTEXT both times); ES_READONLY
// refuses every change but selection and copy. Keys: arrows (Ctrl by words, Shift
// extends), Home, End, Backspace, Delete, Ctrl+A, C, X, V, Z, Shift+Delete, Ctrl+Insert,
// Shift+Insert; Tab and other control characters insert nothing (the dialog moves the focus
// on Tab). Mouse: a press places the caret (Shift extends), a drag selects and scrolls, a
// double click selects a word. The input method's composition is shown underlined at the
// caret and replaces the selection when it commits; its candidate window follows the caret.
// EN_UPDATE and then EN_CHANGE follow every change of the text (also WM_SETTEXT), EN_SETFOCUS
// and EN_KILLFOCUS the focus, all sent to the parent (a popup editor's owner) as
// WM_COMMAND; colours are asked of the parent with WM_CTLCOLOREDIT (WM_CTLCOLORSTATIC when
// read-only or disabled) on every paint, and a 0 answer means the system colours: black on
// white (on light grey when read-only, grey text when disabled).
//
// Text drawing: the same Pango font map, font options and layout rules as the toolkit's
// idle text drawing, and a single line vertically centred in the window as that drawing
// centres it, so that a field that opens the editor over its idle text shows the text at
// the same pixels. Multi-line text starts at the top, as in any editor.
//
// The caret: the editor draws its own caret into its own surface, since it is a window of
// its own (a child composed over the dialog, or a popup over a layered dialog) and a caret
// drawn by the dialog would lie under it. It blinks on window timer kEditCaretTimer; the
// phase is taken from the clock when painting, so a superclass that handles that timer
// itself and only invalidates the editor keeps it blinking.
//
// Departures from the Win32 control: without ES_AUTOHSCROLL (ES_AUTOVSCROLL) the editor
// still scrolls instead of refusing text past its width (height); multi-line text always
// wraps; there is no context menu and no scroll bar.
//
// Threads: the window's thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vexui/port/EditBuffer.h"
#include "vexui/port/EditMessages.h"
#include "vexui/port/PortTypes.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace VexUI::Port {

constexpr uintptr_t kEditCaretTimer = 6553;
// The character ES_PASSWORD shows until EM_SETPASSWORDCHAR names another.
constexpr wchar_t kDefaultPasswordChar = 0x25CF;

class EditControl {
 public:
  // The window procedure of "Edit".
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The height of one line in `font` as the editor lays it out, Latin descenders and
  // Chinese characters included: a single-line editor less high than that cuts its text,
  // so an owner sizes it (and places its own idle text) by this.
  static int LineHeight(const EditFont& font);

 private:
  EditControl(HWND hwnd, const CREATESTRUCT& cs);
  ~EditControl();
  EditControl(const EditControl&) = delete;
  EditControl& operator=(const EditControl&) = delete;

  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);

  // State.
  DWORD Style() const;
  bool IsMultiLine() const;
  bool IsPassword() const;
  bool IsReadOnly() const;

  // Layout and geometry (client coordinates).
  PangoLayout* Layout();
  void MarkLayoutDirty() { m_layoutDirty = true; }
  std::wstring DisplayText() const;
  int DisplayIndex(int pos) const;  // buffer position -> displayed character
  int BufferPos(int displayIndex) const;
  int ByteOf(int displayIndex) const;
  int CharOfByte(int byte) const;
  RECT FormatRect() const;
  POINT Origin();  // where the layout's top left corner lies
  RECT CaretRect();
  int PosFromPoint(POINT p);
  void ScrollToCaret();

  // Changes. Every function that sends a notification returns false when the window died
  // meanwhile; the caller then returns at once without touching the object.
  bool AfterChange(bool changed, bool truncated);
  bool Notify(WORD code);
  void AfterMove();
  void MoveCaret(int pos, bool extend);
  bool TypeChar(wchar_t c);
  bool Paste();
  bool Copy();
  bool Cut();
  bool Clear();
  bool Undo();
  void OnKeyDown(UINT vk);
  int LineEdge(bool end);
  int VerticalNeighbour(bool down);

  // Focus, caret and input method.
  void ResetBlink();
  bool CaretVisible();
  void UpdateCandidateWindow();

  void Paint();

  HWND m_hwnd;
  uintptr_t m_id = 0;
  EditBuffer m_buffer;
  EditFont m_font;
  bool m_hasFont = false;
  int m_pixelSize = 14;
  wchar_t m_passwordChar = 0;
  int m_marginLeft = 0;
  int m_marginRight = 0;
  bool m_focused = false;
  bool m_selecting = false;  // a press is being dragged
  uint64_t m_blinkEpoch = 0;
  int m_scrollX = 0;  // single line: pixels scrolled to the left
  int m_scrollY = 0;  // multi-line: pixels scrolled up
  // The input method's composition, shown in place of the selection.
  bool m_composing = false;
  std::wstring m_composition;
  int m_compositionCursor = 0;
  // The layout of the displayed text, rebuilt when it is marked dirty or its inputs change.
  PangoContext* m_context = nullptr;
  PangoLayout* m_layout = nullptr;
  bool m_layoutDirty = true;
  DWORD m_layoutStyle = 0;
  int m_layoutWidth = -1;
  std::vector<int> m_byteOf;  // UTF-8 offset of each displayed character, plus the end
};

}  // namespace VexUI::Port
