// CColorPalette: the colour chooser panel. It builds its parts in InitControl: a row of
// eight preset swatches, an MPalette, a preview swatch, labelled red, green and blue spin
// boxes and a field for the colour as six hexadecimal digits. Whichever part the user
// changes, the others follow it, and the panel reports the colour as CN_COLOR_CHANGED
// (0, colour as COLORREF), then passes the part's own message on to its parent.
//
// The hexadecimal field is read with MEdit::GetEditText while the user types: reading its
// title would close the editor at every keystroke. Its first text prints each channel
// without padding ("%x%x%x", upper-cased), as it always has; every later one is six digits.
//
// The panel keeps no colour of its own: the checked swatch, the preview's colour and the
// spin values are its state.
//
// Threads: the window's thread only.
#pragma once

#include <array>
#include <string>

#include "vexui/core/MPanel.h"

namespace VexUI {

class CColorButton;
class MEdit;
class MPalette;
class MSpinButton;

class CColorPalette : public MPanel {
 public:
  static constexpr UINT kPaletteId = 620;
  static constexpr UINT kPreviewId = 622;
  static constexpr UINT kFirstSwatchId = 631;
  static constexpr UINT kFirstLabelId = 650;
  static constexpr UINT kFirstSpinId = 654;
  static constexpr UINT kEditId = 657;
  static constexpr int kSwatches = 8;

  CColorPalette(MObject* parent, UINT id, const CRect& rect, int visible);

  // Creates the parts (once).
  void InitControl(PaintManager* manager) override;
  // Lays the parts out again, with the preview beside the swatches' row.
  void SetControlRect(const CRect& rect) override;
  // Handles the parts' messages, then passes each on to the parent.
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  void SetTextColor(uint32_t argb) override;
  // Presses, moves and releases on the panel itself are taken without effect while
  // enabled; the wheel is always swallowed.
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  int OnControlScroll(int, int, const CPoint&) override { return 1; }

  // The palette's colour; 0 without one.
  COLORREF GetSelectColor() const;
  void SetSelectColor(COLORREF color);
  void SetThumbImage(const std::wstring& name);
  // The picture of the three spin boxes and the field. 1.
  int SetImage(const std::wstring& name, int count);
  // Redraws the panel and every part with `update`.
  void UpdateControlEx(int update);

  MPalette* GetPalette() const { return m_pPalette; }
  CColorButton* GetPreview() const { return m_pPreview; }
  CColorButton* GetSwatch(int i) const { return m_swatches[i]; }
  MSpinButton* GetSpin(int i) const { return m_spins[i]; }
  MEdit* GetEdit() const { return m_pEdit; }

 private:
  // Places every part: `compact` puts the preview beside the swatches and the rows higher.
  void LayoutParts(bool compact);
  // Spin boxes, palette and field take `color`; `except` is left alone (the part the user
  // is changing).
  void ShowColor(COLORREF color, const MControl* except);
  // The preview takes the colour when checked, then the panel reports it.
  void SetSelItemColor(COLORREF color);
  COLORREF SpinColor() const;

  std::array<CColorButton*, kSwatches> m_swatches{};  // owned through the controls list
  MPalette* m_pPalette = nullptr;                       // owned through the controls list
  CColorButton* m_pPreview = nullptr;                   // owned through the controls list
  std::array<MControl*, 4> m_labels{};                  // owned through the areas list
  std::array<MSpinButton*, 3> m_spins{};                // owned through the controls list
  MEdit* m_pEdit = nullptr;                             // owned through the controls list
};

}  // namespace VexUI
