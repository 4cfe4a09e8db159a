// The first step of a window object's OnWindowMessage: the message goes to the object's own
// handler of the same name (OnCreate, OnSize, OnPaint, the mouse handlers, ...), whose
// result is ignored; the object then goes on with its own routing. Dialogs, popup hosts
// and tips all have handlers of these names and signatures.
#pragma once

#include "vexui/core/Geometry.h"
#include "vexui/port/Messages.h"

namespace VexUI {

template <class Window>
void CallWindowHandler(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  UINT flags = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_CREATE: w.OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam)); break;
    case WM_DESTROY: w.OnDestroy(); break;
    case WM_SIZE: w.OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_PAINT: w.OnPaint(); break;
    case WM_CLOSE: w.OnClose(); break;
    case WM_WINDOWPOSCHANGING: w.OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: w.OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_NCACTIVATE: w.OnNcActivate(static_cast<int>(wParam)); break;
    case WM_TIMER: w.OnTimer(wParam); break;
    case WM_MOUSEMOVE: w.OnMouseMove(flags, point); break;
    case WM_MOUSEWHEEL:
      w.OnMouseWheel(LOWORD(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), point);
      break;
    case WM_LBUTTONDOWN: w.OnLButtonDown(flags, point); break;
    case WM_LBUTTONUP: w.OnLButtonUp(flags, point); break;
    case WM_LBUTTONDBLCLK: w.OnLButtonDblClk(flags, point); break;
    case WM_RBUTTONDOWN: w.OnRButtonDown(flags, point); break;
    case WM_RBUTTONUP: w.OnRButtonUp(flags, point); break;
    case WM_RBUTTONDBLCLK: w.OnRButtonDblClk(flags, point); break;
    case WM_MOUSEHOVER: w.OnMouseHover(wParam, lParam); break;
    case WM_MOUSELEAVE: w.OnMouseLeave(wParam, lParam); break;
    default: break;
  }
}

}  // namespace VexUI
