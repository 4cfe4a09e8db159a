// The native tooltip's window procedure: tool bookkeeping, the show and hide timing, the
// layout below the pointer and the drawing.
#include "vexui/port/Tooltip.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "vexui/port/Fonts.h"
#include "vexui/port/Input.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Window.h"

namespace VexUI::Port {

namespace {

const wchar_t kStateProp[] = L"TooltipState";
constexpr uintptr_t kInitialTimer = 1;
constexpr uintptr_t kAutoPopTimer = 2;
// The frame and the padding between the frame and the text (plus the margins).
constexpr int kFrame = 1;
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr uint32_t kFrameArgb = 0xFF767676;

struct TooltipState {
  bool hasTool = false;
  HWND toolWindow = nullptr;
  RECT toolRect;  // the tool window's client coordinates
  std::wstring text;
  bool active = false;
  COLORREF back = 0xE1FFFF;  // the system's tip colour until the owner sets another
  COLORREF fore = 0x000000;
  int maxWidth = -1;
  RECT margin;
  TooltipFont font{L"Sans", 14};
  // The pointer is over the tool, as the relayed messages last said.
  bool inside = false;
  bool waiting = false;  // the initial delay runs
  bool shown = false;
  // A press or the automatic hide keeps the tip away until the pointer leaves the tool.
  bool suppressed = false;
};

TooltipState* State(HWND hwnd) { return static_cast<TooltipState*>(GetProp(hwnd, kStateProp)); }

uint32_t Opaque(COLORREF c) {
  return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

RECT ToolScreenRect(const TooltipState& s) {
  POINT a{s.toolRect.left, s.toolRect.top};
  if (!s.hasTool || !ClientToScreen(s.toolWindow, a)) return RECT{};
  return RECT{a.x, a.y, a.x + s.toolRect.right - s.toolRect.left,
              a.y + s.toolRect.bottom - s.toolRect.top};
}

// Whether a screen point lies on the tool: inside its rectangle and on its window (not on
// another window above it).
bool OnTool(const TooltipState& s, HWND windowUnderPoint, POINT screen) {
  return s.hasTool && windowUnderPoint &&
         GetRootWindow(windowUnderPoint) == GetRootWindow(s.toolWindow) &&
         PtInRect(ToolScreenRect(s), screen);
}

// A layout of the tip's text in the toolkit's font map, wrapped at the maximum width.
PangoLayout* MakeLayout(PangoContext* context, const TooltipState& s) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, Utf8FromWide(s.font.family).c_str());
  pango_font_description_set_absolute_size(desc, std::max(s.font.pixelSize, 1) * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);
  std::string utf8 = Utf8FromWide(s.text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  if (s.maxWidth > 0) {
    pango_layout_set_width(layout, s.maxWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  return layout;
}

struct LayoutOwner {
  PangoContext* context = pango_font_map_create_context(GetFontMap());
  PangoLayout* layout = nullptr;
  ~LayoutOwner() {
    if (layout) g_object_unref(layout);
    g_object_unref(context);
  }
};

SIZE TipSize(const TooltipState& s) {
  LayoutOwner l;
  l.layout = MakeLayout(l.context, s);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(l.layout, nullptr, &logical);
  return SIZE{logical.width + 2 * (kFrame + kPadX) + s.margin.left + s.margin.right,
              logical.height + 2 * (kFrame + kPadY) + s.margin.top + s.margin.bottom};
}

// Below the pointer, moved inside the work area; above the pointer when it does not fit
// below.
POINT TipPosition(SIZE size, POINT pointer) {
  RECT work = GetWorkArea(pointer);
  POINT at{pointer.x, pointer.y + kTooltipBelowPointer};
  if (at.y + size.cy > work.bottom) at.y = pointer.y - size.cy - 2;
  at.x = std::max(std::min(at.x, static_cast<int>(work.right) - size.cx), static_cast<int>(work.left));
  at.y = std::max(std::min(at.y, static_cast<int>(work.bottom) - size.cy), static_cast<int>(work.top));
  return at;
}

void Pop(HWND hwnd, TooltipState& s) {
  KillTimer(hwnd, kInitialTimer);
  KillTimer(hwnd, kAutoPopTimer);
  s.waiting = false;
  if (s.shown) {
    s.shown = false;
    ShowWindow(hwnd, SW_HIDE);
  }
}

bool MayShow(HWND hwnd, const TooltipState& s) {
  if (!s.active || !s.inside || s.suppressed || s.text.empty()) return false;
  if (GetWindowLong(hwnd, GWL_STYLE) & TTS_ALWAYSTIP) return true;
  return GetActiveWindow() == GetRootWindow(s.toolWindow);
}

// Starts the initial delay when the tip may show and is neither shown nor waiting.
void Arm(HWND hwnd, TooltipState& s) {
  if (s.shown || s.waiting || !MayShow(hwnd, s)) return;
  s.waiting = true;
  SetTimer(hwnd, kInitialTimer, kTooltipInitialMs, nullptr);
}

void Show(HWND hwnd, TooltipState& s) {
  SIZE size = TipSize(s);
  POINT at = TipPosition(size, Input::GetPointerPosition());
  s.shown = true;
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd, nullptr, false);
  SetTimer(hwnd, kAutoPopTimer, kTooltipAutoPopMs, nullptr);
}

// The new text of a shown tip: same place (kept inside the work area), new size.
void Relayout(HWND hwnd, TooltipState& s) {
  SIZE size = TipSize(s);
  RECT r;
  GetWindowRect(hwnd, r);
  RECT work = GetWorkArea(POINT{r.left, r.top});
  int x = std::max(std::min(static_cast<int>(r.left), static_cast<int>(work.right) - size.cx), static_cast<int>(work.left));
  int y = std::max(std::min(static_cast<int>(r.top), static_cast<int>(work.bottom) - size.cy), static_cast<int>(work.top));
  SetWindowPos(hwnd, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, false);
}

void SetInside(HWND hwnd, TooltipState& s, bool inside) {
  if (inside == s.inside) return;
  s.inside = inside;
  if (inside) {
    Arm(hwnd, s);
  } else {
    s.suppressed = false;
    Pop(hwnd, s);
  }
}

void Relay(HWND hwnd, TooltipState& s, const MSG& m) {
  switch (m.message) {
    case WM_MOUSEMOVE:
      SetInside(hwnd, s, OnTool(s, m.hwnd, m.pt));
      break;
    case WM_MOUSELEAVE:
      SetInside(hwnd, s, false);
      break;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: case WM_MOUSEWHEEL:
      s.suppressed = true;
      Pop(hwnd, s);
      break;
    default:
      break;
  }
}

void Paint(HWND hwnd, const TooltipState& s) {
  ValidateRect(hwnd, nullptr);
  Surface* dc = GetWindowSurface(hwnd);
  if (!dc || !dc->IsValid()) return;
  RECT client{0, 0, dc->Width(), dc->Height()};
  dc->FillRect(client, kFrameArgb);
  dc->FillRect(RECT{kFrame, kFrame, client.right - kFrame, client.bottom - kFrame}, Opaque(s.back));
  {
    LayoutOwner l;
    l.layout = MakeLayout(l.context, s);
    dc->Flush();
    cairo_t* cr = cairo_create(dc->GetCairoSurface());
    cairo_set_source_rgb(cr, (s.fore & 0xFF) / 255.0, ((s.fore >> 8) & 0xFF) / 255.0,
                         ((s.fore >> 16) & 0xFF) / 255.0);
    cairo_move_to(cr, kFrame + kPadX + s.margin.left, kFrame + kPadY + s.margin.top);
    pango_cairo_show_layout(cr, l.layout);
    cairo_destroy(cr);
    dc->MarkDirty();
  }
  PresentWindow(hwnd, client);
}

void OnTimer(HWND hwnd, TooltipState& s, uintptr_t id) {
  KillTimer(hwnd, id);
  if (id == kInitialTimer) {
    s.waiting = false;
    if (MayShow(hwnd, s)) Show(hwnd, s);
  } else if (id == kAutoPopTimer) {
    s.suppressed = true;
    Pop(hwnd, s);
  }
}

}  // namespace

LRESULT TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    SetProp(hwnd, kStateProp, new TooltipState);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  TooltipState* s = State(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      // A tip never takes activation, whatever its creator asked for.
      SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
      return 0;
    case WM_NCDESTROY:
      delete static_cast<TooltipState*>(RemoveProp(hwnd, kStateProp));
      return 0;
    case WM_SETFONT:
      if (wParam) s->font = *reinterpret_cast<const TooltipFont*>(wParam);
      if (s->shown) Relayout(hwnd, *s);
      return 0;
    case TTM_ADDTOOLW: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!info || !IsWindow(info->hwnd)) return 0;
      s->hasTool = true;
      s->toolWindow = info->hwnd;
      s->toolRect = info->rect;
      s->text = info->lpszText ? info->lpszText : L"";
      return 1;
    }
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
      if (!info || !s->hasTool) return 0;
      s->text = info->lpszText ? info->lpszText : L"";
      if (s->text.empty())
        Pop(hwnd, *s);
      else if (s->shown)
        Relayout(hwnd, *s);
      else
        Arm(hwnd, *s);
      return 0;
    }
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      s->suppressed = false;
      if (!s->active) {
        Pop(hwnd, *s);
      } else {
        // The pointer may already rest on the tool: the delay counts from now.
        POINT p = Input::GetPointerPosition();
        s->inside = OnTool(*s, WindowFromPoint(p), p);
        Arm(hwnd, *s);
      }
      return 0;
    case TTM_RELAYEVENT:
      if (lParam) Relay(hwnd, *s, *reinterpret_cast<const MSG*>(lParam));
      return 0;
    case TTM_POP:
      Pop(hwnd, *s);
      return 0;
    case WM_VEX_OUTSIDEPRESS:
      // A press elsewhere counts as a press; the owner's deactivation only hides.
      if (wParam == 0) s->suppressed = true;
      Pop(hwnd, *s);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_SETTIPBKCOLOR:
      s->back = static_cast<COLORREF>(wParam);
      if (s->shown) InvalidateRect(hwnd, nullptr, false);
      return 0;
    case TTM_SETTIPTEXTCOLOR:
      s->fore = static_cast<COLORREF>(wParam);
      if (s->shown) InvalidateRect(hwnd, nullptr, false);
      return 0;
    case TTM_SETMARGIN:
      if (lParam) s->margin = *reinterpret_cast<const RECT*>(lParam);
      if (s->shown) Relayout(hwnd, *s);
      return 0;
    case TTM_GETMARGIN:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = s->margin;
      return 0;
    case WM_TIMER:
      OnTimer(hwnd, *s, wParam);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int GetAnsiCodePage() {
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value) continue;
    std::string_view text(value);
    return text.substr(0, text.find_first_of("_.@")) == "zh" ? 936 : 1252;
  }
  return 1252;
}

}  // namespace VexUI::Port
