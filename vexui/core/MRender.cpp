// MRender on Cairo and Pango.
#include "vexui/core/MRender.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "vexui/port/Fonts.h"
#include "vexui/port/ImageLoader.h"
#include "vexui/port/StringConv.h"
#include "vexui/resources/LibraryResources.h"

namespace VexUI {

namespace {

// A Cairo context on a surface; flushes before and marks dirty after, since callers mix
// Cairo drawing with direct pixel access.
class CairoDraw {
 public:
  // Flushing first makes any pending direct pixel writes on the surface visible to Cairo before
  // drawing begins.
  explicit CairoDraw(Surface& s) : m_surface(s) {
    s.Flush();
    m_cr = cairo_create(s.GetCairoSurface());
  }
  // Destroying the context before MarkDirty lets Cairo finish its drawing first; MarkDirty then
  // makes later direct pixel reads see it, and later Cairo use reread pixels written directly.
  ~CairoDraw() {
    cairo_destroy(m_cr);
    m_surface.MarkDirty();
  }
  // Copies are deleted because two copies would each destroy the same cairo_t and mark the surface
  // twice.
  CairoDraw(const CairoDraw&) = delete;
  CairoDraw& operator=(const CairoDraw&) = delete;
  cairo_t* get() const { return m_cr; }

 private:
  Surface& m_surface;
  cairo_t* m_cr;
};

// Takes a straight (not premultiplied) 0xAARRGGBB value and splits it into the 0..1 channel values
// Cairo expects.
void SetArgb(cairo_t* cr, uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

// Draws the source rectangle of `image` scaled into the target rectangle. The source is a
// sub-surface padded at its edges, so filtering never reaches a neighbouring frame.
void DrawPart(cairo_t* cr, const Surface& image, double sx, double sy, double sw, double sh,
              double dx, double dy, double dw, double dh) {
  // An empty source or target slice draws nothing, so nine-slice parts whose margins shrank to
  // zero are skipped here.
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  cairo_surface_t* sub = cairo_surface_create_for_rectangle(image.GetCairoSurface(), sx, sy, sw, sh);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sub);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  bool unscaled = sw == dw && sh == dh;
  // Nearest filtering at 1:1 keeps pixels sharp; bilinear is used only when the part is stretched.
  cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
  cairo_matrix_t m;
  // The matrix maps user space to pattern space: translating first and then scaling sends target x
  // to (x - dx) * sw / dw. With dx 10, dw 20 and sw 10, x 30 maps to 10, the right edge of the
  // source.
  cairo_matrix_init_scale(&m, sw / dw, sh / dh);
  cairo_matrix_translate(&m, -dx, -dy);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(sub);
}

// Splits `length` target pixels between two margins, shrinking them in proportion when
// they do not fit.
void FitMargins(int length, int& first, int& second) {
  // Negative margins count as zero.
  first = std::max(first, 0);
  second = std::max(second, 0);
  if (first + second <= length) return;
  int total = first + second;
  // Each margin keeps its share of the total. For length 10 with margins 8 and 4, the total is 12,
  // so first becomes 10*8/12 = 6 and second gets the remaining 4.
  first = total ? length * first / total : 0;
  second = length - first;
}

// Blends all four channels, alpha included, with +127 rounding, and each result is capped at 255.
// With alpha 128, an opaque blue source over opaque red gives blue 128, red (255*127+127)/255 =
// 127 and alpha 128+127 = 255.
uint32_t BlendPixel(uint32_t d, uint32_t s, uint32_t alpha) {
  // Premultiplied source scaled by a constant alpha, over the destination.
  auto scaled = [&](int shift) { return (((s >> shift) & 0xFF) * alpha + 127) / 255; };
  uint32_t sa = scaled(24);
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    uint32_t v = scaled(shift) + (((d >> shift) & 0xFF) * (255 - sa) + 127) / 255;
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}

// Row (vertical) or column transition, shared by both directions.
int DrawTransition(Surface& dst, const Surface& src, const CRect& dstRect, const CRect& srcRect,
                   int a, int b, bool vertical) {
  int w = std::min(dstRect.Width(), srcRect.Width()), h = std::min(dstRect.Height(), srcRect.Height());
  // a and b are percentages of transparency turned into 0..255 alphas: a 0 gives 255 and a 100
  // gives 0.
  int a0 = 255 * (100 - a) / 100, a1 = 255 * (100 - b) / 100;
  // With nothing to draw, the starting alpha is returned.
  if (w <= 0 || h <= 0 || !src.IsValid() || !dst.IsValid()) return a0;
  int steps = vertical ? h : w;
  int last = a0;
  src.Flush();
  dst.Flush();
  for (int i = 0; i < steps; ++i) {
    // Alpha moves linearly from a0 on the first row or column to a1 on the last. For a0 255, a1 0
    // and five steps, integer division gives 255, 192, 128, 64, 0.
    last = steps > 1 ? a0 + (a1 - a0) * i / (steps - 1) : a0;
    for (int j = 0; j < (vertical ? w : h); ++j) {
      int x = vertical ? j : i, y = vertical ? i : j;
      int dx = dstRect.left + x, dy = dstRect.top + y, sx = srcRect.left + x, sy = srcRect.top + y;
      // Pixels falling outside either surface are skipped one by one rather than clipping the
      // rectangles in advance.
      if (dx < 0 || dy < 0 || dx >= dst.Width() || dy >= dst.Height() || sx < 0 || sy < 0 ||
          sx >= src.Width() || sy >= src.Height())
        continue;
      dst.Row(dy)[dx] = BlendPixel(dst.Row(dy)[dx], src.Row(sy)[sx], static_cast<uint32_t>(last));
    }
  }
  // Direct Row writes bypass Cairo, so the surface is marked dirty before Cairo touches it again.
  dst.MarkDirty();
  // Returns the alpha of the last row or column drawn, which is a1 whenever at least one step ran.
  return last;
}

// One Pango context per thread on the shared font map, with fixed font options so that
// every backend renders text alike.
PangoContext* TextContext() {
  // Being thread_local, each thread gets its own context, released by the holder's destructor when
  // the thread ends.
  thread_local struct Holder {
    PangoContext* context = nullptr;
    ~Holder() {
      if (context) g_object_unref(context);
    }
  } holder;
  // The context is built on first use with grey antialiasing, slight hinting and hinted metrics,
  // so measuring and drawing share one set of options.
  if (!holder.context) {
    holder.context = pango_font_map_create_context(Port::GetFontMap());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(holder.context, options);
    cairo_font_options_destroy(options);
  }
  return holder.context;
}

// The caller owns the returned layout and must g_object_unref it.
PangoLayout* MakeLayout(const TextFont& font, UINT format, const std::wstring& text, int maxWidth) {
  PangoLayout* layout = pango_layout_new(TextContext());
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, Utf8FromWide(font.family).c_str());
  // Sizes below 1 pixel are raised to 1.
  pango_font_description_set_absolute_size(desc, std::max(font.pixelSize, 1) * PANGO_SCALE);
  pango_font_description_set_weight(desc, font.style & kFontStyleBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.style & kFontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  std::string utf8 = Utf8FromWide(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (font.style & kFontStyleUnderline) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // Wrapping needs DT_WORDBREAK without DT_SINGLELINE; otherwise DT_END_ELLIPSIS cuts the line at
  // the end. Either way the layout gets a width only when maxWidth is positive.
  if (maxWidth > 0 && (format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
    pango_layout_set_width(layout, maxWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  } else if (maxWidth > 0 && (format & DT_END_ELLIPSIS)) {
    pango_layout_set_width(layout, maxWidth * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  }
  // Pango alignment matters only when a width was set above; DrawTextW places width-less layouts
  // itself.
  if (format & DT_CENTER)
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  else if (format & DT_RIGHT)
    pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
  return layout;
}

}  // namespace

// Only a pure black RGB part is changed, to 0x000001; the bits above the low 24 are kept.
void MRender::CheckAlphaColor(COLORREF& color) {
  if ((color & 0xFFFFFF) == 0) color += 1;
}

// Swaps the red and blue bytes of a COLORREF and puts alpha on top: 0x00112233 with alpha 255
// becomes 0xFF332211.
uint32_t MRender::ArgbFromColorRef(COLORREF c, uint32_t alpha) {
  return (alpha << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::unique_ptr<Surface> MRender::LoadImageFromFile(const std::wstring& path) {
  return Port::LoadImageFile(Utf8FromWide(path));
}

std::unique_ptr<Surface> MRender::LoadImageFromIDResource(UINT id, const std::wstring& type,
                                                          void* instance) {
  // A non-null instance looks in that application's resources; otherwise the library's own
  // resources are searched. Null is returned when no resource matches.
  const LibraryResource* r = instance ? FindAppResource(instance, static_cast<int>(id), type)
                                      : FindLibraryResource(static_cast<int>(id), type);
  return r ? Port::LoadImageBytes(r->data, r->size) : nullptr;
}

void MRender::FillSolidRect(Surface& dc, const CRect& rect, COLORREF color) {
  dc.FillRect(rect, ArgbFromColorRef(color));
}

void MRender::FillSolidRect(Surface& dc, int x, int y, int width, int height, COLORREF color) {
  FillSolidRect(dc, CRect(x, y, x + width, y + height), color);
}

int MRender::DrawVerticalTransition(Surface& dst, const Surface& src, const CRect& dstRect,
                                    const CRect& srcRect, int a, int b) {
  return DrawTransition(dst, src, dstRect, srcRect, a, b, true);
}

int MRender::DrawHorizontalTransition(Surface& dst, const Surface& src, const CRect& dstRect,
                                      const CRect& srcRect, int a, int b) {
  return DrawTransition(dst, src, dstRect, srcRect, a, b, false);
}

void MRender::DrawRightBottomTransition(Surface& dst, const Surface& src, const CRect& rect,
                                        int size, COLORREF color) {
  // Without a valid source, every corner pixel uses the given colour, premultiplied once here.
  if (size <= 0 || !dst.IsValid()) return;
  uint32_t solid = Surface::Premultiply(ArgbFromColorRef(color));
  src.Flush();
  dst.Flush();
  for (int y = std::max(rect.bottom - size, rect.top); y < rect.bottom; ++y)
    for (int x = std::max(rect.right - size, rect.left); x < rect.right; ++x) {
      if (x < 0 || y < 0 || x >= dst.Width() || y >= dst.Height()) continue;
      // Alpha falls off with distance from the bottom-right pixel. With size 10, the corner pixel
      // gets 255, a pixel 5 away gets 127, and pixels 10 or more away are skipped.
      double distance = std::hypot(rect.right - 1 - x, rect.bottom - 1 - y);
      int alpha = static_cast<int>(255 * (1.0 - distance / size));
      if (alpha <= 0) continue;
      uint32_t s = src.IsValid() ? src.GetPixel(x, y) : solid;
      dst.Row(y)[x] = BlendPixel(dst.Row(y)[x], s, static_cast<uint32_t>(alpha));
    }
  dst.MarkDirty();
}

void MRender::DrawImage(Surface& dc, const Surface& image, const CRect& dst, int srcX, int srcY,
                        int srcW, int srcH) {
  if (!dc.IsValid() || !image.IsValid()) return;
  // Flushing the image makes pending direct writes to it visible when Cairo reads it as a source.
  image.Flush();
  CairoDraw cr(dc);
  DrawPart(cr.get(), image, srcX, srcY, srcW, srcH, dst.left, dst.top, dst.Width(), dst.Height());
}

void MRender::DrawImageFrame(Surface& dc, const Surface& image, const CRect& dst, int srcX,
                             int srcY, int srcW, int srcH, int corner) {
  DrawImageFrameMID(dc, image, dst, srcX, srcY, srcW, srcH, corner, corner, corner, corner);
}

void MRender::DrawImageFrameMID(Surface& dc, const Surface& image, const CRect& dst, int srcX,
                                int srcY, int srcW, int srcH, int left, int top, int right,
                                int bottom) {
  // Draws a nine-slice frame: corners unscaled when they fit, edges stretched along one axis,
  // centre stretched along both.
  if (!dc.IsValid() || !image.IsValid() || dst.IsRectEmpty() || srcW <= 0 || srcH <= 0) return;
  // Margins never exceed the source, and shrink together when the target is smaller.
  int sl = left, sr = right, st = top, sb = bottom;
  FitMargins(srcW, sl, sr);
  FitMargins(srcH, st, sb);
  int dl = sl, dr = sr, dt = st, db = sb;
  // Target margins start from the fitted source margins. With srcW 30, margins 10 and 10, and a
  // target 12 wide, the target margins become 6 and 6 and the centre column is 0 wide, so it is
  // skipped.
  FitMargins(dst.Width(), dl, dr);
  FitMargins(dst.Height(), dt, db);
  const int sxs[4] = {srcX, srcX + sl, srcX + srcW - sr, srcX + srcW};
  const int sys[4] = {srcY, srcY + st, srcY + srcH - sb, srcY + srcH};
  const int dxs[4] = {dst.left, dst.left + dl, dst.right - dr, dst.right};
  const int dys[4] = {dst.top, dst.top + dt, dst.bottom - db, dst.bottom};
  image.Flush();
  CairoDraw cr(dc);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      DrawPart(cr.get(), image, sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row],
               dxs[col], dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]);
}

// A straight copy of a width by height block from (srcX, srcY) in src to (x, y) in dst, with no
// blending done here.
void MRender::BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src,
                     int srcX, int srcY) {
  dst.CopyFrom(src, srcX, srcY, x, y, width, height);
}

SIZE MRender::GetTextBounds(const TextFont& font, UINT format, const std::wstring& text) {
  // A maxWidth of 0 gives no wrapping or ellipsis, so this measures a single unbroken layout.
  return GetTextBounds(font, format, text, 0);
}

SIZE MRender::GetTextBounds(const TextFont& font, UINT format, const std::wstring& text,
                            int maxWidth) {
  SIZE size;
  if (text.empty()) return size;
  PangoLayout* layout = MakeLayout(font, format, text, maxWidth);
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  g_object_unref(layout);
  // Width comes from the ink extents rounded up to whole pixels, widened by any ink that starts
  // left of the origin.
  size.cx = (ink.x + ink.width + PANGO_SCALE - 1) / PANGO_SCALE - std::min(ink.x, 0) / PANGO_SCALE;
  // Height comes from the logical extents rounded up, plus one pixel.
  size.cy = (logical.height + PANGO_SCALE - 1) / PANGO_SCALE + 1;
  return size;
}

CPoint MRender::GetOriginPoint(int width, int height, int contentWidth, int contentHeight,
                               int hAlign, int vAlign) {
  CPoint p(0, 0);
  // hAlign 1 centres and 2 right-aligns; vAlign 4 centres and 8 bottom-aligns; any other value
  // leaves that axis at 0. For width 100 and content 30, centring gives x 35.
  if (hAlign == 1) p.x = (width - contentWidth) / 2;
  if (hAlign == 2) p.x = width - contentWidth;
  if (vAlign == 4) p.y = (height - contentHeight) / 2;
  if (vAlign == 8) p.y = height - contentHeight;
  return p;
}

CPoint MRender::GetOriginPoint(const CRect& box, int contentWidth, int contentHeight, int hAlign,
                               int vAlign) {
  CPoint p = GetOriginPoint(box.Width(), box.Height(), contentWidth, contentHeight, hAlign, vAlign);
  // The box overload also moves the result 2 pixels down.
  return CPoint(box.left + p.x, box.top + p.y + 2);
}

void MRender::DrawTextW(Surface& dc, const CRect& rect, const std::wstring& text, uint32_t argb,
                        const TextFont& font, UINT format) {
  // Fully transparent colour, empty text or an empty rectangle draws nothing.
  if (!dc.IsValid() || text.empty() || rect.IsRectEmpty() || (argb >> 24) == 0) return;
  PangoLayout* layout = MakeLayout(font, format, text, rect.Width());
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  // Horizontal alignment is the layout's own when it has a width; else place it here.
  int x = rect.left;
  // pango_layout_get_width is negative when MakeLayout set no width, and only then is horizontal
  // alignment applied here.
  if (pango_layout_get_width(layout) < 0) {
    if (format & DT_CENTER) x += (rect.Width() - logical.width) / 2;
    if (format & DT_RIGHT) x += rect.Width() - logical.width;
  }
  int y = rect.top;
  // Vertical placement uses the logical height: a rect 20 high with text 14 high and DT_VCENTER
  // starts 3 pixels down.
  if (format & DT_VCENTER) y += (rect.Height() - logical.height) / 2;
  if (format & DT_BOTTOM) y += rect.Height() - logical.height;
  {
    CairoDraw cr(dc);
    cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
    // Clipping keeps wrapped, overhanging or oversized text inside rect.
    cairo_clip(cr.get());
    SetArgb(cr.get(), argb);
    cairo_move_to(cr.get(), x, y);
    pango_cairo_show_layout(cr.get(), layout);
  }
  g_object_unref(layout);
}

void MRender::DrawColor(Surface& dc, const CRect& rect, uint32_t argb) {
  if ((argb >> 24) == 0 || !dc.IsValid()) return;
  CairoDraw cr(dc);
  SetArgb(cr.get(), argb);
  cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr.get());
}

void MRender::DrawGradient(Surface& dc, const CRect& rect, uint32_t from, uint32_t to,
                           int vertical, int steps) {
  // Drawing is skipped when the integer average of the two alphas is 0, so alphas 1 and 0 draw
  // nothing.
  if (((from >> 24) + (to >> 24)) / 2 == 0 || !dc.IsValid() || rect.IsRectEmpty()) return;
  CairoDraw cr(dc);
  if (steps > 1) {
    // Flat bands, as a fill without a gradient service draws them.
    int length = vertical ? rect.Height() : rect.Width();
    for (int i = 0; i < steps; ++i) {
      // Bands split the length evenly: 100 pixels in 4 steps give [0,25), [25,50), [50,75) and
      // [75,100).
      int start = length * i / steps, end = length * (i + 1) / steps;
      auto mix = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // Each channel, alpha included, moves by i/(steps-1), so the first band is exactly `from`
        // and the last exactly `to`.
        return static_cast<uint32_t>(a + (b - a) * i / std::max(steps - 1, 1)) << shift;
      };
      SetArgb(cr.get(), mix(24) | mix(16) | mix(8) | mix(0));
      if (vertical)
        cairo_rectangle(cr.get(), rect.left, rect.top + start, rect.Width(), end - start);
      else
        cairo_rectangle(cr.get(), rect.left + start, rect.top, end - start, rect.Height());
      cairo_fill(cr.get());
    }
    return;
  }
  // Otherwise Cairo draws a smooth linear gradient running from the rect's top to bottom, or left
  // to right.
  cairo_pattern_t* p = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
  auto stop = [&](double at, uint32_t c) {
    cairo_pattern_add_color_stop_rgba(p, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, (c >> 24) / 255.0);
  };
  stop(0, from);
  stop(1, to);
  cairo_set_source(cr.get(), p);
  cairo_rectangle(cr.get(), rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr.get());
  cairo_pattern_destroy(p);
}

void MRender::DrawRectangle(Surface& dc, const CRect& rect, uint32_t argb, int lineWidth) {
  if (!dc.IsValid() || (argb >> 24) == 0 || lineWidth <= 0) return;
  CairoDraw cr(dc);
  SetArgb(cr.get(), argb);
  // Cairo strokes centred on the path, so the path sits half a line inside: with lineWidth 2 and
  // edges 0 and 10, the path runs at 1 and 9 and the stroke covers 0 to 10.
  double half = lineWidth / 2.0;
  cairo_set_line_width(cr.get(), lineWidth);
  cairo_rectangle(cr.get(), rect.left + half, rect.top + half, rect.Width() - lineWidth,
                  rect.Height() - lineWidth);
  cairo_stroke(cr.get());
}

void MRender::DrawRoundRectange(Surface& dc, const CRect& rect, int radius, uint32_t fill,
                                uint32_t line, int lineWidth) {
  if (!dc.IsValid() || rect.IsRectEmpty()) return;
  CairoDraw cr(dc);
  cairo_t* c = cr.get();
  // The shape is inset by half the line only when a visible line will be stroked, keeping the
  // stroke inside rect.
  double inset = (line >> 24) && lineWidth > 0 ? lineWidth / 2.0 : 0;
  double x = rect.left + inset, y = rect.top + inset;
  double w = rect.Width() - 2 * inset, h = rect.Height() - 2 * inset;
  // The radius never exceeds half the inset width or height, so the arcs cannot cross.
  double r = std::min<double>({static_cast<double>(radius), w / 2, h / 2});
  cairo_new_sub_path(c);
  cairo_arc(c, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(c, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(c, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(c, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(c);
  if (fill >> 24) {
    SetArgb(c, fill);
    // fill_preserve keeps the path so the outline below strokes the same shape.
    cairo_fill_preserve(c);
  }
  if ((line >> 24) && lineWidth > 0) {
    SetArgb(c, line);
    cairo_set_line_width(c, lineWidth);
    cairo_stroke(c);
  }
  cairo_new_path(c);
}

// The file is written through the surface's PNG writer, and the result reports success.
bool MRender::SaveBitmapToFile(const Surface& bitmap, const std::wstring& path) {
  return bitmap.SavePng(Utf8FromWide(path));
}

}  // namespace VexUI
