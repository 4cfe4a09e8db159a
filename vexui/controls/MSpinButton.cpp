// MSpinButton: value, keys, arrows and picture.
#include "vexui/controls/MSpinButton.h"

#include <string>

#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/Manager.h"
#include "vexui/core/MRender.h"
#include "vexui/port/VirtualKeys.h"

namespace VexUI {

namespace {

// Factory row: the text argument is dropped, and the two ints are passed on as the visible and
// enabled flags.
MControl* MakeSpin(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int b) {
  return new MSpinButton(parent, id, rect, a, b);
}

// The rich-text spinner needs a rich-text engine that nothing in the application uses, so
// its row creates nothing.
MControl* MakeNothing(MObject*, UINT, const CRect&, const wchar_t*, int, int) { return nullptr; }

// Runs during static initialization; because of the &&, the second row is registered only when the
// first call returns true.
const bool g_registered = ControlFactory::Register(L"MSpinButton", MakeSpin) &&
                          ControlFactory::Register(L"CSpinButton", MakeNothing);

constexpr uint32_t kTextColor = 0xFE050505;
// The value is drawn near-black, so the field is light.
constexpr uint32_t kFieldColor = 0xFFF4F4F4;
constexpr uint32_t kBorderColor = 0xFF2C3442;
constexpr uint32_t kArrowColor = 0xFF5A6170;
constexpr int kDefaultArrowWidth = 14;

// The digit of a main or keypad digit key, else -1.
int DigitOfKey(UINT key) {
  if (key >= '0' && key <= '9') return static_cast<int>(key - '0');
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return static_cast<int>(key - VK_NUMPAD0);
  return -1;
}

// A small filled triangle pointing up or down, centred in `box`.
void DrawArrow(Surface& dc, const CRect& box, bool up) {
  // Three one-pixel rows from cy - 1 downward, 2, 4 and 6 pixels wide for the up arrow (apex on
  // top) and 6, 4 and 2 for the down arrow.
  int cx = box.left + box.Width() / 2, cy = box.top + box.Height() / 2;
  for (int row = 0; row < 3; ++row) {
    int half = up ? row : 2 - row;
    dc.FillRect(RECT{cx - half - 1, cy - 1 + row, cx + half + 1, cy + row}, kArrowColor);
  }
}

}  // namespace

// The arrows are children with ids 30 and 31 so that OnMessage can tell their clicks apart; they
// have no picture yet, so this first layout uses the default width.
MSpinButton::MSpinButton(MObject* parent, UINT id, const CRect& rect, int visible, int enabled)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
  m_bEnabled = enabled;
  m_textColor = kTextColor;
  m_pUp = MPanel::CreateControl(L"CImageButton", kUpId, CRect(), nullptr, 1, 1);
  m_pDown = MPanel::CreateControl(L"CImageButton", kDownId, CRect(), nullptr, 1, 1);
  PlaceArrows();
}

void MSpinButton::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // Each arrow gets the manager before its four-frame picture; PlaceArrows runs again because
  // ArrowWidth now reads the width of the loaded picture.
  for (auto [arrow, image] : {std::pair{m_pUp, L"img_spin_up.png"}, std::pair{m_pDown, L"img_spin_down.png"}}) {
    if (!arrow) continue;
    arrow->SetManager(manager);
    if (auto* font = dynamic_cast<MControlFont*>(arrow)) font->SetImage(image, 4);
  }
  PlaceArrows();
}

int MSpinButton::ArrowWidth() const {
  auto* up = dynamic_cast<MControlFont*>(m_pUp);
  int width = up && up->GetImageSize().cx > 0 ? up->GetImageSize().cx : kDefaultArrowWidth;
  return std::min(width, m_rect.Width());
}

void MSpinButton::PlaceArrows() {
  // Both arrows share the right column and the split rounds down, so with a height of 25 the up
  // arrow gets 12 rows and the down arrow 13.
  int w = ArrowWidth(), mid = m_rect.top + m_rect.Height() / 2;
  if (m_pUp) m_pUp->SetControlRect(CRect(m_rect.right - w, m_rect.top, m_rect.right, mid));
  if (m_pDown) m_pDown->SetControlRect(CRect(m_rect.right - w, mid, m_rect.right, m_rect.bottom));
}

void MSpinButton::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  PlaceArrows();
}

// Neither clamped to the range nor wrapped, unlike typed and stepped values.
void MSpinButton::SetValue(int value) {
  if (value == m_value) return;
  m_value = value;
  UpdateControl(1, 0);
}

void MSpinButton::SetRange(int minimum, int maximum) {
  m_min = minimum;
  m_max = maximum;
}

// Overshooting an end jumps to the other end rather than wrapping by the overshoot: with 1 to 100,
// 100 + 1 gives 1 and 1 - 1 gives 100.
int MSpinButton::Step(int delta) const {
  int v = m_value + delta;
  if (v > m_max) return m_min;
  if (v < m_min) return m_max;
  return v;
}

// The value is stored and redrawn before the report, so a handler reading GetValue sees the new
// value.
void MSpinButton::Apply(int value) {
  if (value == m_value) return;
  m_value = value;
  UpdateControl(1, 0);
  SendMessageW(CN_SPIN_CHANGED, 0, 0);
}

int MSpinButton::SetControlFocus(int focus) {
  // Only a loss of focus is passed on to the panel; the return is 1 only when the spin's own focus
  // flag changed.
  if (!focus) MPanel::SetControlFocus(0);
  if ((focus != 0) == (m_bFocused != 0)) return 0;
  m_bFocused = focus;
  UpdateControl(1, 0);
  return 1;
}

int MSpinButton::OnControlLButtonDown(UINT, const CPoint& point) {
  if (!m_bEnabled || !m_rect.PtInRect(point)) return 0;
  // A top-level spin is already the manager's focus control when its press arrives, so it
  // takes the keyboard focus itself.
  SetControlFocus(1);
  return 1;
}

int MSpinButton::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) {
  if (!m_bFocused || !m_bEnabled) return MPanel::OnControlKeyDown(key, repeat, modifiers);
  // The digit is appended to the decimal text of the value, and past the digit limit typing starts
  // over. With 1 to 100 and three digits, 12 then 5 gives 125, which wraps to 1; 100 then 7 gives
  // four characters, so the value becomes 7.
  if (int digit = DigitOfKey(key); digit >= 0) {
    std::wstring typed = std::to_wstring(m_value) + std::to_wstring(digit);
    if (static_cast<int>(typed.size()) > m_digits) typed = std::to_wstring(digit);
    int v = std::stoi(typed);
    Apply(v > m_max ? m_min : v < m_min ? m_max : v);
    return 1;
  }
  switch (key) {
    // Backspace drops the last decimal digit (57 becomes 5, 5 becomes 0), and the result is
    // applied without the range wrap.
    case VK_BACK: Apply(m_value / 10); return 1;
    case VK_UP: case VK_ADD: Apply(Step(1)); return 1;
    case VK_DOWN: case VK_SUBTRACT: Apply(Step(-1)); return 1;
    case VK_LEFT: case VK_RIGHT: return 1;
    default: return MPanel::OnControlKeyDown(key, repeat, modifiers);
  }
}

LRESULT MSpinButton::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  // Arrow clicks become one wrapped step; every other message from the arrows ends here.
  if (id == kUpId || id == kDownId) {
    if (code == CN_CLICKED) Apply(Step(id == kUpId ? 1 : -1));
    return 0;
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

void MSpinButton::DrawControl(Surface& dc, const CRect&) {
  int width = m_rect.Width(), height = m_rect.Height();
  if (width <= 0 || height <= 0) return;
  // The cache is rebuilt only while m_bUpdate is 0; otherwise the last picture is copied again.
  if (!m_bUpdate) {
    UpdateMemDC(dc, width, height);
    CopyBackgroundToCache(dc);
    CRect all(0, 0, width, height);
    // A skin picture supplies four frames: normal (0), focused (2) and disabled (3). Without one,
    // the field is a rounded box whose border takes the selection colour while focused.
    if (GetImageInfo())
      DrawImageFrame(m_cache, all, m_bEnabled ? (m_bFocused ? 2 : 0) : 3, 4);
    else
      MRender::DrawRoundRectange(m_cache, all, 6, kFieldColor,
                                 m_bFocused ? Manager::GetSelectColor() : kBorderColor, 1);
    int aw = ArrowWidth();
    // The arrows' own pictures, when the skin has them, cover these.
    DrawArrow(m_cache, CRect(width - aw, 0, width, height / 2), true);
    DrawArrow(m_cache, CRect(width - aw, height / 2, width, height), false);
    MRender::DrawTextW(m_cache, CRect(6, 0, width - aw - 2, height), std::to_wstring(m_value),
                       m_bEnabled ? m_textColor : 0xFE808080, GetGDIFont(),
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  CopyCacheToTarget(dc);
}

}  // namespace VexUI
