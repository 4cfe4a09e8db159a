// The messages, styles and notifications of the platform layer's text editor (the system
// class "Edit", EditControl.h), with the Win32 values the toolkit's edit fields were
// written against, and the records that stand for the GDI objects those messages carry.
#pragma once

#include <string>

#include "vexui/port/Messages.h"
#include "vexui/port/PortTypes.h"

namespace VexUI {

// Edit styles (the low word of the window style).
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages.
constexpr UINT EM_GETSEL = 0x00B0;         // wParam, lParam: DWORD* start, end (either null)
constexpr UINT EM_SETSEL = 0x00B1;         // wParam anchor, lParam caret; -1 as in Win32
constexpr UINT EM_GETRECT = 0x00B2;        // lParam: RECT* formatting rectangle
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;      // wParam: flag
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_REPLACESEL = 0x00C2;     // wParam: can undo; lParam: const wchar_t*
constexpr UINT EM_LIMITTEXT = 0x00C5;      // wParam: characters, 0 for the maximum
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;  // wParam: character, 0 shows the text again
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_SETREADONLY = 0x00CF;      // wParam: flag
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3;       // wParam: EC_ flags; lParam: left, right words
constexpr UINT EM_GETMARGINS = 0x00D4;       // returns left, right words
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// wParam: character index; returns MAKELPARAM(x, y) of its top left corner in client
// coordinates, -1 past the last character.
constexpr UINT EM_POSFROMCHAR = 0x00D6;

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

// Clipboard and undo messages of any window.
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;

// Notifications, sent to the parent (or owner) as WM_COMMAND with MAKEWPARAM(id, code) and
// the editor's handle in lParam; the toolkit's windows reflect them back to the editor's
// procedure as OCM_BASE + WM_COMMAND.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// The lParam flags of WM_IME_COMPOSITION.
constexpr LPARAM GCS_COMPSTR = 0x0008;
constexpr LPARAM GCS_CURSORPOS = 0x0080;
constexpr LPARAM GCS_RESULTSTR = 0x0800;

// The colour requests, reflected back as OCM_BASE + message.
constexpr UINT OCM_COMMAND = OCM_BASE + WM_COMMAND;
constexpr UINT OCM_CTLCOLOREDIT = OCM_BASE + WM_CTLCOLOREDIT;
constexpr UINT OCM_CTLCOLORSTATIC = OCM_BASE + WM_CTLCOLORSTATIC;

inline WPARAM MAKEWPARAM(WORD low, WORD high) {
  return static_cast<WPARAM>(low) | (static_cast<WPARAM>(high) << 16);
}

namespace Port {

// The font of WM_SETFONT, a logical font: wParam points to it and the editor keeps a copy
// (WM_GETFONT returns a pointer to that copy, valid while the editor lives, or 0 before
// the first WM_SETFONT); LOWORD(lParam) non-zero redraws at once.
//
// `family` is used as given: the sender resolves it as its own text drawing does (a family
// that is not installed must be replaced by the sender, since fontconfig would otherwise
// pick a machine-dependent substitute). `height` has the sign rule of a logical font: a
// negative height is the character height (the pixel size the toolkit's text drawing
// takes), a positive one the cell height (ascent plus descent), from which the character
// height is derived through the family's metrics. A weight of 600 or more is bold.
struct EditFont {
  std::wstring family;
  int height = -14;
  int weight = 400;
  bool italic = false;
  bool underline = false;
};

// A solid brush: the answer to the colour requests is a pointer to one, kept alive by the
// answering window, or 0 for the system colours.
struct SolidBrush {
  COLORREF color = 0xFFFFFF;
};

// The device context of WM_CTLCOLOREDIT and WM_CTLCOLORSTATIC: wParam points to it, filled
// with the system colours, and the answering window changes what it wants (the SetTextColor,
// SetBkColor and SetBkMode of a device context). The returned brush fills the background;
// an opaque text background (transparent false) is drawn behind the text in `backColor`.
struct EditColorContext {
  COLORREF textColor = 0x000000;
  COLORREF backColor = 0xFFFFFF;
  bool transparent = false;
};

}  // namespace Port

}  // namespace VexUI
