// MShadow: following the dialog, the setters and the soft-shadow picture.
#include "vexui/core/MShadow.h"

#include <algorithm>
#include <cmath>

#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {
// Both bounds are inclusive: SetSize(35) is accepted and SetSize(36) is rejected.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }
}  // namespace

MShadow::MShadow() = default;
MShadow::~MShadow() = default;

// The show flag is stored before either branch so that Update sees it. When the shadow window
// already exists, the call only refreshes it: the owner stays the one it was created with, and
// nothing is re-registered.
int MShadow::Create(HWND parent, int show, int force) {
  if (!Port::IsWindow(parent)) return 0;
  m_show = show;
  if (Port::IsWindow(m_hWnd)) {
    Update();
    return 1;
  }
  // With `force` the class name is unregistered before creation, so this creation starts from a
  // fresh registration of it.
  if (force) Port::UnregisterClass(GetWindowClassName());
  // The owner is set before creation because the final Update reads it; a failed creation still
  // leaves it set.
  m_hOwner = parent;
  // Layered and click-through: pointer input goes to whatever lies below the shadow.
  MWindow::Create(parent, L"", WS_POPUP,
                  WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, CRect());
  if (!Port::IsWindow(m_hWnd)) return 0;
  Update();
  return 1;
}

LRESULT MShadow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      // Validating first stops the same paint request from repeating. Paint only copies the cached
      // picture; all drawing happens in Update.
      Port::ValidateRect(m_hWnd, nullptr);
      Surface* dc = Port::GetWindowSurface(m_hWnd);
      if (!dc || !dc->IsValid()) return 0;
      dc->CopyFrom(m_picture, 0, 0, 0, 0, dc->Width(), dc->Height());
      Port::PresentWindow(m_hWnd, CRect(0, 0, dc->Width(), dc->Height()));
      return 0;
    }
    // Reporting the background as erased keeps anything from clearing the surface before the copy.
    case WM_ERASEBKGND:
      return 1;
    default:
      return CallPrevious(msg, wParam, lParam);
  }
}

void MShadow::OnParentMessage(UINT msg, WPARAM, LPARAM) {
  switch (msg) {
    case WM_MOVE: case WM_SIZE: case WM_SHOWWINDOW: case WM_WINDOWPOSCHANGED:
      Update();
      break;
    default:
      break;
  }
}

// The shadow also hides while its dialog is minimized or maximized, not only when the dialog is
// hidden.
bool MShadow::ShouldShow() const {
  return m_show && !m_disabled && Port::IsWindowVisible(m_hOwner) && !Port::IsIconic(m_hOwner) &&
         !Port::IsZoomed(m_hOwner);
}

CRect MShadow::ShadowRect(const CRect& parent) const {
  CRect r = parent;
  if (m_image) {
    r = CRect(r.left - m_corners.left, r.top - m_corners.top, r.right + m_corners.right,
              r.bottom + m_corners.bottom);
  } else {
    // Deflating by a negative amount grows the rectangle on every side. For example, a 400x300
    // dialog with size 0 and sharpness 8 gives 416x316, which is then moved by the position (0, 2
    // by default).
    r.Deflate(-(m_size + m_sharpness));
  }
  r.Offset(m_position.x, m_position.y);
  return r;
}

void MShadow::Update() {
  if (!Port::IsWindow(m_hWnd) || m_disabled) return;
  CRect parent;
  Port::GetWindowRect(m_hOwner, parent);
  CRect r = ShadowRect(parent);
  // A strongly negative size can empty the rectangle. For example, size -35 with sharpness 0 on a
  // 60-pixel-wide dialog gives a width of -10, and the shadow is hidden.
  if (!ShouldShow() || r.IsRectEmpty()) {
    if (IsWindowVisible()) MWindow::ShowWindow(SW_HIDE);
    return;
  }
  // The picture is rebuilt only when a setter invalidated it or the window size changed. A plain
  // move of the dialog, or SetPosition, reuses it.
  if (!m_pictureValid || m_picture.Width() != r.Width() || m_picture.Height() != r.Height()) {
    m_picture.Resize(r.Width(), r.Height());
    if (m_image) {
      MRender::DrawImageFrameMID(m_picture, *m_image, CRect(0, 0, r.Width(), r.Height()), 0, 0,
                                 m_image->Width(), m_image->Height(), m_corners.left,
                                 m_corners.top, m_corners.right, m_corners.bottom);
    } else {
      // The shape is the dialog grown by the size, while the picture is larger by the sharpness on
      // each side, so the shape sits centred. For example, 400x300 with size 4 and sharpness 8
      // gives a 408x308 shape in a 424x324 picture.
      SIZE shape{parent.Width() + 2 * m_size, parent.Height() + 2 * m_size};
      DrawSoftShadow(m_picture, shape, m_sharpness, m_darkness, m_color);
    }
    m_pictureValid = true;
  }
  Port::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
  if (!IsWindowVisible()) {
    MWindow::ShowWindow(SW_SHOWNA);
    Port::Backend::Get().SetInputPassThrough(m_hWnd);
    // A window shown later stacks above the earlier ones: the active dialog goes back on
    // top of its shadow (an inactive one is not raised, which would activate it).
    if (Port::GetActiveWindow() == m_hOwner && Port::IsWindowVisible(m_hOwner))
      Port::SetWindowPos(m_hOwner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Invalidating makes WM_PAINT copy the picture again even when the window only moved.
  InvalidateRect(nullptr, 0);
}

void MShadow::DrawSoftShadow(Surface& out, SIZE shape, int sharpness, int darkness, COLORREF color) {
  // The picture is cleared to transparent first, so an empty shape leaves nothing visible.
  out.FillRect(CRect(0, 0, out.Width(), out.Height()), 0);
  if (shape.cx <= 0 || shape.cy <= 0) return;
  // Flush and MarkDirty bracket the direct row writes below.
  out.Flush();
  const double hw = shape.cx / 2.0, hh = shape.cy / 2.0;
  const double cx = sharpness + hw, cy = sharpness + hh;
  // The radius is capped at half the shape, so a small shape becomes a capsule instead of having
  // negative straight parts.
  const double r = std::min({static_cast<double>(kCornerRadius), hw, hh});
  const uint32_t red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
  for (int y = 0; y < out.Height(); ++y) {
    uint32_t* row = out.Row(y);
    for (int x = 0; x < out.Width(); ++x) {
      // The signed distance from the pixel's centre to the rounded shape (negative inside).
      double px = std::abs(x + 0.5 - cx) - (hw - r), py = std::abs(y + 0.5 - cy) - (hh - r);
      // Outside a corner this is the distance to the arc; inside the shape it is the negative
      // distance to the nearest side.
      double d = std::hypot(std::max(px, 0.0), std::max(py, 0.0)) + std::min(std::max(px, py), 0.0) - r;
      // A hard edge is smoothed over one pixel; a soft one falls off smoothly over twice
      // the sharpness, centred on the edge, as a blur of the shape would.
      double coverage;
      if (sharpness <= 0) {
        coverage = std::clamp(0.5 - d, 0.0, 1.0);
      } else {
        // Full darkness is reached at d = -sharpness and nothing remains at d = +sharpness. For
        // example, with sharpness 8 and darkness 120, a pixel on the edge (d = 0) gets t = 0.5,
        // coverage 0.5 and alpha 60.
        double t = std::clamp((sharpness - d) / (2.0 * sharpness), 0.0, 1.0);
        coverage = t * t * (3 - 2 * t);
      }
      uint32_t a = static_cast<uint32_t>(std::lround(darkness * coverage));
      // The channels are scaled by alpha to store premultiplied pixels; COLORREF keeps red in its
      // low byte.
      row[x] = (a << 24) | ((red * a / 255) << 16) | ((green * a / 255) << 8) | (blue * a / 255);
    }
  }
  out.MarkDirty();
}

int MShadow::SetSize(int size) {
  if (!InRange(size, -kRangeMax, kRangeMax)) return 0;
  m_size = size;
  m_pictureValid = false;
  Update();
  return 1;
}

int MShadow::SetSharpness(int sharpness) {
  if (!InRange(sharpness, 0, kRangeMax)) return 0;
  m_sharpness = sharpness;
  m_pictureValid = false;
  Update();
  return 1;
}

int MShadow::SetDarkness(int darkness) {
  if (!InRange(darkness, 0, 255)) return 0;
  m_darkness = darkness;
  m_pictureValid = false;
  Update();
  return 1;
}

// Unlike the other setters, this one leaves the picture valid, because only the window's placement
// shifts.
int MShadow::SetPosition(int x, int y) {
  if (!InRange(x, -kRangeMax, kRangeMax) || !InRange(y, -kRangeMax, kRangeMax)) return 0;
  m_position = CPoint(x, y);
  Update();
  return 1;
}

void MShadow::SetShadowColor(COLORREF color) {
  m_color = color;
  m_pictureValid = false;
  Update();
}

namespace {
// A negative field keeps the stored margin, so passing -1 for a side leaves that side unchanged.
void KeepNonNegative(CRect& kept, const CRect& given) {
  if (given.left >= 0) kept.left = given.left;
  if (given.top >= 0) kept.top = given.top;
  if (given.right >= 0) kept.right = given.right;
  if (given.bottom >= 0) kept.bottom = given.bottom;
}
}  // namespace

int MShadow::SetShadowImage(const std::wstring& name, const CRect& corners) {
  // A failed load leaves no image, so ShadowRect and Update fall back to the soft shadow; the
  // margins are still stored.
  m_image = Port::LoadImageFile(Manager::GetSkinPath(name));
  KeepNonNegative(m_corners, corners);
  m_pictureValid = false;
  Update();
  return m_image ? 1 : 0;
}

int MShadow::SetShadowImage(UINT resourceId, const CRect& corners) {
  m_image = MRender::LoadImageFromIDResource(resourceId, L"PNG", Manager::GetInstance());
  KeepNonNegative(m_corners, corners);
  m_pictureValid = false;
  Update();
  return m_image ? 1 : 0;
}

void MShadow::SetShadowShow(int show) {
  m_show = show;
  Update();
}

void MShadow::DisableShadow(int disable) {
  m_disabled = disable;
  // Disabling hides the window directly, because Update returns early while the shadow is
  // disabled.
  if (disable) {
    if (IsWindowVisible()) MWindow::ShowWindow(SW_HIDE);
    return;
  }
  Update();
}

}  // namespace VexUI
