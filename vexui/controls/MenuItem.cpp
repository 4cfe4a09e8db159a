// MenuItem: the row's states, its input and its picture.
#include "vexui/controls/MenuItem.h"

#include <algorithm>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"

namespace VexUI {

namespace {

constexpr uint32_t kTextColor = 0xFFFFFFFF;
constexpr uint32_t kDisabledTextColor = 0xFE808080;
// The one state whose text is drawn grey.
constexpr int kDisabledState = 3;

// Factory rows are always created enabled; the int becomes the visible flag.
MControl* MakeMenuItem(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int) {
  return new MenuItem(parent, id, rect, text, a, 1);
}

// The factories create "MenuItem" rows (title, a, 1) with this class from the library's start.
const bool g_registered = ControlFactory::Register(L"MenuItem", MakeMenuItem);

}  // namespace

MenuItem::MenuItem(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                   int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  // A disabled row starts in state 3 and an enabled one in 0, the rest state of an unchecked row.
  m_state = enabled ? 0 : kDisabledState;
}

void MenuItem::SetState(int state) {
  // Setting the current state again asks for no redraw.
  if (state == m_state) return;
  m_state = state;
  UpdateControl(1, 0);
}

void MenuItem::SetControlEnabled(int enabled) {
  // Enabling returns the row to the rest state of its check, for example 2 for a checked checkable
  // row, and never to a hover state.
  MControlFont::SetControlEnabled(enabled);
  // SetEnabled asks for the redraw.
  m_state = enabled ? RestState() : kDisabledState;
}

void MenuItem::SetCheck(int check) {
  // A plain item or a disabled item ignores the request.
  if (m_bCheckable && m_bEnabled) SetControlCheck(check);
}

void MenuItem::SetControlCheck(int check) {
  m_check = check;
  // A hovered row (1 or 6) stays hovered under the new check: check 1 on a hovered checkable row
  // gives 6. A disabled row keeps state 3.
  if (m_bEnabled) SetState(m_state == 1 || m_state == 6 ? HoverState() : RestState());
}

int MenuItem::OnControlMouseMove(UINT, const CPoint& point) {
  // Moves are ignored while the row is pressed, so the pressed look lasts until the release.
  if (!m_bEnabled || m_bSeparator || m_bPressed) return 0;
  // Answers 1 even after the pointer has left, once the row is back in its rest state.
  SetState(m_rect.PtInRect(point) ? HoverState() : RestState());
  return 1;
}

int MenuItem::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || m_bSeparator || !m_rect.PtInRect(point)) return 0;
  // Remembered for the release: only a release that follows a press here changes the check.
  m_bPressed = 1;
  if (m_bCheckable) {
    SetState(HoverState());
    // Reports the check as it stands before the change, which happens at the release.
    SendMessageW(CN_TOGGLED, static_cast<WPARAM>(m_check), 1);
  } else {
    // A plain item shows state 2 while the button is held.
    SetState(2);
  }
  return 1;
}

int MenuItem::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled || m_bSeparator) return 0;
  bool pressed = m_bPressed != 0;
  m_bPressed = 0;
  // A release outside returns the row to rest and reports nothing. Over a checkable row, a
  // non-empty group name sets the check to 1 instead of toggling it; the default name is
  // non-empty, so only a row with an empty name toggles.
  if (!m_rect.PtInRect(point)) {
    SetState(RestState());
  } else if (m_bCheckable) {
    // The check changes first, so that the row shows its new check at once.
    if (pressed) m_check = m_groupName.empty() ? !m_check : 1;
    SetState(HoverState());
  } else {
    // State 1 rather than rest, because the pointer is still over the row; the report is sent
    // after the state has changed.
    SetState(1);
    SendMessageW(CN_CLICKED, 0, 0);
  }
  return 1;
}

void MenuItem::DrawControl(Surface& dc, const CRect&) {
  int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    int slot = m_state;
    // The fill is drawn for states 1 and 6 and for a plain item's press (2); a checked checkable
    // row in state 2 gets no fill.
    bool hoverFill = slot == 1 || slot == 6 || (slot == 2 && !m_bCheckable);
    if (hoverFill && !m_bSeparator)
      MRender::DrawColor(m_cache, CRect(m_frameBorder, 0, width - m_frameBorder, height), m_hoverColor);
    const ImgResInfo* image = GetImageInfo();
    if (image && image->image && image->frameWidth > 0) {
      int fw = image->frameWidth, fh = image->frameHeight;
      if (m_bSeparator) {
        // A line of the picture's height, tiled across the row.
        for (int x = 0; x < width; x += fw) {
          // The last tile is cut to the width that remains: a row 100 wide with 30-pixel tiles
          // draws 30, 30, 30 and 10.
          int w = std::min(fw, width - x);
          MRender::DrawImage(m_cache, *image->image, CRect(x, 0, x + w, fh), 0, 0, w, fh);
        }
      } else {
        // A checkable row uses its state as the frame index. A plain row falls back to frame 0 for
        // states past its 4 frames, such as 6. The index is then capped to the strip's real frame
        // count.
        int frame = m_bCheckable || slot < FrameCount() ? slot : 0;
        frame = std::min(frame, image->frameCount - 1);
        // Centres the picture in the indent column: an indent of 30 and a frame 16 wide give x =
        // 7.
        int x = (m_textIndent - fw) / 2, y = (height - fh) / 2;
        MRender::DrawImage(m_cache, *image->image, CRect(x, y, x + fw, y + fh), frame * fw, 0, fw, fh);
      }
    }
    // Separators draw no text. The vertical alignment value is passed directly as format flags.
    if (!m_bSeparator)
      MRender::DrawTextW(m_cache, CRect(m_textIndent, 0, width, height), m_title,
                         slot == kDisabledState ? kDisabledTextColor : kTextColor, GetGDIFont(),
                         DT_LEFT | static_cast<UINT>(m_vAlign) | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
