// CirclePalette: marker, pixel sampling, input and picture.
#include "vexui/controls/CirclePalette.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/PaintManager.h"
#include "vexui/port/Input.h"
#include "vexui/port/Window.h"

namespace VexUI {

namespace {

// The wheel is always created enabled.
MControl* MakeCirclePalette(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CirclePalette(parent, id, rect, a, 1);
}

const bool g_registered = ControlFactory::Register(L"CirclePalette", MakeCirclePalette);

constexpr uint32_t kRingOuter = 0xFEFFFFFF;
constexpr uint32_t kRingInner = 0xFE808080;

// Strokes the circle inscribed in the square of side `size` at (x, y). Starting a new path keeps
// an earlier shape from being stroked again.
void StrokeEllipse(cairo_t* cr, double x, double y, double size, uint32_t argb) {
  cairo_new_path(cr);
  cairo_arc(cr, x + size / 2, y + size / 2, size / 2, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        (argb >> 24) / 255.0);
  cairo_stroke(cr);
}

// Un-premultiplies one channel.
uint32_t Straight(uint32_t channel, uint32_t alpha) {
  // Rounds to nearest and caps at 255, and zero alpha gives 0. Channel 64 at alpha 128 gives
  // (16320 + 64) / 128 = 128.
  return alpha ? std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha) : 0;
}

}  // namespace

CirclePalette::CirclePalette(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  (void)g_registered;
}

int CirclePalette::SetImage(const std::wstring& name, int count) {
  // On failure the image and m_imagePath stay as they were. The path is recorded only on success,
  // and only for a named image.
  if (!TakeImage(m_pManager ? m_pManager->AddImgResInfo(name, count) : nullptr)) return 0;
  m_imagePath = name;
  return 1;
}

int CirclePalette::SetImage(UINT resourceId, const std::wstring& type, int count, int fromApp) {
  return TakeImage(m_pManager ? m_pManager->AddImgResInfo(resourceId, type, count, fromApp) : nullptr);
}

int CirclePalette::TakeImage(ImgResInfo* info) {
  // A picture that did not load leaves the previous one.
  if (!info) return 0;
  m_pImage = info;
  m_frameCount = info->frameCount;
  m_frameWidth = info->frameWidth;
  m_frameHeight = info->frameHeight;
  // Stale, but no redraw asked for: the picture shows with the next repaint.
  SetUpdate(0);
  return 1;
}

void CirclePalette::SetControlRect(const CRect& rect) {
  if (rect == m_rect) return;
  MControlFont::SetControlRect(rect);
  // A new rect puts the marker back as a 10-pixel square 100 right and 30 down from the new
  // corner. An unchanged rect keeps the marker where it is.
  m_marker = CRect(rect.left + 100, rect.top + 30, rect.left + 110, rect.top + 40);
  UpdateControl(1, 0);
}

int CirclePalette::GetDistanse(const CPoint& point) const {
  // Distance from the truncated centre, itself truncated: centre (100, 100) and point (103, 104)
  // give 5.
  const double dx = point.x - (m_rect.left + m_rect.Width() / 2);
  const double dy = point.y - (m_rect.top + m_rect.Height() / 2);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

bool CirclePalette::ReadPointerColor(COLORREF& color) const {
  if (!m_pManager) return false;
  HWND hwnd = m_pManager->GetPaintWnd();
  // The colour comes from where the pointer is now, not from the point being handled. It is read
  // off the window's painted surface in client coordinates.
  POINT at = Port::Input::GetPointerPosition();
  if (!hwnd || !Port::ScreenToClient(hwnd, at)) return false;
  const Surface* picture = m_pManager->GetPaintDC();
  // A pointer outside the client area has no pixel of this window: what would be read
  // there is no colour at all.
  if (!picture || !picture->IsValid() || at.x < 0 || at.y < 0 || at.x >= picture->Width() ||
      at.y >= picture->Height())
    return false;
  const uint32_t pixel = picture->GetPixel(at.x, at.y);
  const uint32_t a = pixel >> 24;
  // Pixels are premultiplied ARGB, and the result is a COLORREF with red in the low byte. Pixel
  // 0x80402010 gives r 128, g 64 and b 32, so 0x204080.
  const uint32_t r = Straight((pixel >> 16) & 0xFF, a), g = Straight((pixel >> 8) & 0xFF, a),
                 b = Straight(pixel & 0xFF, a);
  color = r | (g << 8) | (b << 16);
  return true;
}

int CirclePalette::MoveThumbPos(const CPoint& point) {
  // Points beyond kRadius from the centre are ignored entirely, m_lastPoint included.
  if (GetDistanse(point) > kRadius) return 0;
  m_lastPoint = point;
  const CRect marker(point.x - 5, point.y - 5, point.x + 5, point.y + 5);
  if (marker == m_marker) return 0;
  m_marker = marker;
  COLORREF color = 0;
  const bool read = ReadPointerColor(color);
  // A failed read keeps the previous colour and sends no report, but the marker still moves.
  if (read) m_color = color;
  UpdateControl(1, 0);
  if (read) SendMessageW(CN_COLOR_CHANGED, 0, static_cast<LPARAM>(m_color));
  return 0;
}

int CirclePalette::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // State 2 is a drag begun by a press on the marker. Moves within the filter of the last accepted
  // point are dropped; the X limit is inclusive and the Y limit exclusive.
  if (m_state == 2) {
    const bool small = std::abs(point.x - m_lastPoint.x) <= kDragFilterX &&
                       std::abs(point.y - m_lastPoint.y) < kDragFilterY;
    if (!small) MoveThumbPos(point);
    return 1;
  }
  m_state = m_rect.PtInRect(point) && m_marker.PtInRect(point) ? 1 : 0;
  return 0;
}

int CirclePalette::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A press anywhere in the wheel moves the marker there, but only a press on the marker starts a
  // drag.
  if (m_marker.PtInRect(point)) m_state = 2;
  MoveThumbPos(point);
  return 0;
}

int CirclePalette::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  m_state = m_marker.PtInRect(point) ? 1 : 0;
  return 0;
}

void CirclePalette::DrawMarkerRing(Surface& dc, int x, int y) {
  if (!dc.IsValid()) return;
  // The surface is flushed before cairo draws on it and marked dirty after, so both views of its
  // pixels agree.
  dc.Flush();
  cairo_t* cr = cairo_create(dc.GetCairoSurface());
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_set_line_width(cr, 1);
  StrokeEllipse(cr, x, y, 8, kRingOuter);
  StrokeEllipse(cr, x + 1, y + 1, 8, kRingInner);
  cairo_destroy(cr);
  dc.MarkDirty();
}

void CirclePalette::DrawControl(Surface& dc, const CRect&) {
  // The cache is rebuilt only when the control is marked for update: the background, then the
  // picture's first frame stretched over the control, then the ring at the marker's
  // control-relative place. Every paint copies the cache out.
  if (!m_bUpdate) {
    UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
    CopyBackgroundToCache(dc);
    if (m_pImage && m_pImage->image)
      MRender::DrawImage(m_cache, *m_pImage->image, CRect(0, 0, m_rect.Width(), m_rect.Height()), 0, 0,
                         m_frameWidth, m_frameHeight);
    DrawMarkerRing(m_cache, m_marker.left - m_rect.left, m_marker.top - m_rect.top);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
