// MProgress: values, the running mode and the bar's picture.
#include "vexui/controls/MProgress.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

// Factory for the "MProgress" name: the text argument is ignored, and the flags become visible and
// enabled.
MControl* MakeProgress(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MProgress(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MProgress", MakeProgress);

}  // namespace

MProgress::MProgress(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_textColor = 0xFF808080;
  m_hAlign = 1;
  m_vAlign = 4;
  // The two-frame strip: frame 0 is the empty bar and frame 1 the filled one, as drawn below.
  m_frameCount = 2;
}

// A failed load (null) leaves the slot and the picture unchanged, with no redraw.
bool MProgress::SetPicture(ImgResInfo*& slot, ImgResInfo* loaded) {
  if (!loaded) return false;
  slot = loaded;
  UpdateControl(1, 0);
  return true;
}

bool MProgress::SetBackGroundImage(const std::wstring& name) {
  return m_pManager && SetPicture(m_pBack, m_pManager->AddImgResInfo(name, 1));
}

bool MProgress::SetForeGroundImage(const std::wstring& name) {
  return m_pManager && SetPicture(m_pFore, m_pManager->AddImgResInfo(name, 1));
}

bool MProgress::SetBackGroundImage(UINT resourceId) {
  return m_pManager && SetPicture(m_pBack, m_pManager->AddImgResInfo(resourceId, L"PNG", 1, 1));
}

bool MProgress::SetForeGroundImage(UINT resourceId) {
  return m_pManager && SetPicture(m_pFore, m_pManager->AddImgResInfo(resourceId, L"PNG", 1, 1));
}

int MProgress::SetProgress(int value) {
  if (!m_bEnabled) return m_position.load();
  // Example with maximum 100: 150 becomes 100, while -5 is ignored and the current position is
  // returned.
  value = std::min(value, m_maximum);
  if (value < 0 || value == m_position.load()) return m_position.load();
  m_position = value;
  UpdateControl(1, 0);
  return value;
}

int MProgress::SetRun(int run, int value) {
  if (!m_bEnabled) return m_bRun.load();
  // exchange gives the old flag, so a redraw is asked only when the flag really changed.
  const bool flagChanged = m_bRun.exchange(run) != run;
  bool moved = false;
  // Unlike SetProgress, a value outside [0, maximum] is ignored rather than clamped.
  if (value >= 0 && value <= m_maximum) moved = m_position.exchange(value) != value;
  if (flagChanged || moved) UpdateControl(1, 0);
  return run;
}

int MProgress::OnControlTimer() {
  // Hidden or stopped bars neither count ticks nor move.
  if (!m_bRun.load() || !m_bVisible) return 0;
  // With three ticks per step, ticks 1 and 2 return 0 and tick 3 resets the count and moves the
  // bar.
  if (++m_ticks < m_ticksPerStep) return 0;
  m_ticks = 0;
  const int next = m_position.load() + 1;
  // The bar wraps before reaching the maximum: with maximum 100, position 99 goes to 0, never 100.
  m_position = next >= m_maximum ? 0 : next;
  UpdateControl(1, 0);
  return 1;
}

std::wstring MProgress::GetShownText() const {
  // Example: an empty title, position 42 and maximum 100 give "42%".
  return m_title + std::to_wstring(m_position.load()) + (m_maximum == 100 ? L"%" : L"");
}

void MProgress::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    const int p = m_position.load();
    // Without a maximum there is no fraction to draw (and nothing to divide by).
    if (m_maximum > 0) {
      // Example: width 200, position 30 and maximum 100 fill 60 pixels.
      const int filled = width * p / m_maximum;
      const int margin = m_sideMargin;
      if (m_pFore && m_pFore->image) {
        if (m_pBack && m_pBack->image)
          MRender::DrawImageFrameMID(m_cache, *m_pBack->image, CRect(0, 0, width, height), 0, 0,
                                     m_pBack->image->Width(), m_pBack->image->Height(), margin, 0, margin, 0);
        const Surface& fore = *m_pFore->image;
        // A fill narrower than the 12-pixel side margin cannot hold both margins, so the first
        // `filled` source columns are drawn unscaled across and stretched only in height.
        if (p > 0 && filled < margin)
          MRender::DrawImage(m_cache, fore, CRect(0, 0, filled, height), 0, 0, filled, fore.Height());
        else if (p > 0)
          MRender::DrawImageFrameMID(m_cache, fore, CRect(0, 0, filled, height), 0, 0, fore.Width(),
                                     fore.Height(), margin, 0, margin, 0);
      } else if (m_pImage && m_pImage->image) {
        // Both frames are m_barHeight tall from the top; frame 1 is cut to the filled width.
        DrawImageFrame(m_cache, CRect(0, 0, width, m_barHeight), 0, 2);
        if (p > 0) DrawImageFrame(m_cache, CRect(0, 0, filled, m_barHeight), 1, 2);
      } else {
        // Without pictures, a 1-pixel line one row above the bottom is drawn, then a 3-pixel-high
        // fill over it.
        MRender::DrawColor(m_cache, CRect(1, height - 2, width, height - 1), m_lineColor);
        if (p > 0) MRender::DrawColor(m_cache, CRect(0, height - 3, filled, height), m_fillColor);
      }
      if (m_bShowText)
        MRender::DrawTextW(m_cache, CRect((width - 60) / 2, 0, (width - 60) / 2 + 60, 20), GetShownText(),
                           m_textColor, GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
