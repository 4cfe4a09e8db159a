// The "lists" section's page of colours: the four colour pickers. The colour wheel sits at
// the page's top-left; the page prints where it is ("colours wheel <left> <top> <right>
// <bottom>", window client coordinates), so that a test can click it wherever the page lies.
#include "vexui/controls/CColorButton.h"
#include "vexui/controls/CColorPalette.h"
#include "vexui/controls/CColorSelect.h"
#include "vexui/controls/CirclePalette.h"
#include "vexui/controls/MEdit.h"
#include "vexui/controls/MPalette.h"
#include "vexui/core/MPanel.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

namespace {

constexpr UINT kWheelId = 601;
constexpr UINT kPaletteId = 602;
constexpr UINT kChooserId = 603;
constexpr UINT kSwatchesId = 604;

}  // namespace

void BuildColoursPage(DemoDialog&, MPanel& page) {
  const CRect r = page.GetRect();
  const int left = r.left + 20, top = r.top + 20;

  const CRect wheelRect(left, top, left + 140, top + 140);
  if (auto* wheel = dynamic_cast<CirclePalette*>(page.CreateControl(L"CirclePalette", kWheelId, wheelRect, nullptr, 1, 1))) {
    wheel->SetImage(L"controls\\color_wheel.png", 1);
    PrintLine("colours wheel " + std::to_string(wheelRect.left) + " " + std::to_string(wheelRect.top) + " " +
              std::to_string(wheelRect.right) + " " + std::to_string(wheelRect.bottom));
  }

  if (auto* palette = dynamic_cast<MPalette*>(
          page.CreateControl(L"MPalette", kPaletteId, CRect(left + 164, top, left + 404, top + 150), nullptr, 1, 1)))
    palette->SetThumbImage(L"img_palette_thumb.png");

  page.CreateControl(L"CColorSelect", kSwatchesId, CRect(left + 428, top - 5, left + 448, top + 175), nullptr, 1, 1);

  const CRect chooserRect(left, top + 172, left + 330, top + 352);
  if (auto* chooser = dynamic_cast<CColorPalette*>(
          page.CreateControl(L"CColorPalette", kChooserId, chooserRect, nullptr, 1, 1))) {
    // The later layout keeps the preview clear of the labelled rows.
    chooser->SetRect(chooserRect);
    chooser->SetImage(L"img_edit.png", 4);
    chooser->SetTextColor(0xFFC8C8C8);
    // The field's light text is typed on the field's own dark surface.
    if (MEdit* hex = chooser->GetEdit()) hex->SetEditBKColor(0x2C221C);
    // The preview swatch starts with a colour of its own; show the chooser's instead, so the
    // swatch and the numbers beside it agree from the start.
    if (CColorButton* preview = chooser->GetPreview()) preview->SetColor(chooser->GetSelectColor());
  }
}

}  // namespace VexUI::Demo
