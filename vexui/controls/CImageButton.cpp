// CImageButton: unscaled frames, the centred icon and the hover bubble.
#include "vexui/controls/CImageButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

MControl* MakeImageButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CImageButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CImageButton", MakeImageButton);

}  // namespace

CImageButton::CImageButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title,
                           int visible, int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  (void)g_registered;
}

int CImageButton::OnControlMouseMove(UINT flags, const CPoint& point) {
  // The base updates the state and returns nonzero on a change. The bubble is updated only then.
  int changed = MButton::OnControlMouseMove(flags, point);
  if (changed) SetAirBladderInfo();
  return changed;
}

void CImageButton::SetAirBladderInfo() {
  // Nothing happens in mode 0, with an empty title, or without a manager.
  if (m_bubbleMode == 0 || m_title.empty() || !m_pManager) return;
  if (m_state != kPushHover) {
    // Any state other than hover hides the bubble shown under key 0.
    m_pManager->ShowAirBladder(0, 0);
    return;
  }
  const CRect r = ButtonFrames::ScreenRect(*this);
  const int y = r.top + r.Height() / 2;
  // The anchor sits at the vertical middle of the left edge in left mode, and of the right edge in
  // any other mode.
  const CPoint anchor(m_bubbleMode == AIRBLADDER_MODE_LEFT ? r.left : r.right, y);
  m_pManager->SetAirBladderMsg(m_title, anchor, AIRBLADDER_TYPE_BUTTON, m_bubbleMode);
  m_pManager->ShowAirBladder(1, 0);
}

void CImageButton::DrawSlot(Surface& cache, const CRect& slot, int index) {
  const ImgResInfo* skin = GetImageInfo();
  if (skin && skin->image)
    ButtonFrames::DrawStripFrame(cache, *skin->image, skin->frameWidth, skin->frameHeight, index,
                                 slot.left, slot.top);
  if (m_icon) {
    // Centred, then moved 2 pixels right and 4 up. A 40x40 slot with a 16x16 icon gives x =
    // slot.left + 14 and y = 8.
    const int x = slot.left + (slot.Width() - m_iconWidth) / 2 + 2;
    const int y = (slot.Height() - m_iconHeight) / 2 - 4;
    MRender::DrawImage(cache, *m_icon, CRect(x, y, x + m_iconWidth, y + m_iconHeight), 0, 0,
                       m_iconWidth, m_iconHeight);
  }
}

}  // namespace VexUI
