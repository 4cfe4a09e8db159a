// MDialog: dialog dispatch, creation and resizing, and the close codes.
#include "vexui/core/MDialog.h"

#include "vexui/core/ControlNotify.h"
#include "vexui/core/MAirBladder.h"
#include "vexui/core/MShadow.h"
#include "vexui/core/WindowHandlers.h"

namespace VexUI {

MDialog::MDialog() = default;

MDialog::~MDialog() {
  // The window goes first, while the dialog's handlers can still run.
  if (Port::IsWindow(m_hWnd)) Port::DestroyWindow(m_hWnd);
  m_pm.DestroyData();
}

// Each message goes first to the application's own handler, whose result is ignored. Background
// erasing is answered with 1 at once. The close message posted by PostClose goes to
// OnUserCloseWindow. Everything else goes to the manager. A zero result from the manager counts as
// unhandled and falls through to the previous procedure, so a message the manager answers with 0
// reaches it as well.
LRESULT MDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The application sees each message in its own handler first; results are ignored.
  CallWindowHandler(*this, msg, wParam, lParam);
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_VEX_CLOSE) return OnUserCloseWindow(wParam, lParam);
  if (LRESULT r = m_pm.OnWindowMessage(msg, wParam, lParam)) return r;
  return CallPrevious(msg, wParam, lParam);
}

int MDialog::PreTranslateMessage(MSG* msg) { return m_pm.PreTranslateMessage(msg); }

// The manager is bound to the window and the cached client rectangle is stored before InitUI, so
// InitUI can already use GetClientRectCached and the manager.
int MDialog::OnInitDialog() {
  m_pm.Init(m_hWnd, this);
  CRect client;
  GetClientRect(client);
  m_rcClient = client;
  InitUI(client);
  return 1;
}

// This releases the manager's data when the window itself is destroyed, then runs the
// PostNcDestroy hook. The destructor releases the data again for a window destroyed through it.
void MDialog::OnDestroyMessage(HWND) {
  m_pm.DestroyData();
  PostNcDestroy();
}

// Returns screen coordinates. For example, a control at (10,20)-(110,50) with type centre gives
// client point (60,50) before conversion. A null control gives (0,0), which SetAirBladderMsg
// rejects.
CPoint MDialog::GetAirBladderPoint(MControl* control, int type) {
  if (!control) return CPoint();
  // The control's bottom edge: at its left end, its centre (type 1) or its right end
  // (type 2).
  const CRect& r = control->GetRect();
  CPoint p(r.left, r.bottom);
  if (type == AIRBLADDER_TYPE_CENTER) p.x = r.left + (r.right - r.left) / 2;
  if (type == AIRBLADDER_TYPE_RIGHT) p.x = r.right;
  ClientToScreen(p);
  return p;
}

int MDialog::SetAirBladderMsg(const std::wstring& text, const CPoint& point, int type) {
  // A point with either coordinate 0 counts as no anchor. That covers the null-control result of
  // GetAirBladderPoint, and also a real point on a screen edge.
  if (point.x == 0 || point.y == 0) return 0;
  m_pm.SetAirBladderMsg(text, point, type, AIRBLADDER_MODE_BELOW);
  m_pm.ShowAirBladder(1, 0);
  return 1;
}

// Each shadow setter returns 0, or does nothing, when the manager has no shadow.
int MDialog::SetSize(int size) { return m_pm.GetShadow() ? m_pm.GetShadow()->SetSize(size) : 0; }

int MDialog::SetSharpness(int sharpness) {
  return m_pm.GetShadow() ? m_pm.GetShadow()->SetSharpness(sharpness) : 0;
}

int MDialog::SetDarkness(int darkness) {
  return m_pm.GetShadow() ? m_pm.GetShadow()->SetDarkness(darkness) : 0;
}

int MDialog::SetPosition(int x, int y) {
  return m_pm.GetShadow() ? m_pm.GetShadow()->SetPosition(x, y) : 0;
}

void MDialog::SetShadowColor(COLORREF color) {
  if (m_pm.GetShadow()) m_pm.GetShadow()->SetShadowColor(color);
}

int MDialog::SetShadowImage(const std::wstring& name, const CRect& corners) {
  return m_pm.GetShadow() ? m_pm.GetShadow()->SetShadowImage(name, corners) : 0;
}

void MDialog::SetShadowShow(int show) {
  if (m_pm.GetShadow()) m_pm.GetShadow()->SetShadowShow(show);
}

void MDialog::OnMinimize() { ShowWindow(SW_MINIMIZE); }
// Toggles between maximised and restored.
void MDialog::OnMaximize() { ShowWindow(Port::IsZoomed(m_hWnd) ? SW_RESTORE : SW_MAXIMIZE); }
// The default layout hooks and OnMessage do nothing, and OnMessage returns 0.
void MDialog::InitUI(const CRect&) {}
void MDialog::UISize(const CRect&) {}
LRESULT MDialog::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MDialog::OnUserCloseWindow(WPARAM wParam, LPARAM lParam) {
  // The close is posted, not performed here, so the current message finishes first. The close code
  // travels on as WM_CLOSE's wParam.
  PostMessageW(WM_CLOSE, wParam, lParam);
  return 1;
}

int MDialog::OnCreate(CREATESTRUCT*) {
  // No caption or sizing frame: the dialog draws all of itself.
  DWORD style = GetStyle();
  style = (style & 0xFF3BFFFF) | 0x06000008;
  Port::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<intptr_t>(style));
  return 1;
}

int MDialog::OnSize(UINT type, int, int) {
  // Translucency is set up again on each size change except minimising.
  if (type != SIZE_MINIMIZED) SetupBackTranslucent();
  CRect client;
  GetClientRect(client);
  m_rcClient = client;
  // A client of 1 pixel or less on either side, such as a minimised window's, gets no relayout but
  // is still invalidated.
  if (client.Width() > 1 && client.Height() > 1) UISize(client);
  InvalidateRect(&client, 0);
  return 0;
}

// The default input and frame handlers do nothing. They return 0, except the position-change pair
// and OnClose, which return 1.
int MDialog::OnMouseMove(UINT, const CPoint&) { return 0; }
int MDialog::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MDialog::OnMouseHover(WPARAM, LPARAM) { return 0; }
int MDialog::OnMouseWheel(UINT, short, const CPoint&) { return 0; }
int MDialog::OnLButtonDown(UINT, const CPoint&) { return 0; }
int MDialog::OnLButtonUp(UINT, const CPoint&) { return 0; }
int MDialog::OnLButtonDblClk(UINT, const CPoint&) { return 0; }
int MDialog::OnRButtonDown(UINT, const CPoint&) { return 0; }
int MDialog::OnRButtonUp(UINT, const CPoint&) { return 0; }
int MDialog::OnRButtonDblClk(UINT, const CPoint&) { return 0; }
int MDialog::OnKeyDown(UINT, UINT, UINT) { return 0; }
int MDialog::OnNcHitTest(const CPoint&) { return 0; }
int MDialog::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MDialog::OnNcCalcSize(int, void*) { return 0; }
int MDialog::OnNcActivate(int) { return 0; }
int MDialog::OnWindowPosChanging(WINDOWPOS*) { return 1; }
int MDialog::OnWindowPosChanged(WINDOWPOS*) { return 1; }
int MDialog::OnPaint() { return 0; }
void MDialog::OnTimer(uintptr_t) {}
int MDialog::OnNcPaint() { return 0; }
int MDialog::OnClose() { return 1; }
int MDialog::OnDestroy() { return 0; }
int MDialog::PostNcDestroy() { return 0; }

// Children's notifications reach the dialog here and are handed to OnMessage, the method a
// subclass overrides.
LRESULT MDialog::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  return OnMessage(id, code, wParam, lParam);
}

LRESULT MDialog::OnControlUpdate(const CRect& rect, int update, MControl* control) {
  return m_pm.OnControlUpdate(rect, update, control);
}

MControl* MDialog::CreateControl(const std::wstring& className, UINT id, const CRect& rect,
                                 const wchar_t* text, int a, int b) {
  // Both factories give the dialog as parent. Only the kind differs: the control list here, the
  // area list in CreateArea.
  return m_pm.CreateControl(CONTROL_KIND_CONTROL, this, className, id, rect, text, a, b);
}

MControl* MDialog::CreateArea(const std::wstring& className, UINT id, const CRect& rect,
                              const wchar_t* text, int a, int b) {
  return m_pm.CreateControl(CONTROL_KIND_AREA, this, className, id, rect, text, a, b);
}

void MDialog::SetupBackTranslucent() {
  // Layered presentation (per-pixel or constant alpha) belongs to the painting path; the
  // initial values ask for nothing.
  if (m_alpha != 255 || m_colorKey != 0xFFFFFF) {
    ModifyExStyle(0, WS_EX_LAYERED);
    m_pm.SetLayeredWindow(1);
  }
}

void MDialog::SetMessage(const std::wstring& text, const CRect& rect, int level) {
  CRect box = rect;
  // For example, a 400×300 client with offset 0 gives the box (100,240)-(300,298), and offset 10
  // gives (100,250)-(300,308). A client narrower than 200 gives a negative left edge.
  if (box.IsRectEmpty()) {
    CRect client;
    GetClientRect(client);
    int left = (client.Width() - 200) / 2;
    box = CRect(left, client.bottom - 60 + m_messageOffset, left + 200,
                client.bottom - 2 + m_messageOffset);
  }
  m_pm.SetMessage(text, box, level);
}

void MDialog::PostClose(UINT code) {
  // Nothing is posted once the window is gone. Otherwise the code arrives later through
  // OnWindowMessage and OnUserCloseWindow.
  if (Port::IsWindow(m_hWnd)) PostMessageW(WM_VEX_CLOSE, code, 0);
}

}  // namespace VexUI
