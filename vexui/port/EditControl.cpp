// The platform layer's text editor: messages, keys, mouse, input method, layout and
// drawing.
#include "vexui/port/EditControl.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "vexui/port/Clipboard.h"
#include "vexui/port/Clock.h"
#include "vexui/port/Fonts.h"
#include "vexui/port/Input.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Surface.h"
#include "vexui/port/VirtualKeys.h"
#include "vexui/port/Window.h"

namespace VexUI::Port {

namespace {

// Name of the window property that holds the editor's state object. Alive tests it to learn
// whether the window, and so this object, survived a message sent to the parent.
const wchar_t kStateProp[] = L"EditControl";

// The system colours of an editor without colours of its parent's.
constexpr COLORREF kWindowText = 0x000000;
constexpr COLORREF kWindowBack = 0xFFFFFF;
constexpr COLORREF kReadOnlyBack = 0xF0F0F0;
constexpr COLORREF kGrayText = 0x6D6D6D;
constexpr COLORREF kHighlightBack = 0xD77800;
constexpr COLORREF kHighlightText = 0xFFFFFF;

// A COLORREF holds red in its low byte, then green, then blue. The value 0x0000FF therefore
// becomes pure red for Cairo.
void SetSource(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                       ((c >> 16) & 0xFF) / 255.0);
}

void FillRect(cairo_t* cr, const RECT& r, COLORREF c) {
  if (IsRectEmpty(r)) return;
  SetSource(cr, c);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

// The size is absolute in pixels and at least 1. A weight of 600 or more is bold and anything
// below is normal, with no weights in between.
PangoFontDescription* Describe(const EditFont& font, int pixelSize) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, Utf8FromWide(font.family).c_str());
  pango_font_description_set_absolute_size(desc, std::max(pixelSize, 1) * PANGO_SCALE);
  pango_font_description_set_weight(desc,
                                    font.weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

// A context with the options of the toolkit's own text drawing, so that the same text lands
// on the same pixels in the editor and in the idle field under it.
PangoContext* MakeContext() {
  // The caller owns the returned context and must unref it; LineHeight and the destructor do.
  PangoContext* context = pango_font_map_create_context(GetFontMap());
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  return context;
}

// The character height of a logical font: a negative height is one; a positive one is the
// cell height, scaled by the family's ascent and descent at a known size.
int PixelSizeOf(PangoContext* context, const EditFont& font) {
  // Height 0 falls back to 14 pixels.
  if (font.height < 0) return -font.height;
  if (font.height == 0) return 14;
  // The family is measured at 100 px and the cell height is scaled down. For height 20 and a cell
  // of 120 px at the probe size, 20*100/120 rounds to 17.
  constexpr int kProbe = 100;
  PangoFontDescription* desc = Describe(font, kProbe);
  PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, nullptr);
  int cell = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
  pango_font_metrics_unref(metrics);
  pango_font_description_free(desc);
  // If the font reports no ascent or descent, the cell height is used as the character height.
  if (cell <= 0) return font.height;
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(font.height) * kProbe *
                                                  PANGO_SCALE / cell)));
}

// Clipboard text has "\n" line ends on this system, the editor's text "\r\n".
std::wstring ToClipboard(const std::wstring& text) {
  // Only a "\r" directly followed by "\n" is dropped; a lone "\r" is kept.
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) out += text[i];
  return out;
}

// Every line end becomes "\r\n", whether "\n", "\r" or "\r\n": "a\nb\r\nc\r" becomes
// "a\r\nb\r\nc\r\n".
std::wstring FromClipboard(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' || text[i] == L'\n') {
      out += L"\r\n";
      if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool Alive(HWND hwnd) { return GetProp(hwnd, kStateProp) != nullptr; }

}  // namespace

EditControl::EditControl(HWND hwnd, const CREATESTRUCT& cs) : m_hwnd(hwnd) {
  // A child window's hMenu carries its control id, which Notify sends in WM_COMMAND; other windows
  // keep the default id.
  if (cs.style & WS_CHILD) m_id = reinterpret_cast<uintptr_t>(cs.hMenu);
  if (cs.lpszName) m_buffer.SetText(cs.lpszName);
  if (cs.style & ES_PASSWORD) m_passwordChar = kDefaultPasswordChar;
  m_font.family = L"Sans";
  // The context lives as long as the editor; the destructor releases it.
  m_context = MakeContext();
}

// Builds its own context and layout and frees both, so a line height can be measured without an
// editor window. The result is the logical height in pixels of the sample text in that font.
int EditControl::LineHeight(const EditFont& font) {
  PangoContext* context = MakeContext();
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = Describe(font, PixelSizeOf(context, font));
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  // Latin with descenders and a Chinese character, whose fallback font may reach higher
  // and lower than the field's own.
  pango_layout_set_text(layout, "Agjy\xE9\x94\xAE", -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  g_object_unref(context);
  return logical.height;
}

EditControl::~EditControl() {
  // The layout is created by the first Layout call, so it may not exist yet.
  if (m_layout) g_object_unref(m_layout);
  g_object_unref(m_context);
}

// The state object is created at WM_NCCREATE and kept as a window property. At WM_NCDESTROY the
// property is removed before deletion, so Alive is false from then on. Messages that find no state
// go to DefWindowProc.
LRESULT EditControl::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    if (!cs) return 0;
    SetProp(hwnd, kStateProp, new EditControl(hwnd, *cs));
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  auto* self = static_cast<EditControl*>(GetProp(hwnd, kStateProp));
  if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    RemoveProp(hwnd, kStateProp);
    delete self;
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  return self->Handle(msg, wParam, lParam);
}

// The style is read from the window on each call, so EM_SETREADONLY and other style changes take
// effect at once.
DWORD EditControl::Style() const { return static_cast<DWORD>(GetWindowLong(m_hwnd, GWL_STYLE)); }
bool EditControl::IsMultiLine() const { return (Style() & ES_MULTILINE) != 0; }
bool EditControl::IsReadOnly() const { return (Style() & ES_READONLY) != 0; }
// Masking needs the style bit, a non-zero mask character and a single line; a multi-line editor
// with ES_PASSWORD shows its text.
bool EditControl::IsPassword() const {
  return (Style() & ES_PASSWORD) && m_passwordChar && !IsMultiLine();
}

// --- layout ---

std::wstring EditControl::DisplayText() const {
  // While composing, the composition replaces the selection on screen only. For "abcd" with 1..3
  // selected and the composition "XYZ", the display is "aXYZd", while the buffer stays "abcd".
  std::wstring shown =
      IsPassword() ? std::wstring(m_buffer.Length(), m_passwordChar) : m_buffer.Text();
  if (m_composing)
    shown.replace(m_buffer.SelStart(), m_buffer.SelEnd() - m_buffer.SelStart(), m_composition);
  return shown;
}

// Maps a buffer position to a display index. In the example above, position 3 becomes 3-2+3 = 4,
// and positions inside the selection map to its start, 1.
int EditControl::DisplayIndex(int pos) const {
  int start = m_buffer.SelStart(), end = m_buffer.SelEnd();
  if (!m_composing || pos <= start) return pos;
  if (pos >= end) return pos - (end - start) + static_cast<int>(m_composition.size());
  return start;
}

// The inverse of DisplayIndex: display index 4 maps back to 3, and indices inside the composition
// map to the selection start.
int EditControl::BufferPos(int index) const {
  int start = m_buffer.SelStart(), end = m_buffer.SelEnd();
  int length = static_cast<int>(m_composition.size());
  if (!m_composing || index <= start) return index;
  if (index >= start + length) return index - length + (end - start);
  return start;
}

// m_byteOf[i] is the UTF-8 byte offset of display character i and has one entry more than the
// display text. Indices out of range are clamped, and the table is empty until the first Layout.
int EditControl::ByteOf(int index) const {
  if (m_byteOf.empty()) return 0;
  return m_byteOf[std::clamp(index, 0, static_cast<int>(m_byteOf.size()) - 1)];
}

// Returns the last character whose offset is not above the byte. For "aé" the offsets are [0, 1,
// 3], so bytes 1 and 2 both give character 1.
int EditControl::CharOfByte(int byte) const {
  auto it = std::upper_bound(m_byteOf.begin(), m_byteOf.end(), byte);
  return std::max(static_cast<int>(it - m_byteOf.begin()) - 1, 0);
}

RECT EditControl::FormatRect() const {
  RECT client;
  GetClientRect(m_hwnd, client);
  // Horizontal margins are taken off the client area, and the right edge never goes left of the
  // left one; the full height is used.
  return RECT{m_marginLeft, 0, std::max(client.right - m_marginRight, m_marginLeft),
              client.bottom};
}

PangoLayout* EditControl::Layout() {
  DWORD style = Style();
  RECT format = FormatRect();
  int width = IsMultiLine() ? std::max(format.right - format.left, 1) : -1;
  // The cached layout is reused unless the text, font or composition marked it dirty, or the style
  // or wrap width changed. A single line has width -1 and never wraps, so resizing it changes
  // nothing here.
  if (m_layout && !m_layoutDirty && style == m_layoutStyle && width == m_layoutWidth)
    return m_layout;
  if (!m_layout) m_layout = pango_layout_new(m_context);
  PangoFontDescription* desc = Describe(m_font, m_pixelSize);
  pango_layout_set_font_description(m_layout, desc);
  pango_font_description_free(desc);

  std::wstring shown = DisplayText();
  std::string utf8;
  // Each character is converted separately so that the offset table records where every character
  // starts in the UTF-8 text given to Pango.
  m_byteOf.assign(1, 0);
  for (wchar_t c : shown) {
    utf8 += Utf8FromWide(std::wstring_view(&c, 1));
    m_byteOf.push_back(static_cast<int>(utf8.size()));
  }
  pango_layout_set_text(m_layout, utf8.c_str(), static_cast<int>(utf8.size()));

  PangoAttrList* attrs = pango_attr_list_new();
  // A new attribute covers the whole text by default, so the font's underline applies everywhere.
  if (m_font.underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (m_composing && !m_composition.empty()) {
    PangoAttribute* underline = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    int start = m_buffer.SelStart();
    // The table was rebuilt above for the display text, so these offsets bracket the composition
    // inside it.
    underline->start_index = ByteOf(start);
    underline->end_index = ByteOf(start + static_cast<int>(m_composition.size()));
    pango_attr_list_insert(attrs, underline);
  }
  pango_layout_set_attributes(m_layout, attrs);
  pango_attr_list_unref(attrs);

  if (IsMultiLine()) {
    pango_layout_set_single_paragraph_mode(m_layout, FALSE);
    pango_layout_set_width(m_layout, width * PANGO_SCALE);
    // Lines wrap at words, or inside a word that is wider than the line; ES_CENTER is checked
    // before ES_RIGHT.
    pango_layout_set_wrap(m_layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(m_layout, (style & ES_CENTER)  ? PANGO_ALIGN_CENTER
                                         : (style & ES_RIGHT) ? PANGO_ALIGN_RIGHT
                                                              : PANGO_ALIGN_LEFT);
  } else {
    // Single-paragraph mode keeps all the text on one line.
    pango_layout_set_single_paragraph_mode(m_layout, TRUE);
    pango_layout_set_width(m_layout, -1);
    pango_layout_set_alignment(m_layout, PANGO_ALIGN_LEFT);
  }
  m_layoutDirty = false;
  m_layoutStyle = style;
  m_layoutWidth = width;
  return m_layout;
}

POINT EditControl::Origin() {
  PangoLayout* layout = Layout();
  RECT format = FormatRect();
  // Multi-line text starts at the format rect's top left, moved up by the vertical scroll.
  if (IsMultiLine()) return POINT{format.left, -m_scrollY};
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  // Alignment and vertical centring as the toolkit's text drawing does them (a line that
  // does not fit scrolls instead).
  int avail = format.right - format.left, offset = 0;
  // Alignment applies only when the line fits. With 100 px available, a 60 px line with ES_RIGHT
  // starts 40 px in; a 120 px line starts at the left and m_scrollX shifts it.
  if (logical.width < avail) {
    if (Style() & ES_CENTER)
      offset = (avail - logical.width) / 2;
    else if (Style() & ES_RIGHT)
      offset = avail - logical.width;
  }
  return POINT{format.left + offset - m_scrollX, (format.bottom - logical.height) / 2};
}

// The caret in layout coordinates (Pango units).
static PangoRectangle CaretInLayout(PangoLayout* layout, int byte) {
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout, byte, &strong, nullptr);
  return strong;
}

RECT EditControl::CaretRect() {
  // While composing, the caret sits at the input method's cursor inside the composition, counted
  // from the selection start.
  int index = m_composing ? m_buffer.SelStart() + m_compositionCursor
                          : DisplayIndex(m_buffer.Caret());
  PangoLayout* layout = Layout();  // before ByteOf: it brings the offsets up to date
  PangoRectangle c = CaretInLayout(layout, ByteOf(index));
  POINT o = Origin();
  RECT format = FormatRect();
  // The x is kept inside the format rect, so a caret that is scrolled out of view is drawn at the
  // nearer edge. The caret is 1 px wide and at least 1 px tall.
  int x = std::clamp(o.x + PANGO_PIXELS(c.x), static_cast<int>(format.left),
                     std::max(format.right - 1, static_cast<int>(format.left)));
  int y = o.y + PANGO_PIXELS(c.y);
  return RECT{x, y, x + 1, y + std::max(PANGO_PIXELS(c.height), 1)};
}

int EditControl::PosFromPoint(POINT p) {
  PangoLayout* layout = Layout();
  POINT o = Origin();
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  int x = (p.x - o.x) * PANGO_SCALE, y = (p.y - o.y) * PANGO_SCALE;
  // A single line takes every height; above or below the text of several lines is its
  // first or last line.
  y = std::clamp(y, 0, std::max(logical.height - 1, 0));
  int byte = 0, trailing = 0;
  pango_layout_xy_to_index(layout, x, y, &byte, &trailing);
  // The trailing value moves a click in the right half of a character to the position after it.
  // The display position is then mapped back to the buffer.
  return BufferPos(CharOfByte(byte) + trailing);
}

void EditControl::ScrollToCaret() {
  PangoLayout* layout = Layout();
  int index = m_composing ? m_buffer.SelStart() + m_compositionCursor
                          : DisplayIndex(m_buffer.Caret());
  PangoRectangle c = CaretInLayout(layout, ByteOf(index));
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  RECT format = FormatRect();
  if (IsMultiLine()) {
    // The vertical scroll changes only as far as needed to show the caret's line, then is clamped
    // between 0 and the height the text exceeds the view by.
    int height = format.bottom - format.top, top = PANGO_PIXELS(c.y);
    int bottom = top + PANGO_PIXELS(c.height);
    if (top < m_scrollY)
      m_scrollY = top;
    else if (bottom > m_scrollY + height)
      m_scrollY = bottom - height;
    m_scrollY = std::clamp(m_scrollY, 0, std::max(logical.height - height, 0));
    return;
  }
  int avail = format.right - format.left, x = PANGO_PIXELS(c.x);
  // When the whole line fits, no horizontal scroll is kept.
  if (logical.width < avail) {
    m_scrollX = 0;
    return;
  }
  // Going left shows a quarter of the width before the caret, as the caret then usually
  // keeps going left; going right keeps the caret at the right edge.
  if (x < m_scrollX)
    m_scrollX = x - avail / 4;
  else if (x >= m_scrollX + avail)
    m_scrollX = x - avail + 1;
  // The upper bound leaves one column for a caret after the last character. For text 300 px wide
  // in 100 px it is 201; a move left to x 20 from scroll 50 gives 20-25, clamped to 0.
  m_scrollX = std::clamp(m_scrollX, 0, logical.width + 1 - avail);
}

// --- changes ---

bool EditControl::Notify(WORD code) {
  // The control id goes in the low word and the code in the high word. The result is false when
  // the parent destroyed the editor, and callers must then touch no members.
  HWND hwnd = m_hwnd;  // the object may be gone after the send
  if (HWND parent = GetParent(hwnd))
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_id), code),
                reinterpret_cast<LPARAM>(hwnd));
  return Alive(hwnd);
}

void EditControl::AfterMove() {
  // Scrolling comes first because the caret rectangle given to the input method depends on it.
  // ResetBlink makes the caret show at once after the move.
  ScrollToCaret();
  ResetBlink();
  UpdateCandidateWindow();
  InvalidateRect(m_hwnd, nullptr, false);
}

bool EditControl::AfterChange(bool changed, bool truncated) {
  if (changed) {
    // The window's own text is what GetWindowText reads.
    DefWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_buffer.Text().c_str()));
    MarkLayoutDirty();
    AfterMove();
  }
  // EN_MAXTEXT is sent before EN_UPDATE and EN_CHANGE, and each step stops once the editor is
  // gone.
  if (truncated && !Notify(EN_MAXTEXT)) return false;
  if (!changed) return true;
  return Notify(EN_UPDATE) && Notify(EN_CHANGE);
}

void EditControl::MoveCaret(int pos, bool extend) {
  // Extending keeps the old anchor; otherwise the selection collapses onto the new position.
  m_buffer.SetSel(extend ? m_buffer.Anchor() : pos, pos);
  AfterMove();
}

// Returns false only when a notification destroyed the editor. Ctrl combinations reach here as the
// control codes below.
bool EditControl::TypeChar(wchar_t c) {
  switch (c) {
    case 0x01:  // Ctrl+A
      m_buffer.SelectAll();
      AfterMove();
      return true;
    case 0x03: return Copy();   // Ctrl+C
    case 0x16: return Paste();  // Ctrl+V
    case 0x18: return Cut();    // Ctrl+X
    case 0x1A: return Undo();   // Ctrl+Z
    case 0x08:                  // Backspace
      // In a read-only editor, Backspace does nothing and reports success.
      return IsReadOnly() || AfterChange(m_buffer.DeleteBackward(), false);
    case L'\r': {
      if (!IsMultiLine() || IsReadOnly()) return true;
      // A line break is Kind::Other, so it ends a run of typing and is its own undo step.
      auto r = m_buffer.Replace(L"\r\n", EditBuffer::Kind::Other);
      return AfterChange(r.changed, r.truncated);
    }
    default:
      break;
  }
  // Tab and the other control characters insert nothing.
  if (c < 0x20 || c == 0x7F || IsReadOnly()) return true;
  // ES_NUMBER accepts only the ASCII digits.
  if ((Style() & ES_NUMBER) && (c < L'0' || c > L'9')) return true;
  auto r = m_buffer.Replace(std::wstring(1, c), EditBuffer::Kind::Typing);
  return AfterChange(r.changed, r.truncated);
}

bool EditControl::Copy() {
  // A password field never copies, so hidden text does not reach the clipboard.
  if (IsPassword() || !m_buffer.HasSelection()) return true;
  SetClipboardText(ToClipboard(m_buffer.SelectedText()));
  return true;
}

bool EditControl::Cut() {
  if (IsPassword() || IsReadOnly() || !m_buffer.HasSelection()) return true;
  SetClipboardText(ToClipboard(m_buffer.SelectedText()));
  return Clear();
}

bool EditControl::Clear() {
  if (IsReadOnly() || !m_buffer.HasSelection()) return true;
  auto r = m_buffer.Replace(L"", EditBuffer::Kind::Other);
  return AfterChange(r.changed, r.truncated);
}

bool EditControl::Paste() {
  std::wstring text;
  if (IsReadOnly() || !GetClipboardText(text)) return true;
  text = FromClipboard(text);
  // A single line takes the first line of the clipboard.
  if (!IsMultiLine()) text = text.substr(0, text.find(L'\r'));
  if (text.empty()) return true;
  // A single non-digit rejects the whole paste, rather than filtering it.
  if ((Style() & ES_NUMBER) &&
      std::any_of(text.begin(), text.end(), [](wchar_t c) { return c < L'0' || c > L'9'; }))
    return true;
  auto r = m_buffer.Replace(text, EditBuffer::Kind::Other);
  return AfterChange(r.changed, r.truncated);
}

bool EditControl::Undo() {
  if (IsReadOnly()) return true;
  return AfterChange(m_buffer.Undo(), false);
}

int EditControl::LineEdge(bool end) {
  PangoLayout* layout = Layout();
  int line = 0, x = 0;
  // Finds the layout line that holds the caret.
  pango_layout_index_to_line_x(layout, ByteOf(DisplayIndex(m_buffer.Caret())), 0, &line, &x);
  PangoLayoutLine* l = pango_layout_get_line_readonly(layout, line);
  if (!l) return m_buffer.Caret();
  // The end is the byte just after the line's text: on a wrapped line that is where the next line
  // starts, and on the last line it is the end of the text.
  int byte = end ? l->start_index + l->length : l->start_index;
  return BufferPos(CharOfByte(byte));
}

int EditControl::VerticalNeighbour(bool down) {
  PangoLayout* layout = Layout();
  PangoRectangle c = CaretInLayout(layout, ByteOf(DisplayIndex(m_buffer.Caret())));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  // Probes half a pixel below the caret's box, or above it, at the caret's own x. If the probe
  // falls outside the text, the caret stays. No column is remembered between moves.
  int y = down ? c.y + c.height + PANGO_SCALE / 2 : c.y - PANGO_SCALE / 2;
  if (y < 0 || y >= logical.height) return m_buffer.Caret();
  int byte = 0, trailing = 0;
  pango_layout_xy_to_index(layout, c.x, y, &byte, &trailing);
  return BufferPos(CharOfByte(byte) + trailing);
}

void EditControl::OnKeyDown(UINT vk) {
  // A negative GetKeyState value means the key is held down.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int caret = m_buffer.Caret();
  // A single line takes Up and Down as Left and Right.
  if (!IsMultiLine() && (vk == VK_UP || vk == VK_DOWN)) vk = vk == VK_UP ? VK_LEFT : VK_RIGHT;
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT: {
      bool left = vk == VK_LEFT;
      int pos;
      // A plain Left or Right with a selection collapses it to its start or end without moving any
      // further.
      if (!shift && !ctrl && m_buffer.HasSelection())
        pos = left ? m_buffer.SelStart() : m_buffer.SelEnd();  // the selection collapses
      else if (ctrl)
        pos = left ? m_buffer.WordLeft(caret) : m_buffer.WordRight(caret);
      else
        pos = left ? m_buffer.PrevPos(caret) : m_buffer.NextPos(caret);
      MoveCaret(pos, shift);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      MoveCaret(VerticalNeighbour(vk == VK_DOWN), shift);
      break;
    case VK_HOME:
      // Ctrl, or a single line, makes Home and End go to the ends of the whole text; otherwise
      // they go to the ends of the caret's visual line.
      MoveCaret(IsMultiLine() && !ctrl ? LineEdge(false) : 0, shift);
      break;
    case VK_END:
      MoveCaret(IsMultiLine() && !ctrl ? LineEdge(true) : m_buffer.Length(), shift);
      break;
    case VK_DELETE:
      // Shift+Delete cuts; a plain Delete removes forward unless the editor is read-only.
      if (shift)
        Cut();
      else if (!IsReadOnly())
        AfterChange(m_buffer.DeleteForward(), false);
      break;
    case VK_INSERT:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (ctrl)
        Copy();
      else if (shift)
        Paste();
      break;
    default:
      break;
  }
}

// --- focus, caret, input method ---

void EditControl::ResetBlink() {
  m_blinkEpoch = Clock::NowMs();
  // Restarting the timer and the epoch starts a new blink cycle, beginning with the caret shown.
  if (m_focused) SetTimer(m_hwnd, kEditCaretTimer, kCaretBlinkMs, nullptr);
}

bool EditControl::CaretVisible() {
  // The caret is hidden while a selection is shown, except during composition, which draws no
  // selection. Elapsed time in [0, B) from the epoch shows the caret, [B, 2B) hides it, and so on,
  // where B is kCaretBlinkMs.
  if (!m_focused || (!m_composing && m_buffer.HasSelection())) return false;
  return (Clock::NowMs() - m_blinkEpoch) / kCaretBlinkMs % 2 == 0;
}

void EditControl::UpdateCandidateWindow() {
  if (m_focused) StartTextInput(m_hwnd, CaretRect());
}

// --- drawing ---

void EditControl::Paint() {
  HWND hwnd = m_hwnd;
  // Validating first means invalidations made while painting, by the parent's colour handler for
  // example, stay pending and cause another paint.
  ValidateRect(hwnd, nullptr);
  bool enabled = IsWindowEnabled(hwnd);
  // Read-only and disabled editors ask the parent with WM_CTLCOLORSTATIC and default to the grey
  // background; others use WM_CTLCOLOREDIT.
  bool staticLook = IsReadOnly() || !enabled;
  EditColorContext ctx;
  if (staticLook) ctx.backColor = kReadOnlyBack;
  COLORREF brush = ctx.backColor;
  if (HWND parent = GetParent(hwnd)) {
    LRESULT answer = SendMessage(parent, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                 reinterpret_cast<WPARAM>(&ctx), reinterpret_cast<LPARAM>(hwnd));
    if (!Alive(hwnd)) return;
    // A non-zero answer is a brush for the whole client area. A zero answer discards whatever the
    // parent wrote into ctx and keeps the defaults.
    if (answer) {
      brush = reinterpret_cast<const SolidBrush*>(answer)->color;
    } else {
      ctx = EditColorContext{};
      if (staticLook) ctx.backColor = kReadOnlyBack;
    }
  }
  Surface* dc = GetWindowSurface(hwnd);
  if (!dc || !dc->IsValid()) return;
  RECT client{0, 0, dc->Width(), dc->Height()};
  dc->Flush();
  cairo_t* cr = cairo_create(dc->GetCairoSurface());
  // SOURCE replaces the pixels, alpha included, instead of blending the brush over the last frame.
  // OVER then blends the text.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  FillRect(cr, client, brush);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  PangoLayout* layout = Layout();
  POINT o = Origin();
  RECT format = FormatRect();
  cairo_rectangle(cr, format.left, format.top, format.right - format.left,
                  format.bottom - format.top);
  // The clip keeps scrolled text out of the margins.
  cairo_clip(cr);
  // The text colour's background fills only the text's logical box, and only when it differs from
  // the brush and the parent did not ask for transparency.
  if (!ctx.transparent && ctx.backColor != brush) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    FillRect(cr, RECT{o.x + logical.x, o.y + logical.y, o.x + logical.x + logical.width,
                      o.y + logical.y + logical.height}, ctx.backColor);
  }
  SetSource(cr, enabled ? ctx.textColor : kGrayText);
  cairo_move_to(cr, o.x, o.y);
  pango_cairo_show_layout(cr, layout);

  // The selection, while the editor has the focus (or keeps it shown): its background,
  // then the text again in the highlight colour inside it.
  bool showSelection = (m_focused || (Style() & ES_NOHIDESEL)) && !m_composing &&
                       m_buffer.HasSelection();
  if (showSelection) {
    // Valid because Layout ran above and rebuilt the offsets.
    int startByte = ByteOf(m_buffer.SelStart()), endByte = ByteOf(m_buffer.SelEnd());
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
      int lineStart = line->start_index, lineEnd = line->start_index + line->length;
      // Skips lines that the selection does not touch.
      if (endByte <= lineStart || startByte > lineEnd) continue;
      int top = 0, bottom = 0, count = 0;
      int* ranges = nullptr;
      pango_layout_iter_get_line_yrange(it, &top, &bottom);
      // The selection's horizontal spans on this line are added as rectangles to one path. Their
      // union becomes the area for the highlight.
      pango_layout_line_get_x_ranges(line, std::max(startByte, lineStart),
                                     std::min(endByte, lineEnd), &ranges, &count);
      for (int i = 0; i < count; ++i)
        cairo_rectangle(cr, o.x + PANGO_PIXELS_FLOOR(ranges[2 * i]), o.y + PANGO_PIXELS_FLOOR(top),
                        PANGO_PIXELS_CEIL(ranges[2 * i + 1]) - PANGO_PIXELS_FLOOR(ranges[2 * i]),
                        PANGO_PIXELS_CEIL(bottom) - PANGO_PIXELS_FLOOR(top));
      g_free(ranges);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    // The preserved path is filled with the highlight, then the text is drawn again in the
    // highlight colour clipped to it, and the clip is reset for the caret.
    cairo_clip_preserve(cr);
    SetSource(cr, kHighlightBack);
    cairo_fill(cr);
    SetSource(cr, kHighlightText);
    cairo_move_to(cr, o.x, o.y);
    pango_cairo_show_layout(cr, layout);
    cairo_reset_clip(cr);
  }
  if (CaretVisible()) {
    cairo_reset_clip(cr);
    // The caret is drawn last, over text and selection, in the text colour or grey when disabled.
    FillRect(cr, CaretRect(), enabled ? ctx.textColor : kGrayText);
  }
  cairo_destroy(cr);
  dc->MarkDirty();
  PresentWindow(hwnd, client);
}

// --- messages ---

LRESULT EditControl::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = m_hwnd;
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_SETTEXT: {
      // SetText empties undo, clears the modified flag and puts the caret at 0; scrolling is reset
      // too.
      m_buffer.SetText(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"");
      m_scrollX = m_scrollY = 0;
      DefWindowProc(hwnd, msg, wParam, lParam);
      MarkLayoutDirty();
      AfterMove();
      // EN_CHANGE is sent only if the editor survived EN_UPDATE.
      if (Notify(EN_UPDATE)) Notify(EN_CHANGE);
      return 1;
    }
    case WM_SETFONT:
      if (wParam) {
        // The font is copied, so the sender's EditFont need not outlive the message. A non-zero
        // low word of lParam also repaints.
        m_font = *reinterpret_cast<const EditFont*>(wParam);
        m_hasFont = true;
        m_pixelSize = PixelSizeOf(m_context, m_font);
        MarkLayoutDirty();
        ScrollToCaret();
        UpdateCandidateWindow();
      }
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, false);
      return 0;
    case WM_GETFONT:
      // Returns the address of the editor's own copy, which is valid while the editor lives.
      return m_hasFont ? reinterpret_cast<LRESULT>(&m_font) : 0;
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(m_buffer.SelStart());
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(m_buffer.SelEnd());
      // The packed return value caps both ends at 0xFFFF; the DWORD pointers receive the full
      // values.
      return MAKELPARAM(std::min(m_buffer.SelStart(), 0xFFFF), std::min(m_buffer.SelEnd(), 0xFFFF));
    }
    case EM_SETSEL: {
      int anchor = static_cast<int>(static_cast<intptr_t>(wParam));
      int caret = static_cast<int>(lParam);
      // SetSel clamps, so (0, -1) selects everything.
      if (anchor == -1)
        m_buffer.SetSel(m_buffer.Caret(), m_buffer.Caret());  // only removes the selection
      else
        m_buffer.SetSel(anchor, caret);
      AfterMove();
      return 0;
    }
    case EM_REPLACESEL: {
      auto r = m_buffer.Replace(lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"",
                                EditBuffer::Kind::Other, wParam != 0);
      AfterChange(r.changed, r.truncated);
      return 0;
    }
    case EM_LIMITTEXT:
      // Capping before the cast keeps a huge WPARAM from turning negative; 0 becomes the maximum
      // in SetLimit.
      m_buffer.SetLimit(static_cast<int>(std::min<WPARAM>(wParam, EditBuffer::kMaxLimit)));
      return 0;
    case EM_GETLIMITTEXT:
      return m_buffer.GetLimit();
    case EM_SETREADONLY:
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, false);
      return 1;
    case EM_SETPASSWORDCHAR:
      // Zero also clears ES_PASSWORD. The layout is rebuilt because the display text switches
      // between masked and plain.
      m_passwordChar = static_cast<wchar_t>(wParam);
      SetWindowLong(hwnd, GWL_STYLE, wParam ? (Style() | ES_PASSWORD) : (Style() & ~ES_PASSWORD));
      MarkLayoutDirty();
      AfterMove();
      return 0;
    case EM_GETPASSWORDCHAR:
      return m_passwordChar;
    case EM_CANUNDO:
      return m_buffer.CanUndo();
    case EM_UNDO:
    case WM_UNDO: {
      // Reports whether an undo could take place; a read-only editor performs none.
      bool could = m_buffer.CanUndo() && !IsReadOnly();
      Undo();
      return could;
    }
    case EM_EMPTYUNDOBUFFER:
      m_buffer.EmptyUndo();
      return 0;
    case EM_GETMODIFY:
      return m_buffer.IsModified();
    case EM_SETMODIFY:
      m_buffer.SetModified(wParam != 0);
      return 0;
    case EM_SETMARGINS:
      if (wParam == EC_USEFONTINFO) {
        // EC_USEFONTINFO sets both margins to a quarter of the font's pixel size; for 16 px that
        // is 4.
        m_marginLeft = m_marginRight = m_pixelSize / 4;
      } else {
        if (wParam & EC_LEFTMARGIN) m_marginLeft = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN) m_marginRight = HIWORD(lParam);
      }
      AfterMove();
      return 0;
    case EM_GETMARGINS:
      return MAKELPARAM(m_marginLeft, m_marginRight);
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect();
      return 0;
    case EM_SCROLLCARET:
      AfterMove();
      return 1;
    case EM_POSFROMCHAR: {
      int pos = static_cast<int>(wParam);
      // The end position has no character, so it also gives -1. The result is packed as x in the
      // low word and y in the high word of client coordinates.
      if (pos < 0 || pos >= m_buffer.Length()) return -1;
      PangoLayout* layout = Layout();  // before ByteOf: it brings the offsets up to date
      PangoRectangle r;
      pango_layout_index_to_pos(layout, ByteOf(DisplayIndex(pos)), &r);
      POINT o = Origin();
      return MAKELPARAM(o.x + PANGO_PIXELS(r.x), o.y + PANGO_PIXELS(r.y));
    }
    case EM_GETLINECOUNT:
      return IsMultiLine() ? pango_layout_get_line_count(Layout()) : 1;
    case WM_CUT: Cut(); return 0;
    case WM_COPY: Copy(); return 0;
    case WM_PASTE: Paste(); return 0;
    case WM_CLEAR: Clear(); return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Only a multi-line editor with ES_WANTRETURN asks for every key, Enter included.
      if (IsMultiLine() && (Style() & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_CHAR:
      TypeChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_IME_STARTCOMPOSITION:
      // Password fields take no composition, as the input method is off for them.
      if (IsPassword() || IsReadOnly()) return 0;
      m_composing = true;
      m_composition.clear();
      m_compositionCursor = 0;
      MarkLayoutDirty();
      AfterMove();
      return 0;
    case WM_IME_COMPOSITION:
      if (m_composing && (lParam & GCS_COMPSTR)) {
        std::wstring text;
        int cursor = 0;
        // If the composition cannot be read, the previous one stays shown, but it is still laid
        // out and redrawn.
        if (Input::GetComposition(text, cursor)) {
          m_composition = text;
          m_compositionCursor = cursor;
        }
        MarkLayoutDirty();
        AfterMove();
      }
      return 0;
    case WM_IME_ENDCOMPOSITION:
      if (m_composing) {
        m_composing = false;
        m_composition.clear();
        MarkLayoutDirty();
        AfterMove();
      }
      return 0;
    case WM_SETFOCUS:
      m_focused = true;
      ResetBlink();
      UpdateCandidateWindow();
      InvalidateRect(hwnd, nullptr, false);
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus ends a drag, stops the blink, drops an unfinished composition and stops
      // text input, so the candidate window closes.
      m_focused = false;
      m_selecting = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      KillTimer(hwnd, kEditCaretTimer);
      if (m_composing) {
        m_composing = false;
        m_composition.clear();
        MarkLayoutDirty();
      }
      StopTextInput();
      InvalidateRect(hwnd, nullptr, false);
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (GetFocus() != hwnd) {
        // SetFocus runs the focus handlers, which notify the parent and may destroy the editor.
        SetFocus(hwnd);
        if (!Alive(hwnd)) return 0;
      }
      MoveCaret(PosFromPoint(point), (wParam & MK_SHIFT) != 0);
      m_selecting = true;
      // With the capture, the drag keeps selecting while the pointer is outside the window.
      SetCapture(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK: {
      // A password field selects all its text, since word boundaries would reveal the hidden
      // characters.
      auto [start, end] = IsPassword() ? std::pair<int, int>(0, m_buffer.Length())
                                       : m_buffer.WordAt(PosFromPoint(point));
      m_buffer.SetSel(start, end);
      AfterMove();
      return 0;
    }
    case WM_MOUSEMOVE:
      SetCursor(CursorId::IBeam);
      // Drags only while this window still holds the capture; moving to the same position does no
      // work.
      if (m_selecting && GetCapture() == hwnd) {
        int pos = PosFromPoint(point);
        if (pos != m_buffer.Caret()) MoveCaret(pos, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (m_selecting) {
        m_selecting = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      m_selecting = false;
      return 0;
    case WM_SIZE:
      // A new width changes the wrap width of a multi-line layout, and the view must follow the
      // caret.
      MarkLayoutDirty();
      ScrollToCaret();
      InvalidateRect(hwnd, nullptr, false);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, false);
      return 0;
    case WM_TIMER:
      if (wParam != kEditCaretTimer) return DefWindowProc(hwnd, msg, wParam, lParam);
      // Other timers go to DefWindowProc. The blink timer only repaints, and CaretVisible derives
      // the phase from the clock.
      InvalidateRect(hwnd, nullptr, false);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Returns 1 because Paint fills the whole client area itself.
      return 1;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace VexUI::Port
