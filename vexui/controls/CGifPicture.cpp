// CGifPicture: the shared animated picture, its ticks and hover.
#include "vexui/controls/CGifPicture.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

// The text argument is ignored; a and b are passed on as the visible and enabled flags.
MControl* MakeGif(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new CGifPicture(parent, id, rect, a, b);
}

// Registers the factory under the class name during static initialisation.
const bool g_registered = ControlFactory::Register(L"CGifPicture", MakeGif);

constexpr int kTicksPerFrame = 5;

}  // namespace

CGifPicture::CGifPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  m_bRunTimer = 1;
}

// The entry is registered with four frames. OnSetImage then replaces the frame count with the
// number of decoded frames after the rebuild request.
int CGifPicture::SetImage(const std::wstring& name, int) {
  if (!m_pManager || !m_pManager->AddImgResInfo(name, 4)) return 0;
  MControlFont::SetImage(name, 4);
  m_frameCount = 4;
  UpdateControl(1, 0);
  OnSetImage();
  return 0;
}

// With no manager the count is 0, so IsAnimate gives 0 and SetRunState refuses to run.
void CGifPicture::OnSetImage() { m_frames = m_pManager ? m_pManager->LoadImgResFrames(m_pImage) : 0; }

int CGifPicture::SetRunState(int run, int frame) {
  if (m_frames.load() < 2) return 0;
  m_shown = frame;
  m_bRun = run != 0 ? 1 : 0;
  // The shown frame may have changed, so the picture is rebuilt and not only repainted.
  UpdateControl(1, 0);
  return 1;
}

void CGifPicture::SelectActiveFrame(int index) {
  // Out-of-range indexes and single-frame pictures leave the shared entry's selection as it is.
  if (IsAnimate() && m_pImage && index >= 0 && index < m_frames.load()) m_pImage->activeFrame = index;
}

void CGifPicture::ActiveNextFrame() {
  const int frames = m_frames.load();
  if (frames <= 0) return;
  // Wraps around: with 3 frames, frame 2 is followed by frame 0.
  m_current = (m_current + 1) % frames;
  SelectActiveFrame(m_current);
}

int CGifPicture::OnControlTimer() {
  // Runs on the timer thread. While stopped or hidden, ticks are not counted, so a restart waits a
  // full five ticks.
  if (!m_bRun.load() || !m_bVisible) return 0;
  if (++m_ticks < kTicksPerFrame) return 0;
  m_ticks = 0;
  const int frames = m_frames.load(), shown = m_shown.load();
  // A shown index equal to the count still wraps. With 4 frames, shown 3 gives 0, and so does
  // shown 4.
  if (frames > 0 && shown <= frames) {
    m_shown = shown + 1 >= frames ? 0 : shown + 1;
    // A rebuild is requested because the new frame is selected in the shared entry only while
    // drawing.
    UpdateControl(1, 0);
  }
  return 0;
}

int CGifPicture::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled || m_bPressedInside || !m_bHoverAnimate) return 0;
  // Only crossing the edge starts or stops the animation: moves inside let it play on.
  const int run = m_rect.PtInRect(point) ? 1 : 0;
  if (m_bRun.load() == run) return 0;
  m_bRun = run;
  // Both entering and leaving reset to the first frame.
  m_shown = 0;
  if (IsAnimate()) UpdateControl(1, 0);
  return 0;
}

void CGifPicture::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  // A nonzero m_bUpdate means the cache is current, so only the final copy runs.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    if (m_pImage && m_pImage->image) {
      const int frames = m_frames.load(), shown = m_shown.load();
      if (frames > 1 && shown < frames) m_pImage->activeFrame = shown;
      // The entry's selected frame, whoever selected it last.
      const int active = m_pImage->activeFrame.load();
      const Surface* picture = m_pImage->image.get();
      // An active index outside the decoded frames falls back to the whole image.
      if (active >= 0 && active < static_cast<int>(m_pImage->frames.size())) picture = m_pImage->frames[active].get();
      // With no frames (no manager, or decoding failed), only the background is cached.
      if (frames > 0)
        MRender::DrawImage(m_cache, *picture, CRect(0, 0, width, height), 0, 0, picture->Width(), picture->Height());
    }
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
