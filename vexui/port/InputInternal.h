// Hooks between the window functions and the input translation. Internal to the platform
// layer.
#pragma once

#include "vexui/port/PortTypes.h"

namespace VexUI::Port {

class MessageQueue;

// The timer id under which the hover delay runs on a window.
constexpr uintptr_t kHoverTimerId = ~uintptr_t{0} - 1;

namespace InputInternal {
// A window is being destroyed: forget it as capture, focus, active and pointer window;
// returns the window to activate instead (its owner) when it was active.
HWND ForgetWindow(HWND hwnd);
// Updates the retrieving thread's key state from a message (when it is removed).
void OnMessageRetrieved(MessageQueue& queue, const MSG& msg);
// Turns a fired hover timer into WM_MOUSEHOVER; false when tracking ended meanwhile.
bool MakeHoverMessage(MSG& msg);
// A press on the caption (WM_NCLBUTTONDOWN with HTCAPTION): the move loop starts when the
// pointer passes the drag threshold with the button held.
void BeginMoveTracking(HWND hwnd, POINT screen);
// Makes `hwnd` (or nothing) the active window, sending the activation messages; a window
// shown without activation (WS_EX_NOACTIVATE) is never made active. The windows without
// activation that the old active window owns get WM_VEX_OUTSIDEPRESS (1), and the pointer
// grab follows the new active window.
void Activate(HWND hwnd, WPARAM how);
// Asks the backend to grab the pointer for the active window when it is an owned popup,
// else to release it.
void UpdatePointerGrab();
bool IsDisabledForInput(HWND hwnd);
// The window is hidden or minimised: it loses the keyboard grab if it holds it.
void DropKeyboardGrab(HWND hwnd);
}  // namespace InputInternal

}  // namespace VexUI::Port
