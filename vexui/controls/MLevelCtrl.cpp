// MLevelCtrl: the segments, their picture and the release that picks one.
#include "vexui/controls/MLevelCtrl.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"

namespace VexUI {

namespace {

// Registered factory for "MLevelCtrl": the title argument is ignored, and the last two arguments
// become visible and enabled.
MControl* MakeLevel(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MLevelCtrl(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MLevelCtrl", MakeLevel);

constexpr int kGap = 5;
constexpr uint32_t kSegmentArgb = 0xFEA0A0A0;
constexpr uint32_t kLitArgb = 0xFEFFE100;

}  // namespace

MLevelCtrl::MLevelCtrl(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
}

void MLevelCtrl::SetLevelValue(int value) {
  // The upper bound is raised to the minimum when the range is inverted, so min 0, max 10 and
  // value 12 give 10; an unchanged value neither redraws nor reports.
  value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
  if (value == m_level) return;
  m_level = value;
  UpdateControl(1, 0);
}

// Neither the current level is re-clamped nor the control redrawn.
void MLevelCtrl::SetRangeValue(int minimum, int maximum) {
  m_minimum = minimum;
  m_maximum = maximum;
}

CRect MLevelCtrl::GetSegmentRect(int k) const {
  const int n = GetSegmentCount();
  // Each segment is followed by a 5-pixel gap: width 100 with 5 segments gives (100 - 25) / 5 =
  // 15, so segment 2 spans 40 to 55. The rectangle is local to the control, starting at its top.
  const int s = n > 0 ? (m_rect.Width() - kGap * n) / n : 0;
  return CRect(k * (s + kGap), 0, k * (s + kGap) + s, m_segmentHeight);
}

int MLevelCtrl::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  if (!m_rect.PtInRect(point) || GetSegmentCount() == 0) return 1;
  for (int k = 0; k < GetSegmentCount(); ++k) {
    CRect segment = GetSegmentRect(k);
    segment.Offset(m_rect.left, m_rect.top);
    if (!segment.PtInRect(point)) continue;
    // Segment k stands for level minimum + k; CN_CLICKED carries that value in wParam and is sent
    // only when the level changes.
    const int value = m_minimum + k;
    if (value != m_level) {
      m_level = value;
      SendMessageW(CN_CLICKED, static_cast<WPARAM>(value), 0);
      UpdateControl(1, 0);
    }
    break;
  }
  // A release in a gap or below the segments keeps the level.
  return 1;
}

void MLevelCtrl::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  // The cache is repainted only while m_bUpdate is 0; otherwise the earlier picture is copied as
  // it is.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    for (int k = 0; k < GetSegmentCount(); ++k) {
      const CRect segment = GetSegmentRect(k);
      MRender::DrawColor(m_cache, segment, kSegmentArgb);
      if (m_minimum + k <= m_level)
        MRender::DrawColor(m_cache, CRect(segment.left + 1, segment.top + 1, segment.right - 1, segment.bottom - 1),
                           kLitArgb);
    }
    // The text sits below the segments; a maximum of exactly 100 appends a percent sign.
    if (m_bShowText && GetSegmentCount() > 0)
      MRender::DrawTextW(m_cache, CRect(0, m_segmentHeight, width, height),
                         m_title + std::to_wstring(m_level) + (m_maximum == 100 ? L"%" : L""), m_textColor,
                         GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
