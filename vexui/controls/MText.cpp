// MText: setters and the label's picture.
#include "vexui/controls/MText.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"

namespace VexUI {

namespace {

// The text becomes the title and the first int becomes the visible flag; the last argument is not
// used.
MControl* MakeText(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int) {
  return new MText(parent, id, rect, text, a);
}

const bool g_registered = ControlFactory::Register(L"MText", MakeText);

// The control's vertical alignment (0 top, 4 centre, 8 bottom) as text format flags.
UINT VerticalFormat(int vAlign) {
  // Any other value, 0 included, gives 0, which is top alignment because DT_TOP is 0.
  return vAlign == 4 ? DT_VCENTER : vAlign == 8 ? DT_BOTTOM : 0;
}

UINT HorizontalFormat(int hAlign) {
  // 1 gives centre and 2 gives right; any other value gives left.
  return hAlign == 1 ? DT_CENTER : hAlign == 2 ? DT_RIGHT : DT_LEFT;
}

}  // namespace

MText::MText(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible)
    : MControlFont(parent, id, rect, title, visible, 0, 1) {
  (void)g_registered;
}

template <class T>
void MText::Change(T& member, const T& value) {
  // The comparison comes first, so setting the value it already has asks for no redraw.
  if (member == value) return;
  member = value;
  UpdateControl(1, 0);
}

void MText::SetMarkText(const std::wstring& mark) { Change(m_mark, mark); }

void MText::SetMarkText(const std::wstring& mark, uint32_t argb, int start) {
  // The change is tested before the fields are assigned, because afterwards all three would
  // compare equal. The fields are stored either way.
  bool changed = mark != m_mark || argb != m_markColor || start != m_markStart;
  m_mark = mark;
  m_markColor = argb;
  m_markStart = start;
  if (changed) UpdateControl(1, 0);
}

void MText::SetTitleMarkText(const std::wstring& title, const std::wstring& mark, int) {
  bool changed = title != m_title || mark != m_mark;
  m_title = title;
  m_mark = mark;
  if (changed) UpdateControl(1, 0);
}

void MText::SetMarkText(const std::wstring& title, const std::wstring& mark, uint32_t argb,
                        int start) {
  // The title is tested and redrawn here, and then the mark overload runs its own test, so a new
  // title together with a new mark asks for two redraws.
  bool changed = title != m_title;
  m_title = title;
  if (changed) UpdateControl(1, 0);
  SetMarkText(mark, argb, start);
}

void MText::EnableTextBack(int on, uint32_t argb) {
  // On/off is compared as a boolean, so 1 and 2 count as the same state, while the raw int is what
  // gets stored.
  bool changed = (on != 0) != (m_bBack != 0) || argb != m_backColor;
  m_bBack = on;
  m_backColor = argb;
  if (changed) UpdateControl(1, 0);
}

void MText::EnableMultiLine(int on) { Change(m_bMultiLine, on); }
void MText::EnableShadow(int on) { Change(m_bShadow, on); }
void MText::EnableVCenter(int on) { Change(m_bVCenter, on); }

// The title in three parts (before the mark, the mark, after it), laid out as one line: the
// parts follow each other with 2 pixels between them, and the line as a whole is placed by
// the control's alignment. With top-left alignment the first part starts at the box's
// corner.
void MText::DrawMarked(const CRect& box, size_t at, UINT format) {
  TextFont font = GetGDIFont();
  // `at` is the mark's index in the title, so parts 0 and 2 are the text around the mark. For
  // example, the title "abcMdef" with mark "M" at 3 gives "abc", "M" and "def".
  const std::wstring parts[3] = {m_title.substr(0, at), m_mark, m_title.substr(at + m_mark.size())};
  const uint32_t colors[3] = {m_textColor, m_markColor, m_textColor};
  int widths[3], height = 0;
  for (int i = 0; i < 3; ++i) {
    SIZE s = MRender::GetTextBounds(font, format, parts[i]);
    widths[i] = s.cx;
    height = std::max<int>(height, s.cy);
  }
  // The width of the whole line, with two 2-pixel gaps. Widths 30, 10 and 20 give 64.
  int total = widths[0] + 2 + widths[1] + 2 + widths[2];
  // Only the horizontal offset is used here; each part is placed vertically by its format flags
  // inside the full box height.
  CPoint origin = MRender::GetOriginPoint(box.Width(), box.Height(), total, height, m_hAlign, 0);
  int x = box.left + origin.x;
  // Each part is placed horizontally here; vertically the format aligns it in the box.
  UINT partFormat = (format & ~(DT_CENTER | DT_RIGHT)) | DT_LEFT;
  for (int i = 0; i < 3; ++i) {
    // Each part gets the box from x to its right edge, at the box's full height.
    CRect r(x, box.top, box.right, box.bottom);
    if (m_bShadow) {
      CRect s = r;
      s.Offset(1, 1);
      // The shadow is the same text drawn first, one pixel right and one pixel down, so that the
      // text covers it.
      MRender::DrawTextW(m_cache, s, parts[i], m_shadowColor, font, partFormat);
    }
    MRender::DrawTextW(m_cache, r, parts[i], colors[i], font, partFormat);
    x += widths[i] + 2;
  }
}

void MText::DrawControl(Surface& dc, const CRect&) {
  int width = m_rect.Width(), height = m_rect.Height();
  // An empty or inverted rectangle draws nothing, not even the cached copy.
  if (width <= 0 || height <= 0) return;
  // The picture is rebuilt only while m_bUpdate is 0; otherwise the existing cache is copied as it
  // is.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    if (m_bBack)
      m_cache.FillRect(RECT{0, 0, width, height}, m_backColor);
    else
      CopyBackgroundToCache(dc);
    int x0 = 0;
    // A picture with a positive frame width is drawn at the left edge, centred vertically, and the
    // text starts 5 pixels after it. A frame 16 wide gives x0 = 21.
    if (const ImgResInfo* image = GetImageInfo(); image && image->image && image->frameWidth > 0) {
      int fw = image->frameWidth, fh = image->frameHeight, y = (height - fh) / 2;
      MRender::DrawImage(m_cache, *image->image, CRect(0, y, fw, y + fh), 0, 0, fw, fh);
      x0 = fw + 5;
    }
    UINT format = HorizontalFormat(m_hAlign);
    if (m_bMultiLine)
      format |= DT_WORDBREAK | (m_bVCenter ? DT_VCENTER : VerticalFormat(m_vAlign));
    else
      format |= DT_SINGLELINE | VerticalFormat(m_vAlign);
    CRect box(x0, 0, width, height);
    // The mark is searched for only when it is non-empty and its start is not negative, and the
    // search begins at m_markStart. A mark that is not found leaves the whole title drawn in one
    // colour.
    size_t at = m_mark.empty() || m_markStart < 0 ? std::wstring::npos
                                                  : m_title.find(m_mark, static_cast<size_t>(m_markStart));
    if (at != std::wstring::npos) {
      DrawMarked(box, at, format);
    } else {
      TextFont font = GetGDIFont();
      if (m_bShadow) {
        CRect s = box;
        s.Offset(1, 1);
        MRender::DrawTextW(m_cache, s, m_title, m_shadowColor, font, format);
      }
      MRender::DrawTextW(m_cache, box, m_title, m_textColor, font, format);
    }
  }
  // Copies the cache to the target whether or not it was rebuilt.
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
