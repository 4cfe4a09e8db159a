// DownloadButton: the progress picture over the push button.
#include "vexui/device/DownloadButton.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"

namespace VexUI {

namespace {

// Factory callback for "DownloadButton". The title and `a`, the visible flag, are passed on, and
// the last factory argument is ignored.
MControl* MakeDownloadButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int) {
  return new DownloadButton(parent, id, rect, text, a);
}

const bool g_registered = ControlFactory::Register(L"DownloadButton", MakeDownloadButton);

}  // namespace

DownloadButton::DownloadButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible)
    : MButton(parent, id, rect, title, visible, 1) {
  (void)g_registered;
  m_frameSize = 8;
}

void DownloadButton::SetDownloadProcess(int percent) {
  // exchange stores the new value and returns the old one in one atomic step. An unchanged percent
  // requests no redraw.
  if (m_progress.exchange(percent) == percent) return;
  UpdateControl(1, 0);
}

void DownloadButton::DrawControl(Surface& dc, const CRect& clip) {
  const int progress = m_progress;
  // Zero or a negative progress draws the plain button.
  if (progress <= 0) {
    MButton::DrawControl(dc, clip);
    return;
  }
  const int w = m_rect.Width(), h = m_rect.Height();
  if (w <= 0 || h <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, w, h);
    CopyBackgroundToCache(dc);
    const CRect whole(0, 0, w, h);
    // The done share is the whole button in frame 1, cut at the progress.
    Surface done(w, h);
    done.CopyFrom(m_cache, 0, 0, 0, 0, w, h);
    DrawImageFrame(done, whole, 1, m_frameSize);
    DrawImageFrame(m_cache, whole, 0, m_frameSize);
    // The clamp keeps the done share inside the button. Example: w=200 at 37% gives 74 pixels. The
    // label shows the unclamped value.
    const int share = w * std::min(progress, 100) / 100;
    // Copies the left `share` columns of frame 1 over frame 0, so a progress of 1% on a 50-pixel
    // button draws no frame 1 at all.
    if (share > 0) m_cache.CopyFrom(done, 0, 0, 0, 0, share, h);
    MRender::DrawTextW(m_cache, whole, std::to_wstring(progress) + L"%", m_textColor, GetGDIFont(),
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
