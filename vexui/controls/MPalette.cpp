// MPalette: colour model, pixel data, input and picture.
#include "vexui/controls/MPalette.h"

#include <algorithm>
#include <array>

#include "vexui/controls/CirclePalette.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/port/StringConv.h"

namespace VexUI {

namespace {

MControl* MakePalette(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new MPalette(parent, id, rect, a);
}

const bool g_registered = ControlFactory::Register(L"MPalette", MakePalette);

constexpr uint32_t kDisabledVeil = 0x0A808080;
constexpr int kPlaneColumns = 360;
constexpr int kDataRows = 200;
// The plane shows the data rows from lightness 20 on.
constexpr int kFirstPlaneRow = 20;
// Written where nothing was computed, and for every computed black: red 1.
constexpr uint32_t kNearBlack = 0xFF010000;

// Where a channel lies between the two HSL extremes p and q for the hue position t:
// the channel is p + (q - p) x weight. It depends on the hue alone, so a row of constant
// lightness and saturation reuses the weights of its columns.
double HueWeight(double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return 6 * t;
  if (t < 1.0 / 2) return 1;
  if (t < 2.0 / 3) return (2.0 / 3 - t) * 6;
  return 0;
}

struct HueWeights {
  double r, g, b;
};
HueWeights WeightsOf(double h) { return {HueWeight(h + 1.0 / 3), HueWeight(h), HueWeight(h - 1.0 / 3)}; }

// p and q of a saturation and lightness.
void Extremes(double s, double l, double& p, double& q) {
  q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  p = 2 * l - q;
}

uint32_t Byte(double v) { return static_cast<uint32_t>(std::clamp(static_cast<int>(v * 255 + 0.5), 0, 255)); }

// An opaque data pixel; black becomes red 1.
uint32_t DataPixel(uint32_t r, uint32_t g, uint32_t b) {
  const uint32_t rgb = (r << 16) | (g << 8) | b;
  return rgb ? 0xFF000000u | rgb : kNearBlack;
}

uint32_t DataPixel(const HueWeights& w, double p, double q) {
  return DataPixel(Byte(p + (q - p) * w.r), Byte(p + (q - p) * w.g), Byte(p + (q - p) * w.b));
}

}  // namespace

COLORREF MPalette::HslToRgb(double h, double s, double l) {
  double p, q;
  Extremes(s, l, p, q);
  const HueWeights w = WeightsOf(h);
  // Zero saturation makes p = q = l: the grey of the lightness.
  return Byte(p + (q - p) * w.r) | (Byte(p + (q - p) * w.g) << 8) | (Byte(p + (q - p) * w.b) << 16);
}

void MPalette::RgbToHsl(COLORREF color, double& h, double& s, double& l) {
  const double r = (color & 0xFF) / 255.0, g = ((color >> 8) & 0xFF) / 255.0, b = ((color >> 16) & 0xFF) / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  l = (hi + lo) / 2;
  if (hi == lo) {
    h = s = 0;
    return;
  }
  const double d = hi - lo;
  s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
  if (hi == r)
    h = (g - b) / d + (g < b ? 6 : 0);
  else if (hi == g)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  h /= 6;
}

MPalette::MPalette(MObject* parent, UINT id, const CRect& rect, int visible)
    : MControlFont(parent, id, rect, nullptr, visible, 1, 1) {
  (void)g_registered;
  // The buffer exists before the window does, so a palette that is laid out or drawn
  // early has opaque pixels to work with.
  m_data.Resize(kDataWidth, kDataHeight);
  m_data.FillRect(RECT{0, 0, kDataWidth, kDataHeight}, kNearBlack);
  Layout(rect);
  m_lastColor = GetSelectColor();
}

void MPalette::InitControl(PaintManager* manager) {
  MControlFont::InitControl(manager);
  UpdatePaletteData();
  UpdateBarData();
  PlaceMarker(false);
}

void MPalette::Layout(const CRect& rect) {
  m_plane = CRect(rect.left, rect.top, rect.right - m_barWidth - 22, rect.top + m_palletHeight);
  m_bar = CRect(rect.right - m_barWidth - 16, rect.top, rect.right, rect.top + m_palletHeight);
}

void MPalette::SetControlRect(const CRect& rect) {
  MControlFont::SetControlRect(rect);
  Layout(rect);
  UpdatePaletteData();
  UpdateBarData();
  PlaceMarker(false);
  UpdateControl(1, 0);
}

void MPalette::PlaceMarker(bool clampTop) {
  m_marker.x = m_plane.left + m_plane.Width() * m_hue / 360;
  m_marker.y = m_plane.top + (m_lightness - 20) * m_palletHeight / 180;
  if (clampTop) m_marker.y = std::max<int>(m_marker.y, m_plane.top);
}

void MPalette::UpdatePaletteData() {
  std::array<HueWeights, kPlaneColumns> columns;
  for (int x = 0; x < kPlaneColumns; ++x) columns[x] = WeightsOf(x / 360.0);
  m_data.Flush();
  for (int y = 0; y < kDataRows; ++y) {
    double p, q;
    Extremes(1, y / 200.0, p, q);
    uint32_t* row = m_data.Row(y);
    for (int x = 0; x < kPlaneColumns; ++x) row[x] = DataPixel(columns[x], p, q);
  }
  m_data.MarkDirty();
}

void MPalette::UpdateBarData() {
  const HueWeights w = WeightsOf(m_hue / 360.0);
  const int end = std::min(kBarColumn + m_barWidth, kDataWidth);
  m_data.Flush();
  for (int y = 0; y < kDataRows; ++y) {
    double p, q;
    Extremes(y / 200.0, m_lightness / 200.0, p, q);
    const uint32_t pixel = DataPixel(w, p, q);
    uint32_t* row = m_data.Row(y);
    for (int x = kBarColumn; x < end; ++x) row[x] = pixel;
  }
  m_data.MarkDirty();
}

COLORREF MPalette::GetSelectColor() const {
  return HslToRgb(m_hue / 360.0, m_saturation / 200.0, m_lightness / 200.0);
}

void MPalette::SetSelectColor(COLORREF color) {
  m_lastColor = color;
  double h, s, l;
  RgbToHsl(color, h, s, l);
  m_hue = static_cast<int>(h * 360);
  m_saturation = static_cast<int>(s * 200);
  m_lightness = static_cast<int>(l * 200);
  PlaceMarker(true);
  UpdateBarData();
  UpdateControl(1, 0);
}

int MPalette::SetThumbImage(const std::wstring& name) {
  m_thumb = MRender::LoadImageFromFile(WideFromUtf8(Manager::GetSkinPath(name)));
  m_thumbWidth = m_thumb ? m_thumb->Width() / 4 : 0;
  m_thumbHeight = m_thumb ? m_thumb->Height() : 0;
  return 0;
}

void MPalette::SetPalletHeight(int height) {
  m_palletHeight = height;
  UpdateControl(1, 0);
}

void MPalette::SetControlEnabled(int enabled) {
  if (enabled == m_bEnabled) return;
  MControlFont::SetControlEnabled(enabled);
  UpdateControl(1, 0);
}

bool MPalette::CanTrack() const { return m_plane.Width() > 0 && m_palletHeight > 0; }

void MPalette::TrackPlane(const CPoint& point) {
  const int x = std::clamp<int>(point.x, m_plane.left, m_plane.right);
  const int y = std::clamp<int>(point.y, m_plane.top, m_plane.bottom);
  m_marker = CPoint(x, y);
  m_hue = std::clamp((x - m_plane.left) * 360 / m_plane.Width(), 0, 360);
  m_lightness = std::clamp((y - m_plane.top) * 180 / m_palletHeight + 20, 20, 200);
}

void MPalette::TrackBar(const CPoint& point) {
  m_saturation = std::clamp<int>((point.y - m_bar.top) * 200 / m_palletHeight, 0, 200);
}

int MPalette::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  if (!m_rect.PtInRect(point) || !CanTrack()) return 1;
  if (m_plane.PtInRect(point)) {
    TrackPlane(point);
    m_bPlaneDrag = 1;
    UpdateBarData();
  } else if (m_bar.PtInRect(point)) {
    TrackBar(point);
    m_bBarDrag = 1;
  }
  const COLORREF color = GetSelectColor();
  if (color != m_lastColor) {
    m_lastColor = color;
    SendMessageW(CN_COLOR_CHANGED, color, 0);
  }
  UpdateControl(1, 0);
  return 1;
}

int MPalette::OnControlMouseMove(UINT flags, const CPoint& point) {
  if (!m_bEnabled) return 0;
  if (!CanTrack()) return 1;
  if (m_bPlaneDrag && (flags & MK_LBUTTON)) {
    if (!m_plane.PtInRect(point)) return 1;
    TrackPlane(point);
    UpdateBarData();
    UpdateControl(1, 0);
  } else if (m_bBarDrag) {
    TrackBar(point);
    SendMessageW(CN_COLOR_CHANGED, 0, 0);
    UpdateControl(1, 0);
  }
  return 1;
}

int MPalette::OnControlLButtonUp(UINT, const CPoint&) {
  if (!m_bEnabled) return 0;
  m_bPlaneDrag = m_bBarDrag = 0;
  UpdateControl(1, 0);
  return 1;
}

void MPalette::DrawControl(Surface& dc, const CRect&) {
  const int w = m_rect.Width(), h = m_rect.Height();
  if (!m_bUpdate) {
    UpdateMemDC(dc, w, h);
    CopyBackgroundToCache(dc);
    MRender::DrawImage(m_cache, m_data, CRect(0, 0, m_plane.Width(), m_palletHeight), 0, kFirstPlaneRow,
                       kPlaneColumns, kDataRows - kFirstPlaneRow);
    // The bar's colours fill its first bar-width columns; the rest of its rectangle is the
    // thumb's lane.
    const int barLeft = m_bar.left - m_rect.left, barTop = m_bar.top - m_rect.top;
    MRender::DrawImage(m_cache, m_data, CRect(barLeft, barTop, barLeft + m_barWidth, barTop + m_palletHeight),
                       kBarColumn, 0, std::min(m_barWidth, kDataWidth - kBarColumn), kDataRows);
    CirclePalette::DrawMarkerRing(m_cache, m_marker.x - 4 - m_rect.left, m_marker.y - 4 - m_rect.top);
    if (!m_bEnabled) MRender::DrawColor(m_cache, CRect(0, 0, w, h), kDisabledVeil);
  }
  CopyCacheToTarget(dc);
  if (!m_thumb || m_thumbWidth <= 0) return;
  // The thumb is drawn on the target after the cache, cut to the control so that it never
  // leaves pixels outside the rectangle that its redraws repaint.
  const int x = m_bar.left + m_barWidth;
  const int y = m_rect.top + m_palletHeight * m_saturation / 200 - m_thumbHeight / 2;
  const CRect shown = CRect(x, y, x + m_thumbWidth, y + m_thumbHeight).Intersect(m_rect);
  if (shown.IsRectEmpty()) return;
  MRender::DrawImage(dc, *m_thumb, shown, shown.left - x, shown.top - y, shown.Width(), shown.Height());
}

}  // namespace VexUI
