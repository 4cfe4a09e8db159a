// CPhotoFrame: the four-slot picture and the pointer states.
#include "vexui/controls/CPhotoFrame.h"

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"

namespace VexUI {

namespace {

// The text argument is ignored.
MControl* MakePhotoFrame(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new CPhotoFrame(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"CPhotoFrame", MakePhotoFrame);

constexpr int kOverlayCorner = 12;

}  // namespace

CPhotoFrame::CPhotoFrame(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {
  (void)g_registered;
}

// The photo is not redrawn until the next rebuild.
bool CPhotoFrame::SetPhotoFrame(const std::wstring& name, int count) { return m_photo.Load(name, count); }

bool CPhotoFrame::SetPhotoFrame(UINT resourceId, const std::wstring& type, int count) {
  return m_photo.Load(resourceId, type, count);
}

bool CPhotoFrame::SetImage(const std::wstring& name, int count) {
  m_imagePath = name;
  const bool loaded = m_overlay.Load(name, count);
  // The overlay's frame geometry is copied into the base fields whether or not the load succeeded.
  m_frameCount = m_overlay.frameCount;
  m_frameWidth = m_overlay.frameWidth;
  m_frameHeight = m_overlay.frameHeight;
  return loaded;
}

bool CPhotoFrame::SetImage(UINT resourceId, const std::wstring& type, int count) {
  const bool loaded = m_overlay.Load(resourceId, type, count);
  m_frameCount = m_overlay.frameCount;
  m_frameWidth = m_overlay.frameWidth;
  m_frameHeight = m_overlay.frameHeight;
  return loaded;
}

int CPhotoFrame::SetShowMode(int mode, int value) {
  // A mode the placement rejects returns 0 with no rebuild.
  if (!m_place.SetShowMode(mode, value)) return 0;
  UpdateControl(1, 0);
  return 1;
}

int CPhotoFrame::SetShowModeMID(int left, int top, int right, int bottom) {
  m_place.SetShowModeMID(left, top, right, bottom);
  UpdateControl(1, 0);
  return 1;
}

int CPhotoFrame::SetState(int state) {
  // The same state again returns 0, and no repaint is requested.
  if (state == m_state) return 0;
  m_state = state;
  // Every state's picture is in the cache already: a repaint shows the other slot.
  UpdateControl(0, 0);
  return 1;
}

int CPhotoFrame::OnControlMouseMove(UINT, const CPoint& point) {
  // While pressed, moves change nothing; only the release leaves state 2.
  if (!m_bEnabled || m_state == 2) return 0;
  return SetState(m_rect.PtInRect(point) ? 1 : 0);
}

int CPhotoFrame::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  // CN_PRESSED is sent even when the frame was already pressed.
  const int changed = SetState(2);
  SendMessageW(CN_PRESSED, 0, 0);
  return changed;
}

int CPhotoFrame::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A release outside returns to normal and reports no click.
  if (!m_rect.PtInRect(point)) return SetState(0);
  const bool wasPressed = m_state == 2;
  const int changed = SetState(1);
  // A click needs the pressed state beforehand. Pressing outside and releasing inside shows hover
  // but sends no click.
  if (wasPressed) SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

void CPhotoFrame::DrawControl(Surface& dc, const CRect&) {
  const int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bUpdate) {
    // The cache is four widths wide: a 50-pixel control caches 200 pixels.
    UpdateMemDC(dc, width * kSlots, height);
    CopyBackgroundToCache(dc);
    m_place.Draw(m_cache, CRect(0, 0, width, height), m_photo, m_hAlign, m_vAlign);
    // Every slot starts as the bare photo, also without an overlay: a state change must
    // never show an empty slot.
    for (int slot = 1; slot < kSlots; ++slot) m_cache.CopyFrom(m_cache, 0, 0, slot * width, 0, width, height);
    if (m_overlay.image) {
      // Slot 3 keeps the bare photo.
      for (int slot = 0; slot < 3; ++slot)
        MRender::DrawImageFrame(m_cache, *m_overlay.image, CRect(slot * width, 0, (slot + 1) * width, height),
                                m_overlay.frameWidth, 0, m_overlay.frameWidth, m_overlay.frameHeight,
                                kOverlayCorner);
    }
  }
  // The source x is the state's slot: hover in a 50-pixel control is copied from x = 50.
  dc.CopyFrom(m_cache, m_state * width, 0, m_rect.left, m_rect.top, width, height);
}

}  // namespace VexUI
