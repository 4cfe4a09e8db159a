// CTimerButton: the countdown, its report on the window's thread, and the picture.
#include "vexui/controls/CTimerButton.h"

#include <cairo.h>

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

constexpr uint32_t kDisabledTextArgb = 0xFF808080;
constexpr uint32_t kFocusArgb = 0xFE4CFF29;

// Countdown numbers, never reused, so that a report posted for a button that was destroyed
// meanwhile matches no button allocated at the same address later.
std::atomic<uint64_t> g_nextRun{1};

MControl* MakeTimerButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CTimerButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CTimerButton", MakeTimerButton);

int SecondsLeft(uint64_t elapsedMs) {
  return static_cast<int>(CTimerButton::kCountdownMs / 1000) - static_cast<int>(elapsedMs / 1000);
}

}  // namespace

CTimerButton::CTimerButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  m_bRunTimer = 1;
  m_hAlign = 1;
  m_state = enabled ? kPushNormal : kPushDisabled;
}

void CTimerButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? kPushNormal : kPushDisabled;
}

int CTimerButton::SetControlFocus(int focus) {
  MControlFont::SetControlFocus(focus);
  if (!m_bEnabled) return 0;
  if (m_bFocused != focus) {
    m_bFocused = focus;
    UpdateControl(1, 0);
  }
  return 1;
}

int CTimerButton::SetRun(int run) {
  if (!m_bEnabled) return IsRunning();
  const uint64_t now = Port::Clock::NowMs();
  m_startMs = now;
  m_lastRedrawMs = now;
  m_lastShownSeconds = SecondsLeft(0);
  // The start time is published before the countdown number the tick reads first.
  m_run = run ? g_nextRun.fetch_add(1) : 0;
  UpdateControl(1, 0);
  return run;
}

bool CTimerButton::Stop(uint64_t run) {
  return run != 0 && m_run.compare_exchange_strong(run, 0);
}

int CTimerButton::OnControlTimer() {
  uint64_t run = m_run.load();
  if (!run || !m_bVisible) return 0;
  const uint64_t now = Port::Clock::NowMs();
  const uint64_t elapsed = now - m_startMs.load();
  if (elapsed > kCountdownMs) {
    if (!Stop(run)) return 0;  // a click or SetRun(0) came first
    m_endedRun = run;
    UpdateControl(1, 0);
    HWND hwnd = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    if (hwnd) Port::PostMessage(hwnd, WM_VEX_TIMERBUTTON_END, reinterpret_cast<WPARAM>(this),
                                static_cast<LPARAM>(run));
    return 1;
  }
  // A new picture when the seconds shown change, and never more than once per 800 ms.
  const int seconds = SecondsLeft(elapsed);
  if (seconds == m_lastShownSeconds.load() || now - m_lastRedrawMs.load() < kRedrawMs) return 0;
  m_lastShownSeconds = seconds;
  m_lastRedrawMs = now;
  UpdateControl(1, 0);
  return 1;
}

LRESULT CTimerButton::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_VEX_TIMERBUTTON_END || wParam != reinterpret_cast<WPARAM>(this)) return 0;
  uint64_t run = static_cast<uint64_t>(lParam);
  // Taken once: the report is made by the window's thread only.
  if (run == 0 || !m_endedRun.compare_exchange_strong(run, 0)) return 0;
  SendMessageW(CN_CLICKED, 0, 0);
  return 1;
}

int CTimerButton::OnControlMouseMove(UINT, const CPoint& point) {
  return ButtonFrames::PushMove(*this, m_state, point, ButtonFrames::Cursor::Unchanged);
}

int CTimerButton::OnControlLButtonDown(UINT, const CPoint& point) {
  return ButtonFrames::PushPress(*this, m_state, point, ButtonFrames::Cursor::Unchanged);
}

int CTimerButton::OnControlLButtonUp(UINT, const CPoint& point) {
  // A click ends the countdown before it is reported, so the tick cannot report it too.
  if (m_bEnabled && m_state == kPushPressed && m_rect.PtInRect(point) && Stop(m_run.load()))
    UpdateControl(1, 0);
  return ButtonFrames::PushRelease(*this, m_state, point, ButtonFrames::ClickOrder::AfterHover);
}

void CTimerButton::SetFrameSize(int corner) {
  m_frameSize = corner;
  UpdateControl(1, 0);
}

std::wstring CTimerButton::GetShownText() const {
  if (!m_run.load()) return m_title;
  const uint64_t elapsed = Port::Clock::NowMs() - m_startMs.load();
  return m_title + L"(" + std::to_wstring(SecondsLeft(elapsed)) + L"s)";
}

void CTimerButton::DrawControl(Surface& dc, const CRect&) {
  const std::wstring text = GetShownText();
  ButtonFrames::Draw(*this, dc, 4, m_state, [&](Surface& cache, const CRect& slot, int i) {
    DrawImageFrame(cache, slot, i, m_frameSize);
    if (m_bFocused) {
      // The dotted focus rectangle, on pixel centres so that each dot is one pixel.
      cairo_t* cr = cairo_create(cache.GetCairoSurface());
      const double dash = 1.0;
      cairo_set_dash(cr, &dash, 1, 0);
      cairo_set_line_width(cr, 1);
      cairo_set_source_rgba(cr, ((kFocusArgb >> 16) & 0xFF) / 255.0, ((kFocusArgb >> 8) & 0xFF) / 255.0,
                            (kFocusArgb & 0xFF) / 255.0, (kFocusArgb >> 24) / 255.0);
      cairo_rectangle(cr, slot.left + 6 + 0.5, 2 + 0.5, slot.Width() - 12, slot.Height() - 4);
      cairo_stroke(cr);
      cairo_destroy(cr);
      cache.MarkDirty();
    }
    if (text.empty()) return;
    CRect box = slot;
    if (i == kPushPressed) box = CRect(box.left + 1, box.top + 1, box.right + 1, box.bottom + 1);
    MRender::DrawTextW(cache, box, text, i == kPushDisabled ? kDisabledTextArgb : m_textColor, GetGDIFont(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  });
}

}  // namespace VexUI
