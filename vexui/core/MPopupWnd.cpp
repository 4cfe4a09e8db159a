// MPopupWnd: message dispatch, creation styles, closing on deactivation, and the frame
// re-applied after every position change.
#include "vexui/core/MPopupWnd.h"

#include "vexui/core/ControlNotify.h"
#include "vexui/core/WindowHandlers.h"

namespace VexUI {

MPopupWnd::MPopupWnd() = default;

MPopupWnd::~MPopupWnd() {
  // The window goes first, while the popup's handlers can still run.
  if (Port::IsWindow(m_hWnd)) Port::DestroyWindow(m_hWnd);
}

LRESULT MPopupWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The popup's own handler first; its result is ignored.
  CallWindowHandler(*this, msg, wParam, lParam);
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_VEX_CLOSE) return OnUserCloseWindow(wParam, lParam);
  if (LRESULT r = m_pm.OnWindowMessage(msg, wParam, lParam)) return r;
  return CallPrevious(msg, wParam, lParam);
}

int MPopupWnd::OnInitDialog() {
  m_pm.Init(m_hWnd, this);
  // A press on an empty spot of a popup must not move it.
  m_pm.EnableWndDrag(0);
  CRect client;
  GetClientRect(client);
  InitUI(client);
  return 1;
}

MObject* MPopupWnd::GetParent() { return m_pParent; }
void MPopupWnd::InitUI(const CRect&) {}
void MPopupWnd::UISize(const CRect&) {}
LRESULT MPopupWnd::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MPopupWnd::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
  PostMessageW(WM_CLOSE, wParam, lParam);
  return 1;
}

void MPopupWnd::CloseWindow() { PostMessageW(WM_CLOSE); }

int MPopupWnd::OnCreate(CREATESTRUCT*) {
  // No caption or sizing frame, and no taskbar entry. WS_POPUP makes the window a popup
  // of the platform layer whatever style the creator passed (the menu passes an
  // overlapped style): on X an owned window that is not a popup would be placed,
  // decorated and focused by the window manager.
  DWORD style = (GetStyle() & 0xFF3BFFFF) | 0x06000008 | WS_POPUP;
  Port::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<intptr_t>(style));
  Port::SetWindowLong(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  Port::SetOutsidePress(m_hWnd, GetOutsidePressRule());
  return 1;
}

int MPopupWnd::OnSize(UINT, int, int) {
  CRect client;
  GetClientRect(client);
  UISize(client);
  InvalidateRect(&client, 0);
  return 0;
}

int MPopupWnd::OnMouseMove(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MPopupWnd::OnMouseHover(WPARAM, LPARAM) { return 0; }
int MPopupWnd::OnMouseWheel(UINT, short, const CPoint&) { return 0; }
int MPopupWnd::OnLButtonDown(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnLButtonUp(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnLButtonDblClk(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnRButtonDown(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnRButtonUp(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnRButtonDblClk(UINT, const CPoint&) { return 0; }
int MPopupWnd::OnKeyDown(UINT, UINT, UINT) { return 0; }
int MPopupWnd::OnNcHitTest(const CPoint&) { return 0; }
int MPopupWnd::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MPopupWnd::OnNcCalcSize(int, void*) { return 0; }

int MPopupWnd::OnNcActivate(int active) {
  // A press elsewhere, or the owner losing the focus: the popup closes without a choice.
  if (!active) PostMessageW(WM_CLOSE);
  return 0;
}

int MPopupWnd::OnWindowPosChanging(WINDOWPOS*) { return 0; }

int MPopupWnd::OnWindowPosChanged(WINDOWPOS*) {
  // A frame-only SetWindowPos sends no WM_WINDOWPOSCHANGED, so this does not come back.
  // The default procedure then sends WM_MOVE and WM_SIZE for what changed.
  SetWindowPos(nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CRect client;
  GetClientRect(client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return 0;
}

int MPopupWnd::OnPaint() { return 0; }
void MPopupWnd::OnTimer(uintptr_t) {}
int MPopupWnd::OnNcPaint() { return 0; }
int MPopupWnd::OnClose() { return 0; }
int MPopupWnd::PostNcDestroy() { return 0; }
int MPopupWnd::OnDestroy() { return 0; }

LRESULT MPopupWnd::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MPopupWnd::OnControlUpdate(const CRect& rect, int update, MControl* control) {
  return m_pm.OnControlUpdate(rect, update, control);
}

LRESULT MPopupWnd::SendMessageToParent(UINT code, WPARAM wParam, LPARAM lParam) {
  auto* parent = dynamic_cast<MControl*>(m_pParent);
  return parent ? parent->OnMessage(0, code, wParam, lParam) : 0;
}

MControl* MPopupWnd::CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                                   const wchar_t* text, int a, int b) {
  return m_pm.CreateControl(CONTROL_KIND_CONTROL, this, className, id, rect, text, a, b);
}

MControl* MPopupWnd::CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                                const wchar_t* text, int a, int b) {
  return m_pm.CreateControl(CONTROL_KIND_AREA, this, className, id, rect, text, a, b);
}

void MPopupWnd::SetupBackTranslucent() {
  if (m_alpha != 255 || m_colorKey != 0xFFFFFF) {
    ModifyExStyle(0, WS_EX_LAYERED);
    m_pm.SetLayeredWindow(1);
  }
}

}  // namespace VexUI
