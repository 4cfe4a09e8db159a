// MRender: the toolkit's stateless drawing helpers on premultiplied ARGB32 surfaces: solid
// and blended fills, 9-slice frames from skin strips, transitions, gradients, shapes, text
// measurement and drawing, and picture loading.
//
// Colour conventions: COLORREF (0x00BBGGRR) arguments become opaque ARGB; ARGB arguments
// are straight (not premultiplied) and keep their alpha.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/Geometry.h"
#include "vexui/port/Surface.h"

namespace VexUI {

using Port::Surface;

// Text format flags, with the values of the GDI text-drawing flags they stand for.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Font styles, as the control's font style member holds them.
constexpr int kFontStyleBold = 1;
constexpr int kFontStyleItalic = 2;
constexpr int kFontStyleUnderline = 4;

// A font for drawing: a family name (resolved through fontconfig), a size in pixels and a
// style.
struct TextFont {
  std::wstring family;
  int pixelSize = 14;
  int style = 0;
};

class MRender {
 public:
  // Adds 1 when the low 24 bits are 0, so a colour is never the "no colour" black.
  static void CheckAlphaColor(COLORREF& color);
  static uint32_t ArgbFromColorRef(COLORREF color, uint32_t alpha = 0xFF);

  static std::unique_ptr<Surface> LoadImageFromFile(const std::wstring& path);
  // From the application's resources when `instance` is not null, else from the library's.
  static std::unique_ptr<Surface> LoadImageFromIDResource(UINT id, const std::wstring& type,
                                                          void* instance);

  // Opaque fills (alpha 0xFF), replacing what was there.
  static void FillSolidRect(Surface& dc, const CRect& rect, COLORREF color);
  static void FillSolidRect(Surface& dc, int x, int y, int width, int height, COLORREF color);
  // Blends `src` onto `dst` row by row (column by column) with a constant alpha per row
  // running linearly from 255 * (100 - a) / 100 to 255 * (100 - b) / 100; returns the last.
  static int DrawVerticalTransition(Surface& dst, const Surface& src, const CRect& dstRect,
                                    const CRect& srcRect, int a, int b);
  static int DrawHorizontalTransition(Surface& dst, const Surface& src, const CRect& dstRect,
                                      const CRect& srcRect, int a, int b);
  // Blends the bottom-right `size` x `size` corner of `rect` from `src` (same coordinates)
  // with an alpha that falls with the distance from the corner; with an invalid `src` the
  // corner is blended with `color`.
  static void DrawRightBottomTransition(Surface& dst, const Surface& src, const CRect& rect,
                                        int size, COLORREF color);
  // The source rectangle of `image` stretched into `dst` (no bleeding from outside it).
  static void DrawImage(Surface& dc, const Surface& image, const CRect& dst, int srcX, int srcY,
                        int srcW, int srcH);
  // 9-slice with equal corners, and with four margins. Corners keep their size; edges
  // stretch along one axis and the centre both ways; each slice samples only its own part
  // of the source rectangle. A target smaller than two margins shrinks them in proportion.
  static void DrawImageFrame(Surface& dc, const Surface& image, const CRect& dst, int srcX,
                             int srcY, int srcW, int srcH, int corner);
  static void DrawImageFrameMID(Surface& dc, const Surface& image, const CRect& dst, int srcX,
                                int srcY, int srcW, int srcH, int left, int top, int right,
                                int bottom);
  // Copies pixels as they are (a block copy, never blending).
  static void BitBlt(Surface& dst, int x, int y, int width, int height, const Surface& src,
                     int srcX, int srcY);

  // Size of the text's ink bounds, rounded up, plus 1 pixel of height.
  static SIZE GetTextBounds(const TextFont& font, UINT format, const std::wstring& text);
  static SIZE GetTextBounds(const TextFont& font, UINT format, const std::wstring& text,
                            int maxWidth);
  // The offset of content inside a box: hAlign 0 near, 1 centre, 2 far; vAlign 0, 4, 8.
  static CPoint GetOriginPoint(int width, int height, int contentWidth, int contentHeight,
                               int hAlign, int vAlign);
  // The same inside `box`, moved to its origin and 2 pixels down.
  static CPoint GetOriginPoint(const CRect& box, int contentWidth, int contentHeight, int hAlign,
                               int vAlign);
  // Text in `rect` with the format's alignment, clipped to `rect`, colour ARGB.
  static void DrawTextW(Surface& dc, const CRect& rect, const std::wstring& text, uint32_t argb,
                        const TextFont& font, UINT format);

  // Blends a colour over the rectangle when its alpha is not 0.
  static void DrawColor(Surface& dc, const CRect& rect, uint32_t argb);
  // A linear gradient between two ARGB colours; nothing when their average alpha is 0.
  // `steps` above 1 draws that many flat bands instead of a smooth ramp.
  static void DrawGradient(Surface& dc, const CRect& rect, uint32_t from, uint32_t to,
                           int vertical, int steps);
  static void DrawRectangle(Surface& dc, const CRect& rect, uint32_t argb, int lineWidth);
  // A rounded rectangle filled with `fill` and outlined with `line` (either may be 0).
  static void DrawRoundRectange(Surface& dc, const CRect& rect, int radius, uint32_t fill,
                                uint32_t line, int lineWidth);
  static bool SaveBitmapToFile(const Surface& bitmap, const std::wstring& path);
};

}  // namespace VexUI
