// MButton: states, input and the four-frame picture of the push button.
#include "vexui/controls/MButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

// ARGB grey used for the disabled frame's title.
constexpr uint32_t kDisabledTextArgb = 0xFF808080;

// Passes the title and both flags straight to the constructor.
MControl* MakeMButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new MButton(parent, id, rect, text, a, b);
}

const bool g_registered = ControlFactory::Register(L"MButton", MakeMButton);

}  // namespace

MButton::MButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible,
                 int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
  (void)g_registered;
  m_hAlign = 1;
  // Starts in the disabled frame when created disabled.
  m_state = enabled ? kPushNormal : kPushDisabled;
}

void MButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Normal even under the pointer, until the next move.
  m_state = enabled ? kPushNormal : kPushDisabled;
}

// Hover tracking and the cursor are handled by ButtonFrames, which updates m_state.
int MButton::OnControlMouseMove(UINT, const CPoint& point) {
  return ButtonFrames::PushMove(*this, m_state, point, ButtonFrames::Cursor::Hand);
}

int MButton::OnControlLButtonDown(UINT, const CPoint& point) {
  return ButtonFrames::PushPress(*this, m_state, point, ButtonFrames::Cursor::Hand);
}

int MButton::OnControlLButtonUp(UINT, const CPoint& point) {
  // ButtonFrames decides between the click and returning to normal from the press state and the
  // release point.
  return ButtonFrames::PushRelease(*this, m_state, point, ButtonFrames::ClickOrder::AfterHover);
}

// A count of 0 or less counts as 1. A strip 80 wide with 4 frames gives 20-pixel icons, and a
// failed load leaves both sizes at 0.
int MButton::SetIconImage(const std::wstring& name, int count) {
  m_icon = Port::LoadImageFile(Manager::GetSkinPath(name));
  m_iconCount = count > 0 ? count : 1;
  m_iconWidth = m_icon ? m_icon->Width() / m_iconCount : 0;
  m_iconHeight = m_icon ? m_icon->Height() : 0;
  UpdateControl(1, 0);
  return m_icon ? 1 : 0;
}

void MButton::SetFrameSize(int corner) {
  m_frameSize = corner;
  UpdateControl(1, 0);
}

void MButton::SetTextRect(const CRect& rect) {
  m_textRect = rect;
  UpdateControl(1, 0);
}

void MButton::DrawControl(Surface& dc, const CRect&) {
  // Four state slots are drawn through DrawSlot; m_state chooses the slot that shows.
  ButtonFrames::Draw(*this, dc, 4, m_state,
                     [this](Surface& cache, const CRect& slot, int i) { DrawSlot(cache, slot, i); });
}

void MButton::DrawSlot(Surface& cache, const CRect& slot, int index) {
  DrawImageFrame(cache, slot, index, m_frameSize);
  DrawTitle(cache, slot, index);
}

// A title rectangle is shifted horizontally into the slot, while its top and bottom are used as
// given.
void MButton::DrawTitle(Surface& cache, const CRect& slot, int index) {
  if (m_title.empty()) return;
  CRect box = slot;
  if (!m_textRect.IsRectEmpty())
    box = CRect(slot.left + m_textRect.left, m_textRect.top, slot.left + m_textRect.right, m_textRect.bottom);
  // The pressed frame's title sinks by one pixel.
  if (index == kPushPressed) box = CRect(box.left + 1, box.top + 1, box.right + 1, box.bottom + 1);
  // The disabled slot uses fixed grey instead of the title colour.
  MRender::DrawTextW(cache, box, m_title, index == kPushDisabled ? kDisabledTextArgb : m_textColor,
                     GetGDIFont(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace VexUI
