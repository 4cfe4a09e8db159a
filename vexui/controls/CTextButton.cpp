// CTextButton: the text-only button's states and its four-colour picture.
#include "vexui/controls/CTextButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"

namespace VexUI {

namespace {

// The gap the title keeps from the right edge when centred or right-aligned.
constexpr int kRightGap = 6;

// The title is passed on, since it is all this button draws.
MControl* MakeTextButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CTextButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"CTextButton", MakeTextButton);

}  // namespace

CTextButton::CTextButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                         int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  m_textColor = m_colors[0];
  m_state = enabled ? kPushNormal : kPushDisabled;
}

void CTextButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? kPushNormal : kPushDisabled;
}

int CTextButton::OnControlMouseMove(UINT, const CPoint& point) {
  // Hover goes through the shared push-button logic, leaving the cursor as it is.
  return ButtonFrames::PushMove(*this, m_state, point, ButtonFrames::Cursor::Unchanged);
}

int CTextButton::OnControlLButtonDown(UINT, const CPoint& point) {
  return ButtonFrames::PushPress(*this, m_state, point, ButtonFrames::Cursor::Unchanged);
}

int CTextButton::OnControlLButtonUp(UINT, const CPoint& point) {
  return ButtonFrames::PushRelease(*this, m_state, point, ButtonFrames::ClickOrder::BeforeHover);
}

// Index i holds the colour of frame i, so the order here is the frame order: normal, hover,
// pressed, disabled.
void CTextButton::SetTextButtonColor(uint32_t normal, uint32_t hover, uint32_t pressed, uint32_t disabled) {
  m_colors[0] = normal;
  m_colors[1] = hover;
  m_colors[2] = pressed;
  m_colors[3] = disabled;
  m_textColor = normal;
  UpdateControl(1, 0);
}

void CTextButton::DrawControl(Surface& dc, const CRect&) {
  const TextFont font = GetGDIFont();
  // Measured only when the frames are rebuilt.
  const SIZE text = GetUpdate() ? SIZE{} : MRender::GetTextBounds(font, DT_LEFT | DT_SINGLELINE, m_title);
  ButtonFrames::Draw(*this, dc, 4, m_state, [&](Surface& cache, const CRect& slot, int i) {
    // An empty title leaves the frames blank.
    if (m_title.empty()) return;
    const int w = slot.Width(), h = slot.Height();
    // A value of 1 centres and 2 right-aligns, both keeping kRightGap; anything else is
    // left-aligned. With width 100 and text 40, centred x is 27 and right-aligned x is 54.
    const int x = m_hAlign == 1 ? (w - text.cx - kRightGap) / 2 : m_hAlign == 2 ? w - text.cx - kRightGap : 0;
    // A value of 4 centres and 8 bottom-aligns; height 30 and text 16 give 7 when centred. The
    // title then sits 2 pixels lower still.
    const int y = m_vAlign == 4 ? (h - text.cy) / 2 : m_vAlign == 8 ? h - text.cy : 0;
    // The pressed title sinks by one pixel.
    const int shift = i == kPushPressed ? 1 : 0;
    const int left = slot.left + x + shift, top = y + 2 + shift;
    // The box runs to the slot's right edge and moves with the text in the pressed frame.
    const CRect box(left, top, slot.left + w + shift, top + text.cy);
    MRender::DrawTextW(cache, box, m_title, m_colors[i], font, DT_LEFT | DT_SINGLELINE);
  });
}

}  // namespace VexUI
