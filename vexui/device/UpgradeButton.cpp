// UpgradeButton: the badge over the push button's frames.
#include "vexui/device/UpgradeButton.h"

#include "vexui/core/ControlFactory.h"

namespace VexUI {

namespace {

// Factory registered under "UpgradeButton": the caller's `a` becomes the button's visibility and
// the last int argument is ignored.
MControl* MakeUpgradeButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int) {
  return new UpgradeButton(parent, id, rect, text, a);
}

// Registration runs during static initialization of this file, so the factory can make the control
// by name before any code refers to the class.
const bool g_registered = ControlFactory::Register(L"UpgradeButton", MakeUpgradeButton);

}  // namespace

UpgradeButton::UpgradeButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible)
    : MButton(parent, id, rect, title, visible, 1) {
  (void)g_registered;
  (void)m_flag;
  m_frameSize = 8;
}

void UpgradeButton::SetUpgradeStatus(int status) {
  // exchange stores the new status and returns the old one, so setting an unchanged status asks
  // for no redraw.
  if (m_status.exchange(status) == status) return;
  UpdateControl(1, 0);
}

void UpgradeButton::DrawSlot(Surface& cache, const CRect& slot, int index) {
  MButton::DrawSlot(cache, slot, index);
  // Each frame slot drawn by MButton gets the badge on top, so the badge shows in every state
  // while the status is not 0.
  if (m_status != 0) DrawBadge(cache, slot);
}

void UpgradeButton::DrawBadge(Surface& cache, const CRect& slot) {
  // The circle is a kBadgeSize square at the slot's right edge and top with half its size as
  // radius; for a slot at left 0, width 80, it spans 64..80 and the "1" box spans 65..81, one
  // pixel lower.
  const int left = slot.left + slot.Width() - kBadgeSize;
  MRender::DrawRoundRectange(cache, CRect(left, 0, left + kBadgeSize, kBadgeSize), kBadgeSize / 2, kBadgeArgb, 0, 0);
  const int textLeft = slot.left + slot.Width() - 15;
  MRender::DrawTextW(cache, CRect(textLeft, 1, textLeft + kBadgeSize, 1 + kBadgeSize), L"1", m_textColor,
                     TextFont{GetFontFamily(), kBadgeFontSize, m_fontStyle}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VexUI
