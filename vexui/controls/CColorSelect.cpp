// CColorSelect: the swatches, their layout and their messages.
#include "vexui/controls/CColorSelect.h"

#include "vexui/controls/CColorButton.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"

namespace VexUI {

namespace {

// Factory entry for "CColorSelect": the text and the last flag are ignored.
MControl* MakeColorSelect(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CColorSelect(parent, id, rect, a);
}

const bool g_registered = ControlFactory::Register(L"CColorSelect", MakeColorSelect);

// Index i is the swatch id kFirstSwatchId + i and also the index that is reported.
constexpr COLORREF kColors[CColorSelect::kSwatches] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                                        0xFF00FF, 0xFFFF00, 0xFFFFFF};

}  // namespace

CColorSelect::CColorSelect(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
}

void CColorSelect::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // A first swatch means the swatches are already built.
  if (m_swatches[0]) return;
  for (int i = 0; i < kSwatches; ++i) {
    auto* swatch = dynamic_cast<CColorButton*>(
        MPanel::CreateControl(L"CColorButton", kFirstSwatchId + i, CRect(), nullptr, 1, 1));
    if (!swatch) continue;
    swatch->SetColor(kColors[i]);
    swatch->SetGroupName(L"clr_palette_group");
    m_swatches[i] = swatch;
  }
  // White on a light theme would vanish without its border.
  if (m_swatches[kSwatches - 1]) m_swatches[kSwatches - 1]->SetVisibleBorder(1);
  LayoutSwatches();
}

void CColorSelect::LayoutSwatches() {
  for (int i = 0; i < kSwatches; ++i)
    if (m_swatches[i]) m_swatches[i]->SetRect(m_rect.left, m_rect.top + 5 + 25 * i, 20, 20);
}

void CColorSelect::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  LayoutSwatches();
}

// SetControlCheck sends no group clearing, so every swatch is set directly; any index outside 0 to
// 6 clears all of them.
void CColorSelect::SetColorIndex(int index) {
  for (int i = 0; i < kSwatches; ++i)
    if (m_swatches[i]) m_swatches[i]->SetControlCheck(i == index ? 1 : 0);
}

LRESULT CColorSelect::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (code == CN_PRESSED && id >= kFirstSwatchId && id < kFirstSwatchId + kSwatches) {
    for (CColorButton* swatch : m_swatches) {
      if (!swatch || !swatch->GetCheck() || swatch->GetColor() == 0) continue;
      // wParam is the index, derived from the id: id 633 gives 2.
      SendMessageW(CN_COLOR_CHANGED, swatch->GetControlID() - kFirstSwatchId, static_cast<LPARAM>(swatch->GetColor()));
      break;
    }
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

}  // namespace VexUI
