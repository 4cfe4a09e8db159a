// CColorPalette: parts, layout and the parts' messages.
#include "vexui/controls/CColorPalette.h"

#include <cwchar>
#include <cwctype>

#include "vexui/controls/CColorButton.h"
#include "vexui/controls/MEdit.h"
#include "vexui/controls/MPalette.h"
#include "vexui/controls/MSpinButton.h"
#include "vexui/core/ControlFactory.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/port/Format.h"

namespace VexUI {

namespace {

// Factory entry for the name "CColorPalette": the text and the last flag are ignored, and the
// first flag becomes the panel's visibility.
MControl* MakeColorPalette(MObject* parent, UINT id, const CRect& rect, const wchar_t*, int a, int) {
  return new CColorPalette(parent, id, rect, a);
}

// Registers the factory when this file's statics are initialised, so the panel can be created by
// name through ControlFactory, the same way InitControl creates its parts.
const bool g_registered = ControlFactory::Register(L"CColorPalette", MakeColorPalette);

// Preset colour i goes to the swatch with id kFirstSwatchId + i.
constexpr COLORREF kSwatchColors[CColorPalette::kSwatches] = {0x001B55, 0x23A2F9, 0x31FEFE, 0x29FF4C,
                                                               0xFEFF50, 0xFC1517, 0x7F007C, 0xFC00F7};
constexpr COLORREF kPreviewColor = 0x00E1FF;
// Captions for the three spin rows and then the hexadecimal row, in the order LayoutParts stacks
// them.
constexpr const wchar_t* kLabels[4] = {L"R", L"G", L"B", L"#"};
constexpr COLORREF kEditBack = 0xDADADA;
constexpr int kRowPitch = 28;

int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
// Red is in the low byte and blue in the third byte; Rgb(0x12, 0x34, 0x56) gives 0x563412, and
// Red, Green and Blue take it apart the same way.
COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(ch));
  return text;
}

// Always two upper-case digits per channel, red first; 0x563412 prints as "123456", and 0x000005
// as "050000".
std::wstring HexText(COLORREF c) { return Format(L"%02X%02X%02X", Red(c), Green(c), Blue(c)); }

}  // namespace

CColorPalette::CColorPalette(MObject* parent, UINT id, const CRect& rect, int visible)
    : MPanel(parent, id, rect, visible) {
  (void)g_registered;
}

void CColorPalette::InitControl(PaintManager* manager) {
  MPanel::InitControl(manager);
  // A palette part marks the parts as already built, so a second InitControl only runs the base
  // class's setup.
  if (m_pPalette) return;
  const CRect r = m_rect;
  for (int i = 0; i < kSwatches; ++i) {
    auto* swatch = dynamic_cast<CColorButton*>(
        MPanel::CreateControl(L"CColorButton", kFirstSwatchId + i, CRect(), nullptr, 1, 1));
    if (!swatch) continue;
    swatch->SetColor(kSwatchColors[i]);
    // All eight swatches share one group, so a press on one clears the others.
    swatch->SetGroupName(L"clr_palette_group");
    m_swatches[i] = swatch;
  }
  m_pPalette = dynamic_cast<MPalette*>(
      MPanel::CreateControl(L"MPalette", kPaletteId, CRect(r.left, r.top + 27, r.left + 233, r.bottom - 4), nullptr, 1, 1));
  if (m_pPalette) m_pPalette->SetThumbImage(L"img_palette_thumb.png");
  m_pPreview = dynamic_cast<CColorButton*>(MPanel::CreateControl(L"CColorButton", kPreviewId, CRect(), nullptr, 1, 1));
  if (m_pPreview) {
    m_pPreview->SetColor(kPreviewColor);
    // The preview gets a group of its own, so pressing a preset swatch does not uncheck it, and
    // SetSelItemColor keeps recolouring it.
    m_pPreview->SetGroupName(L"clr_sel_group");
    m_pPreview->SetCheck(1);
  }
  for (int i = 0; i < 4; ++i)
    m_labels[i] = MPanel::CreateArea(L"MText", kFirstLabelId + i, CRect(), kLabels[i], 1, 0);
  for (int i = 0; i < 3; ++i) {
    m_spins[i] = dynamic_cast<MSpinButton*>(MPanel::CreateControl(L"MSpinButton", kFirstSpinId + i, CRect(), nullptr, 1, 1));
    if (m_spins[i]) m_spins[i]->SetRange(0, 255);
  }
  m_pEdit = dynamic_cast<MEdit*>(MPanel::CreateControl(L"MEdit", kEditId, CRect(), nullptr, 1, 1));
  // Read only after the palette exists; without a palette this is 0 and the parts start at black.
  const COLORREF color = GetSelectColor();
  if (m_pEdit) {
    m_pEdit->SetFontWidth(12);
    m_pEdit->SetEditBKColor(kEditBack);
    m_pEdit->SetLimitText(6);
    m_pEdit->SetTitle(Upper(Format(L"%x%x%x", Red(color), Green(color), Blue(color))));
  }
  // The spin boxes start at the palette's colour, which the field shows too.
  for (int i = 0; i < 3; ++i)
    if (m_spins[i]) m_spins[i]->SetValue(i == 0 ? Red(color) : i == 1 ? Green(color) : Blue(color));
  // The first layout puts the preview under the swatch row; later rectangle changes use the
  // compact layout instead.
  LayoutParts(false);
}

void CColorPalette::LayoutParts(bool compact) {
  const CRect r = m_rect;
  for (int i = 0; i < kSwatches; ++i)
    if (m_swatches[i]) m_swatches[i]->SetRect(r.left + 25 * i, r.top + 5, 20, 20);
  if (m_pPalette) {
    const CRect area(r.left, r.top + 27, r.left + 233, r.bottom - 4);
    // Two pixels less than the area: a panel 200 high gives an area 169 high and a palette height
    // of 167.
    m_pPalette->SetPalletHeight(area.Height() - 2);
    // The palette lays its plane and bar out from the height only in SetControlRect.
    m_pPalette->SetRect(area);
  }
  if (m_pPreview)
    m_pPreview->SetRect(compact ? CRect(r.left + 235, r.top + 5, r.left + 320, r.top + 57)
                                : CRect(r.left + 235, r.top + 27, r.left + 285, r.top + 102));
  // Rows are 28 pixels apart; without compact they start at top + 52, 80, 108 and 136.
  const int firstRow = r.top + (compact ? 62 : 52);
  for (int i = 0; i < 4; ++i) {
    const int y = firstRow + kRowPitch * i;
    if (m_labels[i]) m_labels[i]->SetRect(r.left + 235, y, 20, 24);
    // The first three rows hold the spin boxes and the fourth holds the hexadecimal field.
    MControl* field = i < 3 ? static_cast<MControl*>(m_spins[i]) : m_pEdit;
    if (field) field->SetRect(r.left + 260, y, 60, 24);
  }
}

void CColorPalette::SetControlRect(const CRect& rect) {
  MPanel::SetControlRect(rect);
  // Before InitControl has built the palette there is nothing to place; this is the case for calls
  // made during construction.
  if (m_pPalette) LayoutParts(true);
}

COLORREF CColorPalette::GetSelectColor() const { return m_pPalette ? m_pPalette->GetSelectColor() : 0; }

void CColorPalette::SetSelectColor(COLORREF color) {
  if (m_pPalette) m_pPalette->SetSelectColor(color);
}

void CColorPalette::SetThumbImage(const std::wstring& name) {
  if (m_pPalette) m_pPalette->SetThumbImage(name);
}

int CColorPalette::SetImage(const std::wstring& name, int count) {
  for (MSpinButton* spin : m_spins)
    if (spin) spin->SetImage(name, count);
  if (m_pEdit) m_pEdit->SetImage(name, count);
  return 1;
}

void CColorPalette::SetTextColor(uint32_t argb) {
  MPanel::SetTextColor(argb);
  for (MControl* label : m_labels)
    if (auto* text = dynamic_cast<MControlFont*>(label)) text->SetTextColor(argb);
  for (MSpinButton* spin : m_spins)
    if (spin) spin->SetTextColor(argb);
  if (m_pEdit) m_pEdit->SetTextColor(argb);
}

void CColorPalette::UpdateControlEx(int update) {
  // The panel itself is updated first, then each part that was created.
  UpdateControl(update, 0);
  for (MControl* part : {static_cast<MControl*>(m_pPalette), static_cast<MControl*>(m_pPreview),
                         static_cast<MControl*>(m_pEdit)})
    if (part) part->UpdateControl(update, 0);
  for (MControl* part : m_swatches)
    if (part) part->UpdateControl(update, 0);
  for (MControl* part : m_labels)
    if (part) part->UpdateControl(update, 0);
  for (MControl* part : m_spins)
    if (part) part->UpdateControl(update, 0);
}

COLORREF CColorPalette::SpinColor() const {
  // A missing spin box counts as channel 0.
  int v[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (m_spins[i]) v[i] = m_spins[i]->GetValue();
  return Rgb(v[0], v[1], v[2]);
}

void CColorPalette::ShowColor(COLORREF color, const MControl* except) {
  const int channels[3] = {Red(color), Green(color), Blue(color)};
  // The spin boxes always take the colour, even when the change came from a spin box.
  for (int i = 0; i < 3; ++i)
    if (m_spins[i]) m_spins[i]->SetValue(channels[i]);
  if (m_pPalette && except != m_pPalette) m_pPalette->SetSelectColor(color);
  if (m_pEdit && except != m_pEdit) m_pEdit->SetTitle(HexText(color));
}

void CColorPalette::SetSelItemColor(COLORREF color) {
  // SetColor rebuilds the preview's frames, so it is called only when the preview is checked and
  // the colour really differs.
  if (m_pPreview && m_pPreview->GetCheck() && m_pPreview->GetColor() != color) m_pPreview->SetColor(color);
  // The report goes out even when the preview is absent or unchanged.
  SendMessageW(CN_COLOR_CHANGED, 0, static_cast<LPARAM>(color));
}

// Each branch turns one part's change into a colour, spreads it with ShowColor and reports it with
// SetSelItemColor; every message, handled or not, still goes through to MPanel::OnMessage, whose
// result is returned.
LRESULT CColorPalette::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) {
  if (id == kPaletteId && code == CN_COLOR_CHANGED && m_pPalette) {
    const COLORREF color = m_pPalette->GetSelectColor();
    ShowColor(color, m_pPalette);
    SetSelItemColor(color);
  } else if (id >= kFirstSpinId && id < kFirstSpinId + 3 && code == CN_SPIN_CHANGED) {
    const COLORREF color = SpinColor();
    ShowColor(color, nullptr);
    SetSelItemColor(color);
  } else if (id == kPreviewId && code == CN_PRESSED && m_pPreview) {
    const COLORREF color = m_pPreview->GetColor();
    ShowColor(color, nullptr);
    SetSelItemColor(color);
  } else if (id >= kFirstSwatchId && id < kFirstSwatchId + kSwatches && code == CN_PRESSED) {
    for (CColorButton* swatch : m_swatches) {
      if (!swatch || !swatch->GetCheck() || swatch->GetColor() == 0) continue;
      ShowColor(swatch->GetColor(), nullptr);
      SetSelItemColor(swatch->GetColor());
      break;
    }
  } else if (id == kEditId && code == CN_TEXT_CHANGED && m_pEdit) {
    // The editor's text, not the title: asking for the title would close the editor.
    const std::wstring text = m_pEdit->GetEditText();
    // Shorter text is ignored until six characters have been typed; the edit's limit of 6 keeps it
    // from growing longer.
    if (text.size() == 6) {
      int channels[3];
      // Each pair of characters is read as base 16: "FF8000" gives 255, 128 and 0, which is Rgb
      // 0x0080FF. A pair with no hex digit at its start reads as 0.
      for (int i = 0; i < 3; ++i) channels[i] = static_cast<int>(std::wcstol(text.substr(2 * i, 2).c_str(), nullptr, 16));
      const COLORREF color = Rgb(channels[0], channels[1], channels[2]);
      // The field is left out so that the user's typing is not overwritten while it is being
      // edited.
      ShowColor(color, m_pEdit);
      SetSelItemColor(color);
    }
  }
  return MPanel::OnMessage(id, code, wParam, lParam);
}

// Returns 1 only while enabled and with the point inside the panel; the same rule holds for press
// and release.
int CColorPalette::OnControlMouseMove(UINT, const CPoint& point) { return m_bEnabled && m_rect.PtInRect(point); }

int CColorPalette::OnControlLButtonDown(UINT, const CPoint& point) { return m_bEnabled && m_rect.PtInRect(point); }

int CColorPalette::OnControlLButtonUp(UINT, const CPoint& point) { return m_bEnabled && m_rect.PtInRect(point); }

}  // namespace VexUI
