// ctest-label: vexui-paint
// The paint pass on the headless backend: background colours and images, the layered
// path's per-pixel alpha, redraw requests, the image caches, 9-slice drawing (against a
// reference picture), text and fonts.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/GoldenImage.h"
#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/core/CArea.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"
#include "vexui/core/MImageList.h"
#include "vexui/core/MRender.h"
#include "vexui/port/Clock.h"
#include "vexui/core/Manager.h"
#include "vexui/port/HeadlessBackend.h"
#include "vexui/port/StringConv.h"
#include "vexui/resources/LibraryResources.h"

using namespace VexUI;

// The application's resource table, as the program exports it; filled by a test.
extern "C" {
VexUI::LibraryResource vexui_app_resources[2] = {};
}

namespace {

// Straight ARGB of a premultiplied pixel.
uint32_t Unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto ch = [&](int shift) { return std::min<uint32_t>((((p >> shift) & 0xFF) * 255 + a / 2) / a, 255); };
  return (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(d) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

// A control that draws through its cached picture and counts how often it re-caches.
// `raw` writes one pixel with a colour but without alpha, as a GDI call would.
class CachedProbe : public MControlFont {
 public:
  CachedProbe(MObject* parent, UINT id, const CRect& rect, uint32_t argb)
      : MControlFont(parent, id, rect, L"", 1, 1, 1), m_argb(argb) {}
  void DrawControl(Surface& dc, const CRect&) override {
    if (!m_bUpdate) {
      UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
      m_cache.FillRect(RECT{0, 0, m_rect.Width(), m_rect.Height()}, m_argb);
      if (raw) {
        m_cache.Flush();
        m_cache.Row(0)[0] = 0x00123456;
        m_cache.MarkDirty();
      }
      ++recaches;
    }
    CopyCacheToTarget(dc);
  }
  int SetControlFocus(int focus) override {
    m_bFocused = focus;
    return 1;
  }
  int recaches = 0;
  bool raw = false;

 private:
  uint32_t m_argb;
};

class PaintDialog : public MDialog {
 public:
  template <class T, class... A>
  T* Add(A&&... args) {
    auto* c = new T(this, std::forward<A>(args)...);
    c->SetManager(&GetPaintManager());
    GetPaintManager().GetControls().push_back(c);
    return c;
  }
  int OnLButtonUp(UINT, const CPoint& point) override {
    lastUp = point;
    ++lButtonUps;
    return 0;
  }
  int lButtonUps = 0;
  CPoint lastUp;
};

class PaintPass : public ::testing::Test {
 protected:
  void SetUp() override {
    PortRecorder::UseHeadless();
    std::string skins = m_temp.Sub("skins");
    mkdir(skins.c_str(), 0755);
    mkdir((skins + "/theme1").c_str(), 0755);
    Manager::SetProgramFolder(m_temp.WPath());
  }
  void TearDown() override {
    m_dlg.reset();
    Pump();
    Manager::SetProgramFolder(L"");
  }
  // Writes a skin picture under skins/theme1/.
  void WriteSkin(const std::string& name, const Surface& picture) {
    ASSERT_TRUE(picture.SavePng(m_temp.Sub("skins/theme1/" + name)));
  }
  void Open(int width, int height, bool layered) {
    m_dlg = std::make_unique<PaintDialog>();
    m_dlg->Create(nullptr, L"paint", WS_POPUP, 0, CRect(50, 50, 50 + width, 50 + height));
    ASSERT_TRUE(m_dlg->GetSafeHwnd());
    m_dlg->SetLayeredWindow(layered ? 1 : 0);
  }
  void Show() {
    m_dlg->ShowWindow(SW_SHOW);
    Pump();
  }
  void Pump() { Port::PumpPending(); }
  Surface Frame() {
    Surface out;
    EXPECT_TRUE(Port::HeadlessBackend::Active()->CopyFrame(m_dlg->GetSafeHwnd(), out));
    return out;
  }
  PaintManager& Pm() { return m_dlg->GetPaintManager(); }

  TempDir m_temp;
  std::unique_ptr<PaintDialog> m_dlg;
};

TEST_F(PaintPass, WithoutBackgroundImageTheBorderFramesTheBackColour) {
  Open(40, 30, false);
  Show();
  Surface f = Frame();
  // COLORREF 0xFDA810 and 0x130D09 at alpha 254.
  const uint32_t border = 0xFE10A8FD, back = 0xFE090D13;
  for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {20, 0}, {0, 15}, {39, 10}, {10, 29}})
    EXPECT_TRUE(Near(Unpremultiply(f.GetPixel(x, y)), border)) << x << "," << y;
  for (auto [x, y] : {std::pair{1, 1}, {38, 28}, {20, 15}})
    EXPECT_TRUE(Near(Unpremultiply(f.GetPixel(x, y)), back)) << x << "," << y;
}

TEST_F(PaintPass, LayeredWindowKeepsTransparentPixelsAndMakesAlphalessPixelsOpaque) {
  Surface bk(60, 40);
  bk.FillRect(RECT{0, 0, 30, 40}, 0xFFFF0000);
  bk.FillRect(RECT{30, 0, 60, 40}, 0x80000000 | 0x0000FF);  // half transparent blue
  bk.FillRect(RECT{45, 0, 60, 40}, 0);                      // fully transparent
  WriteSkin("bk.png", bk);
  Open(60, 40, true);
  ASSERT_EQ(m_dlg->LoadBKImage(L"bk.png"), 1);
  auto* area = m_dlg->Add<CachedProbe>(1, CRect(5, 5, 15, 15), 0xFF00FF00);
  area->raw = true;
  Show();
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    Surface f = Frame();
    EXPECT_EQ(f.GetPixel(50, 20), 0u);                              // transparent stays so
    EXPECT_TRUE(Near(f.GetPixel(35, 20), 0x80000080, 1));           // no blending over the last frame
    EXPECT_EQ(f.GetPixel(20, 20), 0xFFFF0000u);                     // the opaque image part
    EXPECT_EQ(f.GetPixel(10, 10), 0xFF00FF00u);                     // opaque drawing
    EXPECT_EQ(f.GetPixel(5, 5), 0xFF123456u);                       // GDI-style pixel fixed
    area->UpdateControl(1, 0);
    Pump();
  }
  EXPECT_TRUE(Port::GetWindowLong(m_dlg->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(PaintPass, DropEndsAsTheButtonReleaseAndChangesNothingElse) {
  Open(40, 30, false);
  Show();
  int presents = Port::HeadlessBackend::Active()->GetPresentCount(m_dlg->GetSafeHwnd());
  EXPECT_EQ(Pm().OnDrop(CPoint(7, 9)), 1);
  Pump();
  EXPECT_EQ(m_dlg->lButtonUps, 1);
  EXPECT_EQ(m_dlg->lastUp, CPoint(7, 9));
  EXPECT_EQ(Port::HeadlessBackend::Active()->GetPresentCount(m_dlg->GetSafeHwnd()), presents);
}

TEST_F(PaintPass, BackModeFrameStretchesTheImageAsNineSlice) {
  Surface bk(12, 12);
  bk.FillRect(RECT{0, 0, 12, 12}, 0xFF0000FF);
  bk.FillRect(RECT{4, 4, 8, 8}, 0xFFFFFF00);
  WriteSkin("bk9.png", bk);
  Open(40, 30, false);
  ASSERT_EQ(m_dlg->LoadBKImage(L"bk9.png"), 1);
  m_dlg->SetBackMode(BACK_MODE_FRAME, 4);
  EXPECT_EQ(m_dlg->LoadBKImage(L"missing.png"), 0);  // leaves no image: the colours again
  Show();
  EXPECT_TRUE(Near(Unpremultiply(Frame().GetPixel(0, 0)), 0xFE10A8FD));
  ASSERT_EQ(m_dlg->LoadBKImage(L"bk9.png"), 1);
  m_dlg->InvalidateRect(nullptr, 0);
  Pump();
  Surface f = Frame();
  EXPECT_EQ(f.GetPixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(f.GetPixel(20, 15), 0xFFFFFF00u);  // the centre covers the middle
  EXPECT_EQ(f.GetPixel(38, 28), 0xFF0000FFu);
}

TEST_F(PaintPass, RedrawRequestReCachesLaterOverlappingVisibleControlsOnly) {
  Open(200, 100, false);
  auto* before = m_dlg->Add<CachedProbe>(1, CRect(0, 0, 50, 50), 0xFF111111);   // earlier, overlaps
  auto* target = m_dlg->Add<CachedProbe>(2, CRect(20, 20, 80, 80), 0xFF222222);
  auto* over = m_dlg->Add<CachedProbe>(3, CRect(60, 10, 120, 40), 0xFF333333);   // later, overlaps
  auto* apart = m_dlg->Add<CachedProbe>(4, CRect(150, 10, 190, 40), 0xFF444444); // later, apart
  auto* hidden = m_dlg->Add<CachedProbe>(5, CRect(30, 30, 40, 40), 0xFF555555);  // later, hidden
  hidden->SetVisible(0, 0);
  Show();
  for (auto* c : {before, target, over, apart}) EXPECT_EQ(c->recaches, 1);
  target->UpdateControl(1, 0);
  RECT dirty;
  ASSERT_TRUE(Port::GetUpdateRect(m_dlg->GetSafeHwnd(), dirty));
  EXPECT_EQ(CRect(dirty), CRect(20, 10, 120, 80));  // the request and what lies over it
  Pump();
  EXPECT_EQ(before->recaches, 1);
  EXPECT_EQ(target->recaches, 2);
  EXPECT_EQ(over->recaches, 2);
  EXPECT_EQ(apart->recaches, 1);
  EXPECT_EQ(hidden->recaches, 0);
  EXPECT_EQ(hidden->GetUpdate(), 0);  // never drawn, so never cached
}

TEST_F(PaintPass, SkinCacheSharesTheFirstEntryAndMissingImagesDrawNothing) {
  WriteSkin("button.png", Surface(80, 20));
  Open(100, 100, false);
  auto* a = m_dlg->Add<CachedProbe>(1, CRect(0, 0, 10, 10), 0);
  auto* b = m_dlg->Add<CachedProbe>(2, CRect(0, 0, 10, 10), 0);
  ASSERT_EQ(a->SetImage(L"button.png", 4), 1);
  ASSERT_EQ(b->SetImage(L"button.png", 2), 1);
  EXPECT_EQ(a->GetImageInfo(), b->GetImageInfo());
  EXPECT_EQ(b->GetImageSize().cx, 20);  // 80 / 4, the first count
  EXPECT_EQ(b->GetImageSize().cy, 20);

  auto* c = m_dlg->Add<CachedProbe>(3, CRect(0, 0, 10, 10), 0);
  EXPECT_EQ(c->SetImage(L"icon\\missing.png", 4), 0);
  EXPECT_EQ(c->GetImageInfo(), nullptr);
  // A picture that does not load leaves the previous one; a new one set after the first
  // paint rebuilds the picture.
  a->SetUpdate(1);  // as after a paint
  EXPECT_EQ(a->SetImage(L"icon\\missing.png", 4), 0);
  EXPECT_EQ(a->GetImageInfo(), b->GetImageInfo());
  EXPECT_EQ(a->GetUpdate(), 1);
  WriteSkin("other.png", Surface(40, 20));
  EXPECT_EQ(a->SetImage(L"other.png", 2), 1);
  EXPECT_EQ(a->GetUpdate(), 0);
  EXPECT_EQ(a->GetImageSize().cx, 20);
  EXPECT_EQ(Pm().AddImgResInfo(L"icon\\missing.png", 4), nullptr);
  Surface target(30, 30);
  target.FillRect(RECT{0, 0, 30, 30}, 0xFF102030);
  c->DrawImageFrame(target, CRect(0, 0, 30, 30), 0, 4);
  EXPECT_EQ(target.GetPixel(15, 15), 0xFF102030u);

  // The library's scroll-bar strips, embedded in the library.
  ImgResInfo* vertical = Pm().AddImgResInfo(102, L"png", 4, 0);
  ImgResInfo* horizontal = Pm().AddImgResInfo(101, L"PNG", 4, 0);
  ASSERT_TRUE(vertical && horizontal);
  EXPECT_EQ(vertical->image->Width(), 28);
  EXPECT_EQ(vertical->image->Height(), 239);
  EXPECT_EQ(vertical->frameWidth, 7);
  EXPECT_EQ(horizontal->image->Width(), 22);
  EXPECT_EQ(horizontal->image->Height(), 20);
  EXPECT_EQ(Pm().AddImgResInfo(999, L"png", 4, 0), nullptr);
}

// A 4-frame strip of 12 x 12 frames: frame 1 has a red, green, blue and yellow corner of
// 4 x 4, white edges and a grey centre; the other frames are pure magenta, so any pixel
// taken from a neighbouring frame shows.
Surface NineSliceStrip() {
  Surface strip(48, 12);
  strip.FillRect(RECT{0, 0, 48, 12}, 0xFFFF00FF);
  const int x = 12;
  strip.FillRect(RECT{x, 0, x + 12, 12}, 0xFFFFFFFF);
  strip.FillRect(RECT{x + 4, 4, x + 8, 8}, 0xFF808080);
  strip.FillRect(RECT{x, 0, x + 4, 4}, 0xFFFF0000);
  strip.FillRect(RECT{x + 8, 0, x + 12, 4}, 0xFF00FF00);
  strip.FillRect(RECT{x, 8, x + 4, 12}, 0xFF0000FF);
  strip.FillRect(RECT{x + 8, 8, x + 12, 12}, 0xFFFFFF00);
  return strip;
}

bool HasMagenta(const Surface& s) {
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t p = s.GetPixel(x, y);
      if (((p >> 16) & 0xFF) > 0x40 && (p & 0xFF) > 0x40 && ((p >> 8) & 0xFF) < 0x40) return true;
    }
  return false;
}

TEST(NineSlice, CornersKeepTheirSizeAndNoPixelComesFromTheNeighbouringFrame) {
  Surface strip = NineSliceStrip();
  Surface out(40, 30);
  MRender::DrawImageFrame(out, strip, CRect(0, 0, 40, 30), 12, 0, 12, 12, 4);
  EXPECT_FALSE(HasMagenta(out));
  struct Corner {
    int x, y;
    uint32_t argb;
  } corners[] = {{0, 0, 0xFFFF0000}, {3, 3, 0xFFFF0000}, {36, 0, 0xFF00FF00}, {39, 3, 0xFF00FF00},
                 {0, 26, 0xFF0000FF}, {3, 29, 0xFF0000FF}, {36, 26, 0xFFFFFF00}, {39, 29, 0xFFFFFF00}};
  for (const Corner& c : corners) EXPECT_EQ(out.GetPixel(c.x, c.y), c.argb) << c.x << "," << c.y;
  EXPECT_EQ(out.GetPixel(20, 15), 0xFF808080u);
  EXPECT_TRUE(MatchesGolden(out, "nine_slice_40x30", 2));

  // Four margins, and a target smaller than two corners: the margins shrink, no bleeding.
  Surface mid(40, 30);
  MRender::DrawImageFrameMID(mid, strip, CRect(0, 0, 40, 30), 12, 0, 12, 12, 4, 2, 4, 6);
  EXPECT_FALSE(HasMagenta(mid));
  EXPECT_TRUE(MatchesGolden(mid, "nine_slice_mid_40x30", 2));
  Surface small(6, 5);
  MRender::DrawImageFrame(small, strip, CRect(0, 0, 6, 5), 12, 0, 12, 12, 4);
  EXPECT_FALSE(HasMagenta(small));
  EXPECT_EQ(small.GetPixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(small.GetPixel(5, 4), 0xFFFFFF00u);
}

TEST(MRenderHelpers, OriginPointsAndColourRules) {
  struct Row {
    int h, v;
    CPoint expected;
  } rows[] = {{0, 0, {0, 0}}, {1, 4, {30, 15}}, {2, 8, {60, 30}}, {1, 0, {30, 0}}, {0, 8, {0, 30}}};
  for (const Row& r : rows) {
    EXPECT_EQ(MRender::GetOriginPoint(100, 50, 40, 20, r.h, r.v), r.expected) << r.h << "/" << r.v;
    CPoint boxed = MRender::GetOriginPoint(CRect(10, 20, 110, 70), 40, 20, r.h, r.v);
    EXPECT_EQ(boxed, CPoint(r.expected.x + 10, r.expected.y + 22));
  }
  COLORREF black = 0, red = 0x0000FF, shaded = 0x01000000;
  MRender::CheckAlphaColor(black);
  MRender::CheckAlphaColor(red);
  MRender::CheckAlphaColor(shaded);
  EXPECT_EQ(black, 1u);
  EXPECT_EQ(red, 0x0000FFu);
  EXPECT_EQ(shaded, 0x01000001u);
  EXPECT_EQ(MRender::ArgbFromColorRef(0xFDA810), 0xFF10A8FDu);

  Surface s(10, 10);
  MRender::DrawGradient(s, CRect(0, 0, 10, 10), 0x00FF0000, 0x010000FF, 1, 0);  // average alpha 0
  EXPECT_EQ(s.GetPixel(5, 5), 0u);
  MRender::DrawGradient(s, CRect(0, 0, 10, 10), 0xFFFF0000, 0xFF0000FF, 1, 0);
  EXPECT_TRUE(Near(s.GetPixel(5, 0), 0xFFFF0000, 0x20));
  EXPECT_TRUE(Near(s.GetPixel(5, 9), 0xFF0000FF, 0x20));

  Surface src(4, 10), dst(4, 10);
  src.FillRect(RECT{0, 0, 4, 10}, 0xFFFFFFFF);
  EXPECT_EQ(MRender::DrawVerticalTransition(dst, src, CRect(0, 0, 4, 10), CRect(0, 0, 4, 10), 0, 100), 0);
  EXPECT_EQ(dst.GetPixel(0, 0), 0xFFFFFFFFu);  // alpha 255 at a = 0
  EXPECT_EQ(dst.GetPixel(0, 9), 0u);           // alpha 0 at b = 100
}

TEST_F(PaintPass, StatusOverlayAndCaretAreDrawnOverTheControls) {
  Open(200, 100, false);
  auto* editor = m_dlg->Add<CachedProbe>(1, CRect(0, 0, 200, 100), 0xFF000000);
  editor->SetTextColor(0xFF00FF00);
  editor->SetControlFocus(1);
  Show();
  Port::SetFocus(m_dlg->GetSafeHwnd());
  m_dlg->SetProgress(3, L"Saving");  // close to 0: no animation, drawn at once
  Pm().CreateCaret(nullptr, 2, 16);
  Pm().SetCaretPos(editor, 30, 5);
  Pm().ShowCaret(1);
  Port::Clock::Advance(Port::kCaretBlinkMs);  // the first blink shows it
  Pump();
  Surface f = Frame();
  // Box 0..200 x 38..98: grey rim, white inside, the bar 3 % of 180 wide at y 82..84.
  EXPECT_EQ(f.GetPixel(0, 50), 0xFFE6E6E6u);
  EXPECT_EQ(f.GetPixel(5, 50), 0xFFFEFEFEu);
  EXPECT_TRUE(Near(f.GetPixel(11, 83), 0xFFFFE100, 3));   // the bar over the line
  EXPECT_EQ(f.GetPixel(20, 86), 0xFFFEFEFEu);             // below them
  EXPECT_TRUE(Near(f.GetPixel(100, 83), 0xFFD4D4D4, 2));  // the line, C8 at alpha C8 over white
  EXPECT_TRUE(Near(Unpremultiply(f.GetPixel(31, 10)), 0xFE00FF00, 1));  // the caret
  EXPECT_EQ(f.GetPixel(33, 10), 0xFF000000u);
  Pm().SetCaretPos(nullptr, 30, 5);  // no owner: the caret goes
  Pump();
  EXPECT_EQ(Frame().GetPixel(31, 10), 0xFF000000u);
}

TEST(ImageList, InsertRulesAndFrames) {
  TempDir temp;
  Surface strip(40, 10);
  strip.FillRect(RECT{0, 0, 10, 10}, 0xFFFF0000);
  strip.FillRect(RECT{10, 0, 40, 10}, 0xFF0000FF);
  std::string path = temp.Sub("strip.png");
  ASSERT_TRUE(strip.SavePng(path));
  std::wstring wpath = WideFromUtf8(path);
  MImageList list;
  EXPECT_EQ(list.AddImage(wpath, 7, 4), 0);
  EXPECT_EQ(list.InsertImage(-1, wpath, 8, 2), 1);
  EXPECT_EQ(list.InsertImage(0, wpath, 9, 4), -1);  // inserted at 0
  EXPECT_EQ(list.GetImageCount(), 3);
  EXPECT_EQ(list.GetImageDataByID(9).frameWidth, 10);
  EXPECT_EQ(list.GetItemImageData(2).frameWidth, 20);
  struct Bad {
    int index;
    std::wstring path;
  } bad[] = {{3, wpath}, {-2, wpath}, {0, L""}, {-1, L"/no/such.png"}};
  for (const Bad& b : bad) EXPECT_EQ(list.InsertImage(b.index, b.path, 1, 1), -1) << b.index;
  EXPECT_EQ(list.GetImageCount(), 3);
  Surface out(5, 5);
  list.DrawItemIcon(out, CRect(0, 0, 5, 5), 0);
  EXPECT_EQ(out.GetPixel(2, 2), 0xFFFF0000u);  // frame 0
  list.DrawItemIcon(out, CRect(0, 0, 5, 5), 0, 2);
  EXPECT_EQ(out.GetPixel(2, 2), 0xFF0000FFu);
  list.DelAllImages();
  EXPECT_EQ(list.GetImageCount(), 0);
}

TEST_F(PaintPass, ApplicationResourcesGiveIconBackgroundAndSkins) {
  Surface picture(48, 20);
  picture.FillRect(RECT{0, 0, 48, 20}, 0xFF336699);
  ASSERT_TRUE(picture.SavePng(m_temp.Sub("res.png")));
  const std::string bytes = ReadFileBytes(m_temp.Sub("res.png"));
  vexui_app_resources[0] = LibraryResource{7, L"png", reinterpret_cast<const unsigned char*>(bytes.data()),
                                           bytes.size()};
  void* self = dlopen(nullptr, RTLD_NOW);
  Manager::SetInstance(self);
  Open(60, 40, false);
  EXPECT_EQ(m_dlg->SetIcon(7), 1);
  Show();  // the native window gets the icon kept before it existed
  EXPECT_EQ(Port::HeadlessBackend::Active()->GetIconSize(m_dlg->GetSafeHwnd()).cx, 32);
  EXPECT_EQ(m_dlg->SetIcon(8), 0);
  EXPECT_EQ(Pm().LoadBKImage(7, L"PNG"), 1);
  ImgResInfo* skin = Pm().AddImgResInfo(7, L"png", 2, 1);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->frameWidth, 24);
  EXPECT_EQ(Pm().AddImgResInfo(7, L"png", 2, 0), nullptr);  // not a library resource
  m_dlg->InvalidateRect(nullptr, 0);
  Pump();
  EXPECT_EQ(Frame().GetPixel(30, 10), 0xFF336699u);
  Manager::SetInstance(nullptr);
  vexui_app_resources[0] = LibraryResource{};
  dlclose(self);
}

TEST_F(PaintPass, PrivateFontsLibraryFontAndTheCjkFallback) {
  Open(100, 50, false);
  // The library's own font, by resource id, is the family of that exact name.
  const FontFamily* semibold = Pm().AddTempFont(L"semibold", 106u);
  ASSERT_TRUE(semibold);
  EXPECT_EQ(semibold->name, L"Open Sans Semibold");
  EXPECT_EQ(Pm().AddTempFont(L"none", 999u), nullptr);
  EXPECT_EQ(Pm().AddTempFont(L"none", L"/no/such/font.otf"), nullptr);

  // The global font is neither beside the program nor installed: the CJK family stands in.
  Manager::SetFontName(L"SourceHanSansCN-Regular");
  const FontFamily* fallback = Pm().FindTempFont(L"ignored");
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->name, FontTable::kCjkFallback);
  SIZE latin = MRender::GetTextBounds(TextFont{fallback->name, 14, 0}, 0, L"Keymora");
  SIZE chinese = MRender::GetTextBounds(TextFont{fallback->name, 14, 0}, 0, L"键盘设置");
  EXPECT_GT(latin.cx, 20);
  EXPECT_GT(chinese.cx, 40);
  EXPECT_GE(chinese.cy, 15);
  Surface text(80, 24);
  MRender::DrawTextW(text, CRect(0, 0, 80, 24), L"键盘 Ab", 0xFF000000, TextFont{fallback->name, 14, 0},
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int inked = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) inked += text.GetPixel(x, y) >> 24 ? 1 : 0;
  EXPECT_GT(inked, 40);

  // A font file beside the program under the global name wins once a window initialises.
  mkdir(m_temp.Sub("font").c_str(), 0755);
  std::string regular = ReadFileBytes("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
  if (regular.empty()) GTEST_SKIP() << "fonts-open-sans missing";
  ASSERT_TRUE(WriteFileBytes(m_temp.Sub("font/SourceHanSansCN-Regular.otf"), regular));
  PaintDialog second;
  second.Create(nullptr, L"second", WS_POPUP, 0, CRect(0, 0, 20, 20));
  const FontFamily* privateFont = second.GetPaintManager().FindTempFont(L"");
  ASSERT_TRUE(privateFont);
  EXPECT_EQ(privateFont->name, L"Open Sans");
}

}  // namespace
