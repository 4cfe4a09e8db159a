// MPicture: loading and the placed picture.
#include "vexui/controls/MPicture.h"

#include "vexui/core/ControlFactory.h"

namespace VexUI {

namespace {

// Factory for the "MPicture" name: the text argument is ignored, and the two flags become visible
// and enabled.
MControl* MakePicture(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MPicture(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"MPicture", MakePicture);

}  // namespace

MPicture::MPicture(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
  // One frame until a SetImage call takes the count from the loaded picture.
  m_frameCount = 1;
}

int MPicture::SetImage(const std::wstring& name, int count) {
  // The name is kept before the load, so it stays recorded even when loading fails.
  m_imagePath = name;
  bool loaded = m_picture.Load(name, count);
  // Taken whether or not the load worked, so the frame count always matches what the picture now
  // holds.
  m_frameCount = m_picture.frameCount;
  UpdateControl(1, 0);
  return loaded ? 1 : 0;
}

int MPicture::SetImage(UINT resourceId, const std::wstring& type, int count) {
  bool loaded = m_picture.Load(resourceId, type, count);
  m_frameCount = m_picture.frameCount;
  if (loaded) UpdateControl(1, 0);
  return loaded ? 1 : 0;
}

int MPicture::SetShowMode(int mode, int value) {
  // The placement reports whether anything changed; an unchanged mode costs no redraw.
  if (!m_place.SetShowMode(mode, value)) return 0;
  UpdateControl(1, 0);
  return 1;
}

int MPicture::SetShowModeMID(int left, int top, int right, int bottom) {
  m_place.SetShowModeMID(left, top, right, bottom);
  UpdateControl(1, 0);
  return 1;
}

void MPicture::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  // An empty rectangle draws nothing, not even the cache copy.
  if (width <= 0 || height <= 0) return;
  // The cache is rebuilt only when m_bUpdate is clear; otherwise the cached picture from the last
  // rebuild is copied unchanged.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    m_place.Draw(m_cache, CRect(0, 0, width, height), m_picture, m_hAlign, m_vAlign);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
