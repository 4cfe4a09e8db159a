// The platform layer's native tooltip: the system class "tooltips_class32". One window per
// owner shows the text of one tool (a rectangle of a window) in a small white box below the
// pointer. Its owner relays the mouse messages of the tool's window to it
// (TTM_RELAYEVENT); from them it learns when the pointer comes in, presses or leaves.
//
// Behaviour: while the tool is activated and has a text, the tip appears kTooltipInitialMs
// after the pointer came into the tool (with TTS_ALWAYSTIP also while the owner is
// inactive), below the pointer and inside the work area, without ever taking activation;
// a text change while it is shown updates it in place; a press, the pointer leaving the
// tool, the owner's loss of activation (WM_VEX_OUTSIDEPRESS) and kTooltipAutoPopMs hide it.
// After a press or the automatic hide it stays hidden until the pointer leaves the tool
// or the tool is activated again. Links (TTF_PARSELINKS) are shown as plain text.
//
// Threads: the window's thread only; timers run on the toolkit clock.
#pragma once

#include <string>

#include "vexui/port/Messages.h"
#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

constexpr UINT TTM_ACTIVATE = WM_USER + 1;         // wParam: activate (non-zero) or not
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;       // lParam: const MSG*
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;   // wParam: COLORREF
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20; // wParam: COLORREF
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;  // lParam: width, -1 none; returns the old
constexpr UINT TTM_SETMARGIN = WM_USER + 26;       // lParam: const RECT*
constexpr UINT TTM_GETMARGIN = WM_USER + 27;       // lParam: RECT*
constexpr UINT TTM_POP = WM_USER + 28;             // hides a shown tip
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;        // lParam: const TOOLINFO*; returns 1
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;  // lParam: const TOOLINFO*

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr UINT TTF_PARSELINKS = 0x1000;

constexpr UINT kTooltipInitialMs = 500;
constexpr UINT kTooltipAutoPopMs = 5000;
// How far below the pointer's hot spot the tip's top edge goes (a pointer's height).
constexpr int kTooltipBelowPointer = 20;

struct TOOLINFO {
  UINT cbSize = sizeof(TOOLINFO);
  UINT uFlags = 0;
  HWND hwnd = nullptr;
  uintptr_t uId = 0;
  RECT rect;  // in the tool window's client coordinates
  void* hinst = nullptr;
  const wchar_t* lpszText = nullptr;
  LPARAM lParam = 0;
};

// WM_SETFONT of a tooltip: wParam points to this (copied); lParam is not used.
struct TooltipFont {
  std::wstring family;
  int pixelSize = 14;
};

// The window procedure of "tooltips_class32".
LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The system's ANSI code page: 936 (GBK) when the locale's language is Chinese, else 1252.
// The locale is the first non-empty of LC_ALL, LC_CTYPE and LANG.
int GetAnsiCodePage();

}  // namespace VexUI::Port
