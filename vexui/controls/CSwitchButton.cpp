// CSwitchButton: the switch's states, input and two strips.
#include "vexui/controls/CSwitchButton.h"

#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/port/ImageLoader.h"

namespace VexUI {

namespace {

MControl* MakeSwitchButton(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new CSwitchButton(parent, id, rect, a, b);
}

const bool g_registered = ControlFactory::Register(L"CSwitchButton", MakeSwitchButton);

}  // namespace

CSwitchButton::CSwitchButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MControlFont(parent, id, rect, nullptr, visible, enabled, 1) {
  (void)g_registered;
  m_bTabStop = 1;
  // The state follows the enabled flag at creation, and SetControlEnabled repeats this on each
  // change.
  m_state = enabled ? kPushNormal : kPushDisabled;
}

void CSwitchButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  m_state = enabled ? kPushNormal : kPushDisabled;
}

int CSwitchButton::OnControlMouseMove(UINT, const CPoint& point) {
  // While the button is held, hover and normal are left alone until release.
  if (!m_bEnabled || m_bPressed) return 0;
  return ButtonFrames::SetState(*this, m_state, m_rect.PtInRect(point) ? kPushHover : kPushNormal);
}

int CSwitchButton::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  m_bPressed = 1;
  const int old = m_state;
  m_state = kPushHover;
  UpdateControl(1, 0);
  // Returns whether the state changed, though the frames are rebuilt either way.
  return m_state != old;
}

int CSwitchButton::OnControlLButtonUp(UINT, const CPoint& point) {
  if (!m_bEnabled) return 0;
  // A click needs both a press inside and a release inside. A release outside drops back to
  // normal, and one inside keeps the hover state.
  const bool click = m_bPressed && m_rect.PtInRect(point);
  m_bPressed = 0;
  const int old = m_state;
  if (!m_rect.PtInRect(point)) m_state = kPushNormal;
  if (click) {
    m_check = !m_check;
    // The other strip: the frames are rebuilt.
    UpdateControl(1, 0);
    // The report carries the new check, 1 or 0, in lParam.
    SendMessageW(CN_CLICKED, 0, m_check);
    return 1;
  }
  if (m_state != old) UpdateControl(0, 0);
  return m_state != old;
}

int CSwitchButton::SetImage(const std::wstring& checkedName, const std::wstring& uncheckedName, int count) {
  // A count of 0 or less is taken as 1. Each frame is the strip's width divided by the count, so a
  // 240-pixel strip of 4 frames gives 60-pixel frames.
  count = count > 0 ? count : 1;
  m_checked = Port::LoadImageFile(Manager::GetSkinPath(checkedName));
  m_unchecked = Port::LoadImageFile(Manager::GetSkinPath(uncheckedName));
  m_frameCount = count;
  // A strip that failed to load gets zero sizes and is skipped when drawing.
  m_checkedWidth = m_checked ? m_checked->Width() / count : 0;
  m_checkedHeight = m_checked ? m_checked->Height() : 0;
  m_uncheckedWidth = m_unchecked ? m_unchecked->Width() / count : 0;
  m_uncheckedHeight = m_unchecked ? m_unchecked->Height() : 0;
  UpdateControl(1, 0);
  return 1;
}

void CSwitchButton::SetCheck(int check) {
  check = check ? 1 : 0;
  // Any nonzero value counts as 1. Setting the current value does nothing, and a change sends no
  // CN_CLICKED.
  if (check == m_check) return;
  m_check = check;
  m_state = kPushNormal;
  UpdateControl(1, 0);
}

void CSwitchButton::DrawControl(Surface& dc, const CRect&) {
  ButtonFrames::Draw(*this, dc, 4, m_state, [this](Surface& cache, const CRect& slot, int i) {
    const Surface* strip = m_check ? m_checked.get() : m_unchecked.get();
    const int fw = m_check ? m_checkedWidth : m_uncheckedWidth;
    const int fh = m_check ? m_checkedHeight : m_uncheckedHeight;
    // The strip for the current check supplies frame i at the slot's left, centred vertically: a
    // 30-pixel slot with 20-pixel frames puts it at y 5.
    if (strip) ButtonFrames::DrawStripFrame(cache, *strip, fw, fh, i, slot.left, (slot.Height() - fh) / 2);
  });
}

}  // namespace VexUI
