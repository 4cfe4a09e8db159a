// MTipWindow: message order, creation styles, font, background and layered painting of
// the tip popups.
#include "vexui/core/MTipWindow.h"

#include <cmath>

#include "vexui/core/Manager.h"
#include "vexui/core/WindowHandlers.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

constexpr UINT kLibraryFontResource = 106;
constexpr int kBackgroundCorner = 6;

// Clears the pixels of the four corners that lie outside a rounded outline whose corner
// ellipse is `corner` pixels wide, as a window region of that shape would cut them off.
void ClearOutsideRoundedOutline(Surface& dc, int corner) {
  if (corner <= 0) return;
  const double r = corner / 2.0;
  const int span = static_cast<int>(std::ceil(r));
  dc.Flush();
  for (int y = 0; y < span && y < dc.Height(); ++y) {
    for (int x = 0; x < span && x < dc.Width(); ++x) {
      // A pixel stays when its centre lies at least half a pixel inside the arc.
      double dx = r - (x + 0.5), dy = r - (y + 0.5);
      if (std::sqrt(dx * dx + dy * dy) <= r - 0.5) continue;
      int right = dc.Width() - 1 - x, bottom = dc.Height() - 1 - y;
      dc.Row(y)[x] = 0;
      dc.Row(y)[right] = 0;
      dc.Row(bottom)[x] = 0;
      dc.Row(bottom)[right] = 0;
    }
  }
  dc.MarkDirty();
}

}  // namespace

MTipWindow::MTipWindow() = default;
MTipWindow::~MTipWindow() = default;

int MTipWindow::ShowWindow(int cmd) {
  return MWindow::ShowWindow(cmd == SW_HIDE ? SW_HIDE : SW_SHOWNA);
}

LRESULT MTipWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Each message goes to its handler first; the results are ignored.
  CallWindowHandler(*this, msg, wParam, lParam);
  switch (msg) {
    case WM_SETFOCUS: OnSetFocus(reinterpret_cast<HWND>(wParam)); break;
    // A tip never has the focus to lose: the platform layer tells it of a press outside
    // it or of its owner's deactivation instead.
    case WM_KILLFOCUS: OnKillFocus(reinterpret_cast<HWND>(wParam)); break;
    case WM_VEX_OUTSIDEPRESS: OnKillFocus(nullptr); break;
    default: break;
  }
  if (msg == WM_ERASEBKGND) return 1;
  if (msg == WM_VEX_CLOSE) return OnUserCloseWindow(wParam, lParam);
  return CallPrevious(msg, wParam, lParam);
}

int MTipWindow::PreTranslateMessage(MSG*) { return 0; }

int MTipWindow::OnInitDialog() {
  // LoadTempFont: the library's own TrueType font, its first family.
  if (const FontFamily* family = m_fonts.AddTempFont(L"tip", kLibraryFontResource))
    m_fontFamily = family->name;
  return 1;
}

LRESULT MTipWindow::OnUserCloseWindow(WPARAM, LPARAM) { return 0; }
void MTipWindow::CloseWindow() {}

int MTipWindow::OnCreate(CREATESTRUCT*) {
  // No caption or sizing frame; a tool window that is never activated.
  DWORD style = (GetStyle() & 0xFF3BFFFF) | 0x06000008;
  Port::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<intptr_t>(style));
  Port::SetWindowLong(m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
  return 0;
}

int MTipWindow::OnSize(UINT type, int, int) {
  if (type == SIZE_MINIMIZED) return 0;
  m_regionCorner = type == SIZE_MAXIMIZED ? 0 : 3;
  InvalidateRect(nullptr, 0);
  return 0;
}

int MTipWindow::OnMouseMove(UINT, const CPoint&) { return 0; }
int MTipWindow::OnMouseLeave(WPARAM, LPARAM) { return 0; }
int MTipWindow::OnMouseHover(WPARAM, LPARAM) { return 0; }
int MTipWindow::OnMouseWheel(UINT, short, const CPoint&) { return 0; }
int MTipWindow::OnLButtonDown(UINT, const CPoint&) { return 0; }
int MTipWindow::OnLButtonUp(UINT, const CPoint&) { return 0; }
int MTipWindow::OnLButtonDblClk(UINT, const CPoint&) { return 0; }
int MTipWindow::OnRButtonDown(UINT, const CPoint&) { return 0; }
int MTipWindow::OnRButtonUp(UINT, const CPoint&) { return 0; }
int MTipWindow::OnRButtonDblClk(UINT, const CPoint&) { return 0; }
int MTipWindow::OnKeyDown(UINT, UINT, UINT) { return 0; }
int MTipWindow::OnNcHitTest(const CPoint&) { return 0; }
int MTipWindow::OnGetMinMaxInfo(MINMAXINFO*) { return 0; }
int MTipWindow::OnNcCalcSize(int, void*) { return 0; }
int MTipWindow::OnNcActivate(int) { return 0; }
int MTipWindow::OnSetFocus(HWND) { return 0; }

int MTipWindow::OnKillFocus(HWND) {
  if (!KeepsOnFocusLoss()) ShowWindow(SW_HIDE);
  KillTimer(kHideTimer);
  return 0;
}

int MTipWindow::OnWindowPosChanging(WINDOWPOS*) { return 0; }
int MTipWindow::OnWindowPosChanged(WINDOWPOS*) { return 0; }

int MTipWindow::OnPaint() {
  if (!Port::IsWindow(m_hWnd) || IsIconic()) return 0;
  Port::ValidateRect(m_hWnd, nullptr);
  Surface* dc = Port::GetWindowSurface(m_hWnd);
  if (!dc || !dc->IsValid()) return 0;
  const int w = dc->Width(), h = dc->Height();
  // The surface keeps per-pixel alpha: it starts transparent, the skin and the texts
  // cover it, and the outline's corners are cleared again.
  dc->FillRect(CRect(0, 0, w, h), 0);
  if (m_bkImage)
    MRender::DrawImageFrame(*dc, *m_bkImage, CRect(0, 0, w - 1, h - 1), 0, 0, m_bkWidth, m_bkHeight,
                            kBackgroundCorner);
  DrawTexts(*dc);
  ClearOutsideRoundedOutline(*dc, m_regionCorner);
  ModifyExStyle(0, WS_EX_LAYERED);
  Port::PresentWindow(m_hWnd, CRect(0, 0, w, h));
  return 1;
}

void MTipWindow::OnTimer(uintptr_t) {}
int MTipWindow::OnNcPaint() { return 0; }
int MTipWindow::OnClose() { return 0; }
int MTipWindow::PostNcDestroy() { return 0; }
int MTipWindow::OnDestroy() { return 0; }

int MTipWindow::LoadBKImage(const std::wstring& name) {
  m_bkImage = Port::LoadImageFile(Manager::GetSkinPath(name));
  m_bkWidth = m_bkImage ? m_bkImage->Width() : 0;
  m_bkHeight = m_bkImage ? m_bkImage->Height() : 0;
  return m_bkImage ? 1 : 0;
}

int MTipWindow::LoadBKImage(UINT resourceId, const std::wstring& type) {
  m_bkImage = MRender::LoadImageFromIDResource(resourceId, type, Manager::GetInstance());
  m_bkWidth = m_bkImage ? m_bkImage->Width() : 0;
  m_bkHeight = m_bkImage ? m_bkImage->Height() : 0;
  return m_bkImage ? 1 : 0;
}

void MTipWindow::SetBackMode(int mode, int corner) {
  m_backMode = mode;
  m_backCorner = corner;
}

}  // namespace VexUI
