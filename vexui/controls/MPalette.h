// MPalette: a hue/lightness plane with a saturation bar beside it. The plane's columns run
// through the hues and its rows through the lightness (20 at the top to 200 at the
// bottom); the bar shows the saturations of the current hue and lightness. The selected
// colour is HSL(hue / 360, saturation / 200, lightness / 200).
//
// Pixels. The colours live in one 400 x 360 opaque buffer made at construction: the plane
// data (360 x 200, hue by column, lightness by row) at its left, the bar data (bar width x
// 200) from column 370. The plane is computed only by InitControl and SetControlRect; hue
// or lightness changes recompute only the narrow bar; a draw merely scales these pixels
// (bilinear). A computed black is stored as red 1, so no pixel of the palette is pure
// black.
//
// Notifications: CN_COLOR_CHANGED (colour as COLORREF, 0) after a press that changed the
// colour; CN_COLOR_CHANGED (0, 0) on every move while the bar is dragged.
//
// A plane no wider than 0 or a palette height of 0 or less (SetPalletHeight takes effect
// on the rectangles only at the next SetControlRect) leave presses and moves without
// effect: there is nothing to map the pointer onto.
//
// Threads: the window's thread only.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class MPalette : public MControlFont {
 public:
  static constexpr int kDataWidth = 400;
  static constexpr int kDataHeight = 360;
  static constexpr int kBarColumn = 370;

  MPalette(MObject* parent, UINT id, const CRect& rect, int visible);

  // Computes the plane and the bar and places the marker.
  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface& dc, const CRect& clip) override;
  LRESULT OnMessage(UINT, UINT, WPARAM, LPARAM) override { return 0; }
  // Lays out plane and bar, recomputes both and places the marker.
  void SetControlRect(const CRect& rect) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
  // The wheel is swallowed.
  int OnControlScroll(int, int, const CPoint&) override { return 1; }

  COLORREF GetSelectColor() const;
  // Takes the colour's hue, saturation and lightness without reporting; the marker does
  // not go above the plane for a lightness below 20.
  void SetSelectColor(COLORREF color);
  // The thumb beside the bar: four frames side by side, read from the skin folder. 0.
  int SetThumbImage(const std::wstring& name);
  // Stores and redraws; the rectangles follow at the next SetControlRect.
  void SetPalletHeight(int height);
  int GetPalletHeight() const { return m_palletHeight; }
  void UpdatePaletteData();
  void UpdateBarData();

  int GetHue() const { return m_hue; }
  int GetSaturation() const { return m_saturation; }
  int GetLightness() const { return m_lightness; }
  const CRect& GetPlaneRect() const { return m_plane; }
  const CRect& GetBarRect() const { return m_bar; }
  const CPoint& GetMarker() const { return m_marker; }
  const Surface& GetPaletteData() const { return m_data; }

  // The HSL model: h, s and l in 0 ... 1; zero saturation gives the grey of the lightness.
  static COLORREF HslToRgb(double h, double s, double l);
  static void RgbToHsl(COLORREF color, double& h, double& s, double& l);

 private:
  void Layout(const CRect& rect);
  // Step 4's marker; `clampTop` keeps it from going above the plane.
  void PlaceMarker(bool clampTop);
  // False when the pointer cannot be mapped onto plane or bar (see above).
  bool CanTrack() const;
  void TrackPlane(const CPoint& point);
  void TrackBar(const CPoint& point);

  int m_hue = 180;
  int m_saturation = 200;
  int m_lightness = 120;
  int m_palletHeight = 150;
  int m_barWidth = 16;
  CRect m_plane;
  CRect m_bar;
  CPoint m_marker;
  int m_bPlaneDrag = 0;
  int m_bBarDrag = 0;
  COLORREF m_lastColor = 0;
  std::unique_ptr<Surface> m_thumb;
  int m_thumbWidth = 0;
  int m_thumbHeight = 0;
  Surface m_data;
};

}  // namespace VexUI
