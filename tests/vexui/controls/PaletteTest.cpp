// ctest-label: vexui-controls
// The colour pickers on the headless backend: the colour wheel sampling the window's
// picture under the pointer, the HSL palette's data, marker and drags, and the chooser
// panel and swatch column keeping their parts in step. Raw pointer, key and text input,
// the queue pumped, notifications recorded with their arguments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "vexui/controls/CColorButton.h"
#include "vexui/controls/CColorPalette.h"
#include "vexui/controls/CColorSelect.h"
#include "vexui/controls/CirclePalette.h"
#include "vexui/controls/MEdit.h"
#include "vexui/controls/MPalette.h"
#include "vexui/controls/MSpinButton.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MRender.h"
#include "vexui/port/Format.h"
#include "vexui/port/VirtualKeys.h"

using namespace VexUI;

namespace {

COLORREF Ref(uint32_t argb) { return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16); }

// Each channel of two colours within `tolerance`.
bool NearColor(COLORREF a, COLORREF b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

// --- the colour wheel ---

// The wheel fixture: a 140 x 140 control at (30, 30) (centre (100, 100)) over a picture of
// four opaque quadrants, so that every sampled pixel has a known colour.
constexpr uint32_t kTopLeft = 0xFF2060C0, kTopRight = 0xFFC04020, kBottomLeft = 0xFF30A050,
                   kBottomRight = 0xFFE0D010;
const CRect kWheelRect(30, 30, 170, 170);

class Wheel : public ControlDialogTest {
 protected:
  void Make(bool layered = false, uint32_t only = 0) {
    Surface picture(140, 140);
    if (only) {
      picture.FillRect(RECT{0, 0, 140, 140}, only);
    } else {
      picture.FillRect(RECT{0, 0, 70, 70}, kTopLeft);
      picture.FillRect(RECT{70, 0, 140, 70}, kTopRight);
      picture.FillRect(RECT{0, 70, 70, 140}, kBottomLeft);
      picture.FillRect(RECT{70, 70, 140, 140}, kBottomRight);
    }
    SaveSkin(picture, "wheel.png");
    Surface clear(4, 4);
    SaveSkin(clear, "clear.png");
    Open(CRect(100, 100, 300, 300), layered);
    // A layered window over a transparent background keeps translucent pixels translucent.
    if (layered) m_dlg->LoadBKImage(L"clear.png");
    wheel = static_cast<CirclePalette*>(m_dlg->CreateControl(L"CirclePalette", 10, kWheelRect, nullptr, 1, 0));
    ASSERT_TRUE(wheel);
    ASSERT_EQ(wheel->SetImage(L"wheel.png", 1), 1);
    Port::InvalidateRect(Hwnd(), nullptr, false);
    Pump();
  }
  void Move(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  static CRect MarkerAt(int x, int y) { return CRect(x - 5, y - 5, x + 5, y + 5); }

  CirclePalette* wheel = nullptr;
};

TEST_F(Wheel, ReportsThePixelUnderThePointer) {
  Make();
  struct Case {
    CPoint at;
    uint32_t argb;
  } cases[] = {{{80, 80}, kTopLeft}, {{130, 70}, kTopRight}, {{60, 140}, kBottomLeft}, {{140, 130}, kBottomRight}};
  size_t count = 0;
  for (const Case& c : cases) {
    Click(c.at.x, c.at.y);
    ASSERT_EQ(m_dlg->notes.size(), ++count) << c.at.x << "," << c.at.y;
    const ControlNote& n = m_dlg->notes.back();
    EXPECT_EQ(n.id, 10u);
    EXPECT_EQ(n.code, static_cast<UINT>(CN_COLOR_CHANGED));
    EXPECT_EQ(n.wParam, 0u);
    EXPECT_EQ(static_cast<COLORREF>(n.lParam), Ref(c.argb)) << c.at.x << "," << c.at.y;
    EXPECT_EQ(wheel->GetSelectColor(), Ref(c.argb));
    EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(c.at.x, c.at.y));
  }
}

TEST_F(Wheel, TranslucentPixelIsReadUnpremultiplied) {
  Make(true, 0x80FF8040);
  Click(90, 100);
  ASSERT_EQ(m_dlg->notes.size(), 1u);
  // Premultiplied, the pixel holds about half of each channel.
  EXPECT_TRUE(NearColor(static_cast<COLORREF>(m_dlg->notes[0].lParam), Ref(0xFF8040), 2))
      << std::hex << m_dlg->notes[0].lParam;
}

TEST_F(Wheel, OnlyTheCircleMovesTheMarker) {
  Make();
  // The constructor does not place the marker, nor does setting the same rectangle.
  EXPECT_TRUE(wheel->GetMarkerRect().IsRectEmpty());
  wheel->SetRect(kWheelRect);
  EXPECT_TRUE(wheel->GetMarkerRect().IsRectEmpty());
  struct Case {
    CPoint at;
    int distance;
    bool moves;
  } cases[] = {
      {{166, 100}, 66, false},  // straight out, just past the circle
      {{147, 147}, 66, false},  // 66.5, truncated
      {{32, 32}, 96, false},    // the control's corner
      {{146, 146}, 65, true},   // 65.05: on the circle
      {{100, 100}, 0, true},
  };
  for (const Case& c : cases) {
    const CRect before = wheel->GetMarkerRect();
    const size_t notes = m_dlg->notes.size();
    EXPECT_EQ(wheel->GetDistanse(c.at), c.distance);
    Click(c.at.x, c.at.y);
    EXPECT_EQ(wheel->GetMarkerRect(), c.moves ? MarkerAt(c.at.x, c.at.y) : before) << c.at.x << "," << c.at.y;
    EXPECT_EQ(m_dlg->notes.size(), notes + (c.moves ? 1 : 0)) << c.at.x << "," << c.at.y;
  }
  // A new rectangle puts the marker at its fixed place.
  wheel->SetRect(CRect(20, 20, 160, 160));
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(120, 50, 130, 60));
}

TEST_F(Wheel, PressOffTheMarkerMovesWithoutDragging) {
  Make();
  Click(80, 80);
  EXPECT_EQ(wheel->GetState(), 1);  // released over the marker
  Move(120, 120);
  Press(120, 120, true);
  EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(120, 120));
  EXPECT_EQ(m_dlg->notes.size(), 2u);
  EXPECT_NE(wheel->GetState(), 2);
  Move(90, 120);
  EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(120, 120));
  Press(90, 120, false);
  // A press on the marker drags it.
  Move(120, 120);
  Press(120, 120, true);
  EXPECT_EQ(wheel->GetState(), 2);
  Move(90, 120);
  EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(90, 120));
  Press(90, 120, false);
  EXPECT_EQ(wheel->GetState(), 1);
}

TEST_F(Wheel, DragIgnoresSmallSteps) {
  Make();
  Click(100, 100);
  Press(100, 100, true);
  ASSERT_EQ(wheel->GetState(), 2);
  struct Step {
    CPoint to;
    CPoint marker;  // the marker's centre afterwards
  } steps[] = {
      {{105, 105}, {100, 100}},  // 5 and 5: ignored
      {{106, 100}, {106, 100}},  // 6 across
      {{106, 105}, {106, 100}},  // 5 down
      {{106, 106}, {106, 106}},  // 6 down
      {{101, 101}, {106, 106}},  // 5 and 5 back
      {{100, 106}, {100, 106}},  // 6 back across
  };
  size_t notes = m_dlg->notes.size();
  for (const Step& s : steps) {
    Move(s.to.x, s.to.y);
    EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(s.marker.x, s.marker.y)) << s.to.x << "," << s.to.y;
    if (wheel->GetMarkerRect() == MarkerAt(s.to.x, s.to.y)) ++notes;
    EXPECT_EQ(m_dlg->notes.size(), notes) << s.to.x << "," << s.to.y;
  }
  Press(100, 106, false);
}

TEST_F(Wheel, PointerOutsideTheWindowKeepsTheColour) {
  Make();
  Click(80, 80);
  ASSERT_EQ(wheel->GetSelectColor(), Ref(kTopLeft));
  Press(80, 80, true);
  ASSERT_EQ(wheel->GetState(), 2);
  // The pointer leaves the window while dragging; a move queued before it left arrives
  // afterwards with a point inside the circle.
  Move(-40, 80);
  Port::PostMessage(Hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(130, 70));
  Pump();
  EXPECT_EQ(wheel->GetMarkerRect(), MarkerAt(130, 70));
  EXPECT_EQ(wheel->GetSelectColor(), Ref(kTopLeft));
  EXPECT_EQ(m_dlg->notes.size(), 1u);
  Press(-40, 80, false);
}

TEST_F(Wheel, Picture) {
  Make();
  Click(130, 70);
  EXPECT_TRUE(MatchesGolden(Composed(kWheelRect), "palette_wheel", 2));
}

// --- the HSL palette ---

TEST(PaletteColours, HslConversions) {
  struct Case {
    double h, s, l;
    COLORREF rgb;
  } cases[] = {
      {0, 1, 0.5, 0x0000FF},       {1.0 / 3, 1, 0.5, 0x00FF00}, {2.0 / 3, 1, 0.5, 0xFF0000},
      {0.5, 1, 0.6, 0xFFFF33},     {0.25, 0, 0.5, 0x808080},    {0, 0, 0, 0x000000},
      {0.1, 0.5, 1, 0xFFFFFF},     {1.0 / 12, 1, 0.5, 0x0080FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MPalette::HslToRgb(c.h, c.s, c.l), c.rgb) << c.h << " " << c.s << " " << c.l;
    double h, s, l;
    MPalette::RgbToHsl(c.rgb, h, s, l);
    EXPECT_EQ(MPalette::HslToRgb(h, s, l), c.rgb) << std::hex << c.rgb;
  }
}

class Palette : public ControlDialogTest {
 protected:
  // A palette at (20, 20, 260, 200): plane (20, 20, 222, 170), bar (228, 20, 260, 170).
  void SetUp() override {
    ControlDialogTest::SetUp();
    Surface thumb(40, 12);
    for (int i = 0; i < 4; ++i) thumb.FillRect(RECT{i * 10 + 2, 2, i * 10 + 10, 10}, 0xFFF0F0F0);
    SaveSkin(thumb, "thumb.png");
    Open(CRect(100, 100, 400, 320));
    palette = static_cast<MPalette*>(m_dlg->CreateControl(L"MPalette", 20, CRect(20, 20, 260, 200), nullptr, 1, 1));
    ASSERT_TRUE(palette);
    palette->SetThumbImage(L"thumb.png");
    Pump();
  }
  void Drag(int x, int y) {
    Port::Input::MouseMove(Hwnd(), x, y);
    Pump();
  }
  MPalette* palette = nullptr;
};

TEST_F(Palette, DataIsOpaqueAndNeverPureBlack) {
  MPalette early(nullptr, 1, CRect(0, 0, 240, 180), 1);
  auto scan = [](const Surface& data, bool computed) {
    for (int y = 0; y < data.Height(); ++y)
      for (int x = 0; x < data.Width(); ++x) {
        const uint32_t p = data.GetPixel(x, y);
        ASSERT_EQ(p >> 24, 0xFFu) << x << "," << y;
        if (computed) {
          ASSERT_NE(p & 0xFFFFFF, 0u) << x << "," << y;
        }
      }
  };
  scan(early.GetPaletteData(), false);
  const Surface& data = palette->GetPaletteData();
  ASSERT_EQ(data.Width(), 400);
  ASSERT_EQ(data.Height(), 360);
  scan(data, true);
  EXPECT_EQ(data.GetPixel(0, 0), 0xFF010000u);      // lightness 0: black, stored as red 1
  EXPECT_EQ(data.GetPixel(0, 100), 0xFFFF0000u);    // hue 0 at lightness 1/2
  EXPECT_EQ(data.GetPixel(120, 100), 0xFF00FF00u);  // hue 1/3
  // The bar: hue 180, lightness 120, saturation by row.
  EXPECT_EQ(data.GetPixel(370, 0), 0xFF999999u);
  EXPECT_EQ(data.GetPixel(385, 199), 0xFF34FEFEu);
}

TEST_F(Palette, SetSelectColorPlacesTheMarker) {
  struct Case {
    COLORREF color;
    int hue, saturation, lightness;
    CPoint marker;
  } cases[] = {
      {0x0000FF, 0, 200, 100, {20, 20 + 80 * 150 / 180}},
      {0xFFFF33, 180, 200, 120, {20 + 202 * 180 / 360, 20 + 100 * 150 / 180}},
      {0x101010, 0, 0, 12, {20, 20}},  // lightness below 20: the plane's top
      {0x000000, 0, 0, 0, {20, 20}},
  };
  for (const Case& c : cases) {
    palette->SetSelectColor(c.color);
    EXPECT_EQ(palette->GetHue(), c.hue) << std::hex << c.color;
    EXPECT_EQ(palette->GetSaturation(), c.saturation) << std::hex << c.color;
    EXPECT_EQ(palette->GetLightness(), c.lightness) << std::hex << c.color;
    EXPECT_EQ(palette->GetMarker(), c.marker) << std::hex << c.color;
  }
  EXPECT_TRUE(m_dlg->notes.empty());
}

TEST_F(Palette, PlaneAndBarDrags) {
  // A press in the plane picks hue and lightness and reports the colour in wParam.
  Click(121, 95);
  EXPECT_EQ(palette->GetHue(), 101 * 360 / 202);
  EXPECT_EQ(palette->GetLightness(), 75 * 180 / 150 + 20);
  ASSERT_EQ(m_dlg->notes.size(), 1u);
  EXPECT_EQ(m_dlg->notes[0].code, static_cast<UINT>(CN_COLOR_CHANGED));
  EXPECT_EQ(static_cast<COLORREF>(m_dlg->notes[0].wParam), palette->GetSelectColor());
  EXPECT_EQ(m_dlg->notes[0].lParam, 0);
  // The same colour again is not reported.
  Click(121, 95);
  EXPECT_EQ(m_dlg->notes.size(), 1u);
  // Dragging in the plane follows silently; points off the plane are ignored.
  Press(121, 95, true);
  Drag(70, 95);
  EXPECT_EQ(palette->GetHue(), 50 * 360 / 202);
  EXPECT_EQ(palette->GetMarker(), CPoint(70, 95));
  Drag(225, 60);
  EXPECT_EQ(palette->GetHue(), 50 * 360 / 202);
  EXPECT_EQ(palette->GetLightness(), 110);
  Press(225, 60, false);
  EXPECT_EQ(m_dlg->notes.size(), 1u);
  // The bar: the press reports the colour, every move while dragging reports (0, 0).
  Drag(240, 95);
  Press(240, 95, true);
  EXPECT_EQ(palette->GetSaturation(), 100);
  EXPECT_EQ(static_cast<COLORREF>(m_dlg->notes.back().wParam), palette->GetSelectColor());
  Drag(240, 20);
  EXPECT_EQ(palette->GetSaturation(), 0);
  Drag(240, 199);  // below the bar: clamped
  EXPECT_EQ(palette->GetSaturation(), 200);
  ASSERT_EQ(m_dlg->notes.size(), 4u);
  for (int i : {2, 3}) {
    EXPECT_EQ(m_dlg->notes[i].wParam, 0u);
    EXPECT_EQ(m_dlg->notes[i].lParam, 0);
  }
  Press(240, 199, false);
  Drag(240, 95);
  EXPECT_EQ(palette->GetSaturation(), 200);
  EXPECT_EQ(m_dlg->notes.size(), 4u);
}

TEST_F(Palette, NothingToMapOntoLeavesInputWithoutEffect) {
  // A palette height of 0 or less (the rectangles keep theirs until the next layout) and a
  // control too narrow for a plane: presses and moves change nothing.
  struct Case {
    const char* what;
    int height;
    CRect rect;
  } cases[] = {
      {"height 0", 0, CRect(20, 20, 260, 200)},
      {"height -5", -5, CRect(20, 20, 260, 200)},
      {"narrow", 150, CRect(20, 20, 50, 200)},
  };
  for (const Case& c : cases) {
    palette->SetRect(CRect(20, 20, 260, 200));
    palette->SetSelectColor(0xFFFF33);
    palette->SetRect(c.rect);
    palette->SetPalletHeight(c.height);
    const size_t notes = m_dlg->notes.size();
    Drag(30, 60);
    Press(30, 60, true);
    Drag(40, 100);
    Press(40, 100, false);
    EXPECT_EQ(palette->GetHue(), 180) << c.what;
    EXPECT_EQ(palette->GetLightness(), 120) << c.what;
    EXPECT_EQ(m_dlg->notes.size(), notes) << c.what;
    palette->SetPalletHeight(150);
  }
  // Mid-drag: the height goes to 0 while the plane keeps its rectangle.
  palette->SetRect(CRect(20, 20, 260, 200));
  Drag(121, 95);
  Press(121, 95, true);
  palette->SetPalletHeight(0);
  Drag(70, 95);
  EXPECT_EQ(palette->GetHue(), 180);
  Press(70, 95, false);
}

TEST_F(Palette, Picture) {
  palette->SetSelectColor(0x3080E0);
  Pump();
  EXPECT_TRUE(MatchesGolden(Composed(CRect(10, 10, 270, 210)), "palette_hsl", 2));
}

// --- the chooser panel and the swatch column ---

class Chooser : public ControlDialogTest {
 protected:
  // The panel at (10, 10, 340, 200): swatches from (10, 15), palette (10, 37, 243, 196),
  // preview (245, 37, 295, 112), rows from y 62: R, G, B spin boxes and the field at x 270.
  void SetUp() override {
    ControlDialogTest::SetUp();
    Open(CRect(100, 100, 500, 330));
    panel = static_cast<CColorPalette*>(m_dlg->CreateControl(L"CColorPalette", 30, CRect(10, 10, 340, 200), nullptr, 1, 1));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->GetPalette() && panel->GetEdit() && panel->GetPreview() && panel->GetSpin(2));
    Pump();
  }
  std::vector<int> Spins() const {
    return {panel->GetSpin(0)->GetValue(), panel->GetSpin(1)->GetValue(), panel->GetSpin(2)->GetValue()};
  }
  // The panel's own colour reports.
  std::vector<COLORREF> Reports() const {
    std::vector<COLORREF> out;
    for (const ControlNote& n : m_dlg->notes)
      if (n.id == 30 && n.code == CN_COLOR_CHANGED) out.push_back(static_cast<COLORREF>(n.lParam));
    return out;
  }
  CColorPalette* panel = nullptr;
};

TEST_F(Chooser, SwatchPressReportsTheColourThenPassesItsOwnPress) {
  EXPECT_EQ(panel->GetEdit()->GetEditText(), L"33FFFF");
  EXPECT_EQ(Spins(), (std::vector<int>{0x33, 0xFF, 0xFF}));
  Click(20, 25);  // swatch 631, COLORREF 0x001B55
  ASSERT_GE(m_dlg->notes.size(), 2u);
  EXPECT_EQ(m_dlg->notes[0].id, 30u);
  EXPECT_EQ(m_dlg->notes[0].code, static_cast<UINT>(CN_COLOR_CHANGED));
  EXPECT_EQ(m_dlg->notes[0].wParam, 0u);
  EXPECT_EQ(m_dlg->notes[0].lParam, 0x001B55);
  EXPECT_EQ(m_dlg->notes[1].id, 631u);
  EXPECT_EQ(m_dlg->notes[1].code, static_cast<UINT>(CN_PRESSED));
  EXPECT_EQ(m_dlg->Codes(631), (std::vector<UINT>{CN_PRESSED, CN_CLICKED}));
  EXPECT_EQ(Spins(), (std::vector<int>{0x55, 0x1B, 0x00}));
  EXPECT_EQ(panel->GetEdit()->GetEditText(), L"551B00");
  EXPECT_EQ(panel->GetPreview()->GetColor(), 0x001B55u);
  EXPECT_TRUE(NearColor(panel->GetSelectColor(), 0x001B55, 2));
}

TEST_F(Chooser, SixTypedHexDigitsKeepTheEditorOpen) {
  Click(300, 158);
  ASSERT_TRUE(panel->GetEdit()->IsEditFocused());
  Chord(VK_CONTROL, 'A');
  for (char ch : std::string("FF8000")) {
    Type(std::string(1, ch));
    ASSERT_TRUE(panel->GetEdit()->IsEditFocused()) << "after " << ch;
  }
  EXPECT_EQ(panel->GetEdit()->GetEditText(), L"FF8000");
  EXPECT_EQ(Spins(), (std::vector<int>{0xFF, 0x80, 0x00}));
  EXPECT_TRUE(NearColor(panel->GetSelectColor(), 0x0080FF, 2)) << std::hex << panel->GetSelectColor();
  EXPECT_EQ(panel->GetPreview()->GetColor(), 0x0080FFu);
  // Only the complete text changed the colour.
  EXPECT_EQ(Reports(), (std::vector<COLORREF>{0x0080FF}));
}

TEST_F(Chooser, PaletteAndSpinsMoveTheOtherParts) {
  Click(120, 100);  // the palette's plane
  MPalette* palette = panel->GetPalette();
  const COLORREF picked = palette->GetSelectColor();
  EXPECT_EQ(Reports(), (std::vector<COLORREF>{picked}));
  EXPECT_EQ(Spins(), (std::vector<int>{int(picked & 0xFF), int((picked >> 8) & 0xFF), int(picked >> 16)}));
  EXPECT_EQ(panel->GetPreview()->GetColor(), picked);
  // The red spin box's up arrow (the top half of its right end).
  const CRect spin = panel->GetSpin(0)->GetRect();
  Click(spin.right - 3, spin.top + 3);
  const COLORREF stepped = picked + 1;
  EXPECT_EQ(Reports().back(), stepped);
  EXPECT_TRUE(NearColor(palette->GetSelectColor(), stepped, 2));
  EXPECT_EQ(panel->GetEdit()->GetEditText(),
            Format(L"%02X%02X%02X", int(stepped & 0xFF), int((stepped >> 8) & 0xFF), int(stepped >> 16)));
}

TEST_F(Chooser, LayoutsOfInitAndSetControlRect) {
  struct Part {
    UINT id;
    CRect first, later;  // after InitControl; after SetRect to (20, 40, 350, 230)
  } parts[] = {
      {631, {10, 15, 30, 35}, {20, 45, 40, 65}},
      {638, {185, 15, 205, 35}, {195, 45, 215, 65}},
      {620, {10, 37, 243, 196}, {20, 67, 253, 226}},
      {622, {245, 37, 295, 112}, {255, 45, 340, 97}},
      {650, {245, 62, 265, 86}, {255, 102, 275, 126}},
      {654, {270, 62, 330, 86}, {280, 102, 340, 126}},
      {653, {245, 146, 265, 170}, {255, 186, 275, 210}},
      {657, {270, 146, 330, 170}, {280, 186, 340, 210}},
  };
  for (const Part& p : parts) EXPECT_EQ(panel->GetControl(p.id)->GetRect(), p.first) << p.id;
  EXPECT_EQ(panel->GetPalette()->GetPalletHeight(), 157);
  panel->SetRect(CRect(20, 40, 350, 230));
  for (const Part& p : parts) EXPECT_EQ(panel->GetControl(p.id)->GetRect(), p.later) << p.id;
  EXPECT_EQ(panel->GetPalette()->GetPlaneRect().Height(), 157);
}

TEST_F(Chooser, Picture) {
  // The layout every later rectangle gets: the preview beside the swatches, clear of the rows.
  panel->SetRect(panel->GetRect());
  Pump();
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 350, 210)), "palette_chooser", 2));
}

TEST_F(Chooser, SwatchColumn) {
  auto* column = static_cast<CColorSelect*>(m_dlg->CreateControl(L"CColorSelect", 40, CRect(350, 10, 370, 200), nullptr, 1, 1));
  ASSERT_TRUE(column);
  Pump();
  Click(360, 100);  // swatch 3 at y 90 ... 110
  ASSERT_GE(m_dlg->notes.size(), 2u);
  EXPECT_EQ(m_dlg->notes[0].id, 40u);
  EXPECT_EQ(m_dlg->notes[0].code, static_cast<UINT>(CN_COLOR_CHANGED));
  EXPECT_EQ(m_dlg->notes[0].wParam, 3u);
  EXPECT_EQ(m_dlg->notes[0].lParam, 0x00FFFF);
  EXPECT_EQ(m_dlg->notes[1].id, 634u);
  EXPECT_EQ(m_dlg->notes[1].code, static_cast<UINT>(CN_PRESSED));
  auto checked = [column] {
    std::vector<int> out;
    for (int i = 0; i < CColorSelect::kSwatches; ++i)
      if (column->GetSwatch(i)->GetCheck()) out.push_back(i);
    return out;
  };
  EXPECT_EQ(checked(), (std::vector<int>{3}));
  column->SetColorIndex(5);
  EXPECT_EQ(checked(), (std::vector<int>{5}));
  column->SetColorIndex(-1);
  EXPECT_TRUE(checked().empty());
  // The column follows its rectangle.
  column->SetRect(CRect(360, 20, 380, 210));
  EXPECT_EQ(column->GetSwatch(6)->GetRect(), CRect(360, 175, 380, 195));
}

}  // namespace
