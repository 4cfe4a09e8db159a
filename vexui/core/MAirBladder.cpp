// MAirBladder: the bubble's message, layout and texts.
#include "vexui/core/MAirBladder.h"

#include <algorithm>

namespace VexUI {

namespace {
// The text colour. Primary text on the tip's dark translucent panel: a near-black text
// would not be readable on it.
constexpr uint32_t kTextArgb = 0xFEFFFFFF;
}  // namespace

MAirBladder::MAirBladder() = default;
MAirBladder::~MAirBladder() = default;

int MAirBladder::SetAirBladderMsg(const std::wstring& text, const CPoint& point,
                                  AIRBLADDER_TYPE type, AIRBLADDER_MODE mode) {
  if (text == m_text && point == m_point && type == m_type && mode == m_mode) return 1;
  m_centred = false;
  m_text = text;
  m_point = point;
  m_type = type;
  m_mode = mode;
  AutoFit();
  if (type != AIRBLADDER_TYPE_STAY) SetTimer(kHideTimer, kHideTimerMs);
  return 1;
}

void MAirBladder::AutoFit() {
  if (m_text.empty()) return;
  // The whole text measured without wrapping: w its width, h its height.
  SIZE size = MRender::GetTextBounds(Font(kFontSize), 0, m_text);
  const int w = size.cx, h = size.cy;
  m_lineCount = 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), L'\n'));
  if (m_lineCount == 1 || m_mode == AIRBLADDER_MODE_ABOVE) m_centred = true;
  const int e = m_lineCount * h, x = m_point.x, y = m_point.y;
  CRect r;
  switch (m_mode) {
    case AIRBLADDER_MODE_RIGHT:
      r = CRect(x, y - (e / 2 + 10), x + w + 40, 0);
      r.bottom = r.top + e + 20;
      break;
    case AIRBLADDER_MODE_LEFT:
      r = CRect(x - w - 40, y - 27, x, y + e - 7);
      break;
    case AIRBLADDER_MODE_BELOW:
      r = CRect(x - 25, y, x + w + 15, y + e + 30);
      break;
    case AIRBLADDER_MODE_ABOVE:
      r = CRect(x - (w + 30) / 2, y - e - 20, 0, y);
      r.right = r.left + w + 30;
      break;
    default:
      // Any other mode keeps the bubble where it is.
      GetWindowRect(r);
      break;
  }
  MoveWindow(r, 1);
  OnPaint();
}

void MAirBladder::DrawTexts(Surface& dc) {
  if (m_text.empty()) return;
  const TextFont font = Font(kFontSize);
  const int h = MRender::GetTextBounds(font, 0, m_text).cy;
  const int n = m_lineCount;
  const double top = (dc.Height() - n * h) * 0.5 + n - 1;
  const int y = static_cast<int>(top + 0.5);
  MRender::DrawTextW(dc, CRect(8, y, dc.Width() - 8, y + n * h + 2), m_text, kTextArgb, font,
                     TextFormat());
}

void MAirBladder::OnTimer(uintptr_t id) {
  if (id != kHideTimer) return;
  KillTimer(kHideTimer);
  if (IsWindowVisible()) ShowWindow(SW_HIDE);
}

}  // namespace VexUI
