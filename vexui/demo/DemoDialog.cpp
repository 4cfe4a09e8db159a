// The demo's dialog and its shared controls.
#include "vexui/demo/DemoDialog.h"

#include "vexui/core/MRender.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI::Demo {

// Flushes after each line, so a process reading the pipe sees every line as soon as it is printed.
void PrintLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

DemoArea::DemoArea(MObject* parent, UINT id, const CRect& rect, COLORREF color)
    : CArea(parent, id, rect, 1, 1) {
  SetColor(color);
  m_bDblClk = 1;
  SetDblClkNotify(1);
}

// Every press reports CN_PRESSED, wherever the later release happens.
int DemoArea::OnControlLButtonDown(UINT, const CPoint&) {
  SendMessageW(CN_PRESSED, 0, 0);
  return 1;
}

// A click is reported only when the release lands inside the area; releasing outside ends the
// press silently.
int DemoArea::OnControlLButtonUp(UINT, const CPoint& point) {
  if (m_rect.PtInRect(point)) SendMessageW(CN_CLICKED, 0, 0);
  return 1;
}

DemoButton::DemoButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title)
    : MControlFont(parent, id, rect, title, 1, 1, 1) {}

// The cache is repainted only while m_bUpdate is clear, using frame 2 of the button picture while
// pressed and frame 0 otherwise; the cache is copied out either way.
void DemoButton::DrawControl(Surface& dc, const CRect&) {
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    CRect box(0, 0, m_rect.Width(), m_rect.Height());
    DrawImageFrame(m_cache, box, m_pressed ? 2 : 0, 8);
    MRender::DrawTextW(m_cache, box, m_title, 0xFFFFFFFF, GetGDIFont(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

int DemoButton::OnControlLButtonDown(UINT, const CPoint&) {
  m_pressed = true;
  UpdateControl(1, 0);
  SendMessageW(CN_PRESSED, 0, 0);
  return 1;
}

// The pressed flag is cleared and a redraw requested before the inside test, so the button looks
// released even when the pointer left it.
int DemoButton::OnControlLButtonUp(UINT, const CPoint& point) {
  m_pressed = false;
  UpdateControl(1, 0);
  if (m_rect.PtInRect(point)) SendMessageW(CN_CLICKED, 0, 0);
  return 1;
}

// A missing background only warns on stderr; the section's controls are built regardless.
void DemoDialog::InitUI(const CRect&) {
  SetBackMode(BACK_MODE_FRAME, 8);
  if (!LoadBKImage(L"demo\\background.png"))
    std::fprintf(stderr, "vexui-demo: skins/theme1/demo/background.png is missing\n");
  m_section.build(*this);
}

LRESULT DemoDialog::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  std::printf("notify id=%u code=%u wParam=%lu lParam=%ld\n", id, code,
              static_cast<unsigned long>(wParam), static_cast<long>(lParam));
  std::fflush(stdout);
  // After the line: a section may open a modal menu here.
  if (m_section.notify) m_section.notify(*this, id, code, wParam, lParam);
  return 0;
}

LRESULT DemoDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages in the posted range are printed and consumed here, never reaching MDialog.
  if (msg >= kFirstPostedMessage && msg <= kLastPostedMessage) {
    std::printf("posted msg=%u wParam=%lu lParam=%ld\n", msg, static_cast<unsigned long>(wParam),
                static_cast<long>(lParam));
    std::fflush(stdout);
    return 0;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

int DemoDialog::OnClose() {
  PrintLine("close");
  return 1;
}

int DemoDialog::PreTranslateMessage(MSG* msg) {
  // Escape cancels the dialog, and returning 1 keeps the key from going further.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    DoCancel();
    return 1;
  }
  return MDialog::PreTranslateMessage(msg);
}

MControl* DemoDialog::Adopt(MControl* control) {
  // The manager is set before the control joins the manager's list, so it is fully wired when
  // first listed.
  control->SetManager(&GetPaintManager());
  GetPaintManager().GetControls().push_back(control);
  return control;
}

DemoButton* DemoDialog::AddButton(UINT id, const CRect& rect, const wchar_t* title) {
  auto* button = new DemoButton(this, id, rect, title);
  Adopt(button);
  button->SetImage(L"demo\\button.png", 4);
  return button;
}

}  // namespace VexUI::Demo
