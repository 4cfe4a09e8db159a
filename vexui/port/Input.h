// Raw input into the platform layer. Both backends deliver pointer, button, wheel, key,
// text, focus and close events of their native windows here, and this one translation
// turns them into window messages: client coordinates as signed 16-bit halves, double
// clicks, wheel deltas, hover and leave, capture, virtual-key messages with the key state,
// characters, activation and focus, and the caption move loop. Tests call these directly
// on the headless backend.
//
// Threads: call on the UI thread (the thread that owns the windows), as the activation and
// focus messages are sent from here.
#pragma once

#include <string>

#include "vexui/port/PortTypes.h"

namespace VexUI::Port::Input {

enum class Button { Left = 1, Middle = 2, Right = 3 };

// The time of an event that is delivered as it happens.
constexpr uint64_t kNow = ~uint64_t{0};

// `top` is the native window; x, y are relative to its client area (they may lie outside
// it while the pointer is grabbed).
void MouseMove(HWND top, int x, int y);
// `timeMs` is when the button changed, on the toolkit clock (Clock::NowMs): double clicks
// are timed from it and the message carries it, since a backend may deliver a press well
// after it happened (a busy window thread reads its events late, and then all at once).
void MouseButton(HWND top, Button button, bool down, int x, int y, uint64_t timeMs = kNow);
// `notches` positive away from the user; `flipped` is the device's natural-scrolling flag
// (the delta is then negated).
void MouseWheel(HWND top, int notches, bool flipped, int x, int y);
// The pointer left the native window.
void MouseLeave(HWND top);
// `vk` may be a side-specific modifier (VK_LSHIFT ...); messages carry the generic code.
// `scanCode` is the PC set-1 scan code with 0x100 for an extended (E0) key; lParam carries
// it in bits 16-23 and the extended flag in bit 24.
void Key(HWND top, UINT vk, bool down, bool repeat = false, UINT scanCode = 0);
// Typed text: WM_CHAR per character to the focus window. During a composition it is the
// composition's result: WM_IME_ENDCOMPOSITION goes first, so the result is inserted once,
// by its characters.
void Text(HWND top, const std::string& utf8);
// The input method's composition changed: `utf8` is the text being composed and `cursor`
// the caret in it, in characters. The first one of a composition sends
// WM_IME_STARTCOMPOSITION, each one WM_IME_COMPOSITION (GCS_COMPSTR | GCS_CURSORPOS) to
// the focus window; an empty text ends the composition without a result
// (WM_IME_ENDCOMPOSITION).
void Composition(HWND top, const std::string& utf8, int cursor);
// The composition as it is now, asked on WM_IME_COMPOSITION (the message says only that it
// changed, as on Windows); false when none runs.
bool GetComposition(std::wstring& text, int& cursor);
void FocusChanged(HWND top, bool gained);
// The window manager's close button.
void CloseRequest(HWND top);
// The window manager moved or resized the window.
void WindowMoved(HWND top, int x, int y);
void WindowResized(HWND top, int width, int height);

// Fixes the pointer's screen position (used by backends that know it exactly).
POINT GetPointerPosition();

}  // namespace VexUI::Port::Input
