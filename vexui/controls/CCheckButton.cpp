// CCheckButton: the check box's states, input and picture.
#include "vexui/controls/CCheckButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

namespace {

// The last two arguments become the visible and enabled flags.
MControl* MakeCheckButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* text, int a, int b) {
  return new CCheckButton(parent, id, rect, text, a, b);
}

// Registers the class name with the factory during static initialisation; the constructor refers
// to the flag.
const bool g_registered = ControlFactory::Register(L"CCheckButton", MakeCheckButton);

}  // namespace

CCheckButton::CCheckButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title,
                           int visible, int enabled)
    : CCheckableButton(parent, id, rect, title, visible, enabled) {
  (void)g_registered;
}

// The check flips before CheckRelease so that the state follows the new check, and CN_CLICKED goes
// out last. For example, an unchecked box pressed and released inside ends checked in state 5.
int CCheckButton::OnControlLButtonUp(UINT, const CPoint& point) {
  const bool click = ButtonFrames::CheckReleaseIsClick(*this, m_bPressed, point);
  if (click) m_check = !m_check;
  int changed = ButtonFrames::CheckRelease(*this, m_state, m_check, point);
  if (click) SendMessageW(CN_CLICKED, 0, 0);
  return changed;
}

// Either the base handler's hotkey, or Space with the key focus flag and no modifiers, toggles the
// box; SetCheck does the repaint.
int CCheckButton::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
  const bool hotkey = MControlFont::OnControlKeyDown(key, repeat, modifiers) != 0;
  const bool space = m_bKeyFocus && key == VK_SPACE && modifiers == 0;
  // A box disabled after it took the focus keeps the flag, but nothing may change then.
  if (!m_bEnabled || (!hotkey && !space)) return 0;
  SetCheck(!m_check);
  SendMessageW(CN_TOGGLED, 0, m_check);
  return 1;
}

// While disabled, the current check is returned unchanged. Any nonzero value checks the box, and
// the state becomes the checked or unchecked rest frame.
int CCheckButton::SetCheck(int check) {
  if (!m_bEnabled) return m_check;
  m_check = check ? 1 : 0;
  ButtonFrames::SetState(*this, m_state, ButtonFrames::CheckRest(m_check));
  return m_check;
}

// The label starts 8 pixels right of the box. Slots 3 and 7 are the disabled frames and get the
// grey text colour.
void CCheckButton::DrawControl(Surface& dc, const CRect&) {
  ButtonFrames::Draw(*this, dc, 8, m_state, [this](Surface& cache, const CRect& slot, int i) {
    ButtonFrames::DrawCheckFrame(*this, cache, slot, i);
    if (m_title.empty()) return;
    // Without a skin the label takes the whole height.
    const int fw = m_frameWidth, fh = m_frameHeight > 0 ? m_frameHeight : slot.Height();
    const int top = (slot.Height() - fh) / 2;
    const CRect box(slot.left + fw + 8, top, slot.right, top + fh);
    const bool disabled = i == kPushDisabled || i == kCheckedStates + kPushDisabled;
    MRender::DrawTextW(cache, box, m_title, disabled ? kDisabledTextArgb : m_textColor, GetGDIFont(),
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  });
}

}  // namespace VexUI
