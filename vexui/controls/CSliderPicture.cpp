// CSliderPicture: the slide, its ticks and the partial copy onto the window.
#include "vexui/controls/CSliderPicture.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/MRender.h"

namespace VexUI {

namespace {

// The title argument is dropped because the picture draws no text; the two ints are the visible
// and enabled flags.
MControl* MakeSliderPicture(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new CSliderPicture(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"CSliderPicture", MakeSliderPicture);

constexpr COLORREF kFill = 0xF2F2F2;

}  // namespace

CSliderPicture::CSliderPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_bRunTimer = 1;
}

// Only this overload records the path. Neither overload asks for a redraw, so a new picture shows
// once the cache is next rebuilt.
bool CSliderPicture::SetImage(const std::wstring& name, int count) {
  m_imagePath = name;
  return m_picture.Load(name, count);
}

bool CSliderPicture::SetImage(UINT resourceId, const std::wstring& type, int count) {
  return m_picture.Load(resourceId, type, count);
}

int CSliderPicture::SetShowMode(int mode, int value) {
  // Modes above SHOW_MODE_FRAME_MID are refused here, and the placement may refuse others. A
  // refusal returns 0 and redraws nothing.
  if (mode > SHOW_MODE_FRAME_MID || !m_place.SetShowMode(mode, value)) return 0;
  UpdateControl(1, 0);
  return 1;
}

int CSliderPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  m_place.SetShowModeMID(left, top, right, bottom);
  UpdateControl(1, 0);
  return 1;
}

// Every enabled call, whether it starts or stops, resets the positions for `mode`. Any mode other
// than top or right is set up as the left slide, from 0 towards the width.
int CSliderPicture::SetRun(int run, int mode) {
  if (!m_bEnabled) return m_bRun.load();
  m_mode = mode;
  switch (mode) {
    case SLIDER_MODE_TOP: m_reveal = m_rect.top; m_end = m_rect.bottom; break;
    case SLIDER_MODE_RIGHT: m_reveal = m_rect.right; m_end = m_rect.left; break;
    default: m_reveal = 0; m_end = m_rect.Width(); break;
  }
  m_ticks = 0;
  // The positions are in place before a tick can see the running flag.
  if (m_bRun.exchange(run) != run) UpdateControl(1, 0);
  // A repaint is asked for only when the flag changed, so a second SetRun(1) while running
  // restarts the positions without one.
  return run;
}

int CSliderPicture::OnControlTimer() {
  if (!m_bRun.load() || !m_bVisible) return 0;
  if (++m_ticks < m_ticksPerStep) return 0;
  m_ticks = 0;
  const int mode = m_mode.load();
  // The step is a hundredth of the side being revealed, truncated. A 250-pixel-wide left slide
  // moves 2 pixels a tick and reaches 250 on the 125th step.
  const int step = mode == SLIDER_MODE_TOP ? m_rect.Height() / 100 : m_rect.Width() / 100;
  const int reveal = m_reveal.load() + (mode == SLIDER_MODE_RIGHT ? -step : step);
  m_reveal = reveal;
  // The right slide counts down and the others count up. The flag clears on the step that reaches
  // or passes the end, and that step is still drawn.
  if (mode == SLIDER_MODE_RIGHT ? reveal <= m_end.load() : reveal >= m_end.load()) m_bRun = 0;
  InvalidateRect(&m_rect, 0);
  return 1;
}

void CSliderPicture::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  // The cache holds the whole placed picture over the background and is rebuilt only when the
  // control is marked for update. Each paint copies just the revealed part from it.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    m_place.Draw(m_cache, CRect(0, 0, width, height), m_picture, m_hAlign, m_vAlign);
  }
  const CRect& r = m_rect;
  switch (m_mode.load()) {
    case SLIDER_MODE_LEFT: {
      // The picture's right part enters first, at the left edge.
      const int shown = std::clamp(m_reveal.load(), 0, width);
      dc.CopyFrom(m_cache, width - shown, 0, r.left, r.top, shown, height);
      MRender::FillSolidRect(dc, CRect(r.left + shown, r.top, r.right, r.bottom), kFill);
      break;
    }
    case SLIDER_MODE_TOP: {
      const int edge = std::clamp(m_reveal.load(), r.top, r.bottom);
      const int shown = edge - r.top;
      dc.CopyFrom(m_cache, 0, height - shown, r.left, r.top, width, shown);
      MRender::FillSolidRect(dc, CRect(r.left, edge, r.right, r.bottom), kFill);
      break;
    }
    case SLIDER_MODE_RIGHT: {
      const int edge = std::clamp(m_reveal.load(), r.left, r.right);
      // The picture's left columns enter at the right edge. With edge 260 in a control from 200 to
      // 300, cache columns 0 to 40 go to x 260 to 300, and 200 to 260 get the fill.
      dc.CopyFrom(m_cache, 0, 0, edge, r.top, r.right - edge, height);
      MRender::FillSolidRect(dc, CRect(r.left, r.top, edge, r.bottom), kFill);
      break;
    }
    default:
      break;
  }
  if (!m_bRun.load() && m_bVisible) {
    // A slide that ended (or never started) leaves nothing on the window.
    SetControlVisible(0);
    UpdateControl(1, 1);
  }
}

}  // namespace VexUI
