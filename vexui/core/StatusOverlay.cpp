// The status overlay of a dialog.
#include "vexui/core/StatusOverlay.h"

#include <algorithm>

#include "vexui/core/PaintManager.h"
#include "vexui/port/Window.h"

namespace VexUI {

// Window timers of the manager's window; their WM_TIMER reaches OnTimer.
void StatusOverlay::Start(UINT id, UINT periodMs) { Port::SetTimer(m_manager.GetPaintWnd(), id, periodMs, nullptr); }
void StatusOverlay::Stop(UINT id) { Port::KillTimer(m_manager.GetPaintWnd(), id); }
void StatusOverlay::Invalidate() { m_manager.InvalidateRect(m_rect, 0); }

// The rectangle and level are kept; only the timers, opacity, progress and text are cleared.
void StatusOverlay::Reset() {
  for (UINT id : {kHoldTimer, kFadeTimer, kProgressTimer}) Stop(id);
  m_alpha = m_progress = m_target = 0;
  m_text.clear();
}

// Progress 0 makes Draw use the wrapped message layout; after the 3000 ms hold the box fades.
void StatusOverlay::SetMessage(const std::wstring& text, const CRect& rect, int level) {
  Stop(kHoldTimer);
  Stop(kFadeTimer);
  m_alpha = 255;
  m_text = text;
  m_rect = rect;
  m_level = level;  // kept, not drawn
  m_progress = 0;
  Invalidate();
  Start(kHoldTimer, 3000);
}

// A repeated percent only continues the animation; a new one restores full opacity, and one under
// 5 stops a fade in progress.
void StatusOverlay::SetProgress(int percent, const std::wstring& text, const CRect& rect) {
  if (percent != m_target) {
    if (percent < 5) Stop(kFadeTimer);
    m_alpha = 255;
    m_text = text;
    m_target = percent;
    if (rect.IsRectEmpty()) {
      CRect client = m_manager.GetClientRect();
      // An empty rectangle gives a strip along the bottom: client bottom 400 gives top 340 and
      // bottom 398.
      m_rect = CRect(0, client.bottom - 60, client.right, client.bottom - 2);
    } else {
      m_rect = rect;
    }
  }
  // Small gaps jump straight to the target: 40 toward 45 shows 45 at once; larger ones step by the
  // progress timer.
  if (m_target - m_progress < 6) {
    m_progress = m_target;
    Invalidate();
    if (m_progress > 99) Start(kFadeTimer, 50);
  } else {
    Start(kProgressTimer, 10);
  }
}

bool StatusOverlay::OnTimer(UINT id) {
  switch (id) {
    case kHoldTimer:
      Stop(kHoldTimer);
      Start(kFadeTimer, 50);
      return true;
    case kFadeTimer:
      // Alpha drops by 10 every 50 ms: 255 reaches 15 after 24 ticks, then it becomes 0 and
      // progress resets.
      m_alpha -= 10;
      if (m_alpha < 20) {
        m_alpha = 0;
        m_progress = 0;
        Stop(kFadeTimer);
      }
      Invalidate();
      return true;
    case kProgressTimer:
      // Steps of 2 pass an odd target: stop at or past it, on it.
      m_progress = std::min(m_progress + 2, std::max(m_target, m_progress));
      if (m_progress >= m_target) {
        m_progress = std::max(m_progress, m_target);
        Stop(kProgressTimer);
      }
      Invalidate();
      if (m_progress >= 100) Start(kFadeTimer, 50);
      return true;
    default:
      return false;
  }
}

void StatusOverlay::Draw(Surface& dc, const std::wstring& family) {
  // At 10 or less the box is hidden; a finished fade leaves 0.
  if (m_alpha <= 10 || m_text.empty()) return;
  const uint32_t a = static_cast<uint32_t>(m_alpha) << 24;
  CRect inner = m_rect;
  inner.Deflate(2);
  MRender::DrawColor(dc, m_rect, a | 0xE6E6E6);
  MRender::DrawColor(dc, inner, a | 0xFEFEFE);
  TextFont font{family, 12, 0};
  const uint32_t textColor = a | 0x050505;
  // With no progress, the text wraps in a 190 by 50 box at the left.
  if (m_progress <= 0) {
    CRect box(m_rect.left + 5, m_rect.top + 5, m_rect.left + 195, m_rect.top + 55);
    MRender::DrawTextW(dc, box, m_text, textColor, font, DT_LEFT | DT_VCENTER | DT_WORDBREAK);
    return;
  }
  CRect textBox(m_rect.left + 5, m_rect.top + 5, m_rect.right - 5, m_rect.top + 35);
  MRender::DrawTextW(dc, textBox, m_text, textColor, font, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int lineY = m_rect.bottom - 15;
  MRender::DrawColor(dc, CRect(m_rect.left + 10, lineY, m_rect.right - 20, lineY + 1), 0xC8C8C8C8);
  // Progress 50 on a 420-wide rectangle gives a bar 200 wide.
  int barWidth = m_progress * (m_rect.Width() - 20) / 100;
  MRender::DrawColor(dc, CRect(m_rect.left + 10, m_rect.bottom - 16, m_rect.left + 10 + barWidth,
                               m_rect.bottom - 13),
                     0xFEFFE100);
}

}  // namespace VexUI
