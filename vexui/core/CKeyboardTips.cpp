// CKeyboardTips: the three-line tip's message and texts.
#include "vexui/core/CKeyboardTips.h"

namespace VexUI {

namespace {

// One text line of the tip: its top in tip pixels, its font's pixel size and its ARGB colour.
struct Line {
  int top;
  int pixelSize;
  uint32_t argb;
};
// Title, text and value: each in (10, top, W - 20, 20).
constexpr Line kLines[] = {{8, 14, 0xFFC8C8C8}, {35, 14, 0xFFFFFFFF}, {63, 18, 0xFFFFFFFF}};
constexpr int kLineHeight = 20;
constexpr UINT kFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

}  // namespace

CKeyboardTips::CKeyboardTips() = default;
CKeyboardTips::~CKeyboardTips() = default;

int CKeyboardTips::SetAirBladderMsg(const std::wstring& title, const std::wstring& text,
                                    const std::wstring& value, const CPoint& point) {
  // A repeat of the current message returns before the modes are reset, so it neither moves nor
  // repaints the tip.
  if (title == m_title && text == m_text && value == m_value && point == m_point) return 1;
  m_title = title;
  m_text = text;
  m_value = value;
  m_point = point;
  m_mode1 = 5;
  m_mode2 = 4;
  // The texts and point are kept even with an empty title, so a later identical call returns early
  // at the check above.
  if (title.empty()) return 1;
  // Centres the 190-pixel width on the anchor's x. The 100-pixel height puts the tip's bottom edge
  // on the anchor's y.
  MoveWindow(point.x - 95, point.y - 100, kWidth, kHeight, 1);
  OnPaint();
  return 1;
}

void CKeyboardTips::DrawTexts(Surface& dc) {
  const std::wstring* texts[] = {&m_title, &m_text, &m_value};
  for (int i = 0; i < 3; ++i) {
    const Line& line = kLines[i];
    // Each line spans x 10 to width - 10 (170 pixels wide on a 190-pixel tip) and 20 pixels down
    // from its top: 8–28, 35–55 and 63–83.
    MRender::DrawTextW(dc, CRect(10, line.top, dc.Width() - 10, line.top + kLineHeight), *texts[i],
                       line.argb, Font(line.pixelSize), kFormat);
  }
}

}  // namespace VexUI
