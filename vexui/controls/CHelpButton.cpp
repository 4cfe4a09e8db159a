// CHelpButton: the help icon and its bubble.
#include "vexui/controls/CHelpButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MAirBladder.h"
#include "vexui/core/PaintManager.h"

namespace VexUI {

namespace {

// The bubble's anchor below the button's top-left corner.
constexpr int kAnchorDrop = 25;

MControl* MakeHelpButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CHelpButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CHelpButton", MakeHelpButton);

}  // namespace

CHelpButton::CHelpButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                         int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  m_frameCount = 1;
}

int CHelpButton::OnControlMouseMove(UINT, const CPoint& point) {
  if (!m_bEnabled || m_title.empty() || !m_pManager) return 0;
  if (m_rect.PtInRect(point)) {
    const CRect r = ButtonFrames::ScreenRect(*this);
    m_pManager->SetAirBladderMsg(m_title, CPoint(r.left, r.top + kAnchorDrop), AIRBLADDER_TYPE_BUTTON,
                                 AIRBLADDER_MODE_LEFT);
    m_pManager->ShowAirBladder(1, static_cast<int>(m_id));
    m_bShowing = true;
    return 0;
  }
  // Every move of the window reaches every control: only the first one outside after
  // showing hides, and the key refuses it when another control showed the bubble since.
  if (m_bShowing) {
    m_bShowing = false;
    m_pManager->ShowAirBladder(0, static_cast<int>(m_id));
  }
  return 0;
}

void CHelpButton::DrawControl(Surface& dc, const CRect&) {
  ButtonFrames::Draw(*this, dc, 1, 0, [this](Surface& cache, const CRect& slot, int) {
    const ImgResInfo* skin = GetImageInfo();
    if (skin && skin->image)
      MRender::DrawImage(cache, *skin->image, slot, 0, 0, skin->image->Width(), skin->image->Height());
  });
}

}  // namespace VexUI
