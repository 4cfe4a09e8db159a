// ctest-label: vexui-controls
// The picture controls on the headless backend: MPicture's six placements and its load
// failures, the animated picture on the controllable clock with two controls sharing one
// cached image, the photo frame's state slots and reports, and the sliding picture.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ControlDialogTest.h"
#include "tests/support/GoldenImage.h"
#include "tools/GifWriter.h"
#include "vexui/controls/CGifPicture.h"
#include "vexui/controls/CPhotoFrame.h"
#include "vexui/controls/CSliderPicture.h"
#include "vexui/controls/MPicture.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/ImageCache.h"
#include "vexui/core/MRender.h"

using namespace VexUI;

namespace {

// The animation's frame colours (opaque RGB).
const std::vector<uint32_t> kGifColours = {0xE04040, 0x40C060, 0x3070E0, 0xF0F0F0};

class Pictures : public ControlDialogTest {
 protected:
  void SetUp() override {
    ControlDialogTest::SetUp();
    // A tile with a border, a diagonal half and a dot, so placement and slicing show.
    Surface tile(24, 16);
    tile.FillRect(RECT{0, 0, 24, 16}, 0xFF2C3442);
    tile.FillRect(RECT{1, 1, 23, 15}, 0xFF10A8FD);
    tile.FillRect(RECT{1, 1, 12, 8}, 0xFFFFE100);
    tile.FillRect(RECT{18, 10, 21, 13}, 0xFFFF5A5F);
    SaveSkin(tile, "pic_tile.png");
    Surface wide(90, 20);
    for (int i = 0; i < 3; ++i)
      wide.FillRect(RECT{i * 30, 0, i * 30 + 30, 20}, i == 0 ? 0xFFFF5A5F : i == 1 ? 0xFF40C060 : 0xFF3070E0);
    SaveSkin(wide, "pic_wide.png");
    Surface photo(40, 30);
    MRender::DrawGradient(photo, CRect(0, 0, 40, 30), 0xFF3070E0, 0xFF40C060, 1, 0);
    SaveSkin(photo, "photo.png");
    // Overlay strip: frame 0 unused by the drawing, frame 1 a ring over a clear middle.
    Surface overlay(64, 32);
    overlay.FillRect(RECT{0, 0, 32, 32}, 0xFFFF00FF);
    MRender::DrawRoundRectange(overlay, CRect(32, 0, 64, 32), 10, 0, 0xFFFFE100, 3);
    SaveSkin(overlay, "photo_ring.png");
    WriteGif("anim.gif");
    Open(CRect(100, 100, 540, 420));
    Pm().SetBackColor(0xF2F2F2, 0xF2F2F2);
  }
  // Three 8 x 8 frames of one colour each, every one stored with a whole second of delay.
  void WriteGif(const std::string& name) {
    std::vector<GifWriter::Frame> frames;
    for (uint8_t i = 0; i < 3; ++i) frames.push_back({std::vector<uint8_t>(64, i), 100});
    const std::vector<uint8_t> bytes = GifWriter::Encode(8, 8, kGifColours, frames);
    std::ofstream(m_temp.Sub("skins/theme1/" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  template <class T>
  T* Make(const wchar_t* className, UINT id, const CRect& rect) {
    auto* c = dynamic_cast<T*>(m_dlg->CreateControl(className, id, rect, L"", 1, 1));
    EXPECT_NE(c, nullptr);
    return c;
  }
  // The window's pixel at a client point in a fresh paint pass (no pumping: a paint pass
  // through the queue waits on the clock the ticks run on).
  uint32_t PixelAt(int x, int y) { return Composed().GetPixel(x, y); }
  static uint32_t Opaque(uint32_t rgb) { return 0xFF000000 | rgb; }
  // The window's own background, where no control is.
  uint32_t Background() { return PixelAt(430, 310); }
};

// --- MPicture ---

TEST_F(Pictures, PictureModes) {
  const struct {
    const wchar_t* image;
    int mode;
  } pictures[] = {{L"pic_wide.png", 0}, {L"pic_tile.png", 1}, {L"pic_tile.png", 2},
                  {L"pic_tile.png", 3}, {L"pic_tile.png", 4}, {L"pic_tile.png", 5}};
  UINT id = 1;
  for (const auto& p : pictures) {
    const int x = 10 + static_cast<int>(id - 1) * 70;
    auto* picture = Make<MPicture>(L"MPicture", id++, CRect(x, 10, x + 60, 50));
    ASSERT_EQ(picture->SetImage(p.image, 1), 1);
    switch (p.mode) {
      case 0: picture->SetAlignment(2, 8); break;  // right and bottom: the wide frame starts left of the edge
      case 3: EXPECT_EQ(picture->SetShowMode(3, 6), 1); break;
      case 4: EXPECT_EQ(picture->SetShowModeMID(4, 2, 8, 6), 1); break;
      case 5:
        picture->SetCustomRect(CRect(0, 0, 12, 8));
        picture->SetShowMode(5, 0);
        break;
      default: picture->SetShowMode(p.mode, 0);
    }
  }
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 430, 60)), "picture_modes", 2));
  // Mode 0, right-aligned: the frame's last 60 columns fill the control.
  EXPECT_EQ(PixelAt(12, 30), Opaque(0x40C060));
  EXPECT_EQ(PixelAt(68, 30), Opaque(0x3070E0));
}

TEST_F(Pictures, PictureModeChangesAndLoadFailures) {
  auto* picture = Make<MPicture>(L"MPicture", 1, CRect(10, 10, 70, 50));
  Composed();
  EXPECT_EQ(picture->SetShowMode(0, 4), 0) << "the current mode";
  EXPECT_EQ(picture->SetShowMode(3, 4), 1);
  EXPECT_EQ(picture->SetShowMode(3, 4), 0);
  EXPECT_EQ(picture->SetShowMode(3, 8), 1) << "mode 3 with another corner";

  ASSERT_EQ(picture->SetImage(L"pic_tile.png", 0), 1);
  EXPECT_EQ(picture->GetFrameSize().cx, 24) << "a count below 1 is one frame";
  Composed();
  EXPECT_EQ(picture->SetImage(L"missing.png", 1), 0);
  EXPECT_FALSE(picture->HasImage());
  EXPECT_EQ(picture->GetUpdate(), 0) << "a failed load still redraws, clearing the old picture";
  EXPECT_EQ(PixelAt(40, 30), Background());

  // Frames of no width (a 24-pixel image cut into 40) tile nothing.
  ASSERT_EQ(picture->SetImage(L"pic_tile.png", 40), 1);
  picture->SetShowMode(1, 0);
  EXPECT_EQ(PixelAt(40, 30), Background());
}

// --- CGifPicture ---

TEST_F(Pictures, AnimatedPictureShowsEachFrameForFiveTicksAndSharesItsImage) {
  auto* a = Make<CGifPicture>(L"CGifPicture", 1, CRect(10, 10, 50, 50));
  auto* b = Make<CGifPicture>(L"CGifPicture", 2, CRect(60, 10, 100, 50));
  EXPECT_EQ(a->IsRunTimer(), 1);
  EXPECT_EQ(a->SetImage(L"anim.gif", 1), 0);
  EXPECT_EQ(b->SetImage(L"anim.gif", 9), 0);
  EXPECT_EQ(a->GetFrameCount(), 3);
  EXPECT_EQ(b->GetFrameCount(), 3);
  ImgResInfo* shared = a->GetImageInfo();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(b->GetImageInfo(), shared);
  ASSERT_EQ(shared->frames.size(), 3u);
  const Surface* decoded = shared->frames[1].get();
  EXPECT_EQ(a->SetImage(L"missing.gif", 1), 0);
  EXPECT_EQ(a->GetImageInfo(), shared) << "a failed load keeps the picture";
  EXPECT_EQ(b->SetImage(L"anim.gif", 1), 0);
  EXPECT_EQ(shared->frames[1].get(), decoded) << "decoded once";

  a->AddMTimer();
  b->AddMTimer();
  m_dlg->SetMTimer(10);
  EXPECT_EQ(a->SetRunState(1, 0), 1);
  // The file asks for a second per frame; every fifth 10 ms tick shows the next one.
  const struct {
    int ms, frame;
  } steps[] = {{40, 0}, {10, 1}, {40, 1}, {10, 2}, {50, 0}, {50, 1}};
  for (const auto& s : steps) {
    Port::Clock::Advance(s.ms);
    EXPECT_EQ(a->GetShownFrame(), s.frame);
    EXPECT_EQ(PixelAt(30, 30), Opaque(kGifColours[static_cast<size_t>(s.frame)]));
    EXPECT_EQ(PixelAt(80, 30), Opaque(kGifColours[0])) << "b stands still on its own frame";
  }
  // The selection lives in the shared entry, made by the last picture rebuilt.
  EXPECT_EQ(shared->activeFrame.load(), 1);
  b->SetUpdate(0);
  Composed();
  EXPECT_EQ(shared->activeFrame.load(), 0);
}

TEST_F(Pictures, AnimatedPictureRunsOnHoverAndStillPicturesNeverRun) {
  auto* gif = Make<CGifPicture>(L"CGifPicture", 1, CRect(10, 10, 50, 50));
  auto* still = Make<CGifPicture>(L"CGifPicture", 2, CRect(60, 10, 100, 50));
  gif->SetImage(L"anim.gif", 1);
  still->SetImage(L"pic_tile.png", 1);
  EXPECT_EQ(still->GetFrameCount(), 1);
  EXPECT_EQ(still->SetRunState(1, 0), 0);
  EXPECT_EQ(still->IsRunning(), 0);

  gif->SetMouseMoveActive(1);
  gif->AddMTimer();
  m_dlg->SetMTimer(10);
  Port::Input::MouseMove(Hwnd(), 20, 20);
  Pump();
  EXPECT_EQ(gif->IsRunning(), 1);
  Port::Clock::Advance(50);
  EXPECT_EQ(gif->GetShownFrame(), 1);
  Port::Input::MouseMove(Hwnd(), 25, 25);  // moving inside lets it play on
  Pump();
  EXPECT_EQ(gif->GetShownFrame(), 1);
  Port::Input::MouseMove(Hwnd(), 200, 200);
  Pump();
  EXPECT_EQ(gif->IsRunning(), 0);
  EXPECT_EQ(gif->GetShownFrame(), 0);
  Port::Clock::Advance(100);
  EXPECT_EQ(gif->GetShownFrame(), 0);
}

// --- CPhotoFrame ---

TEST_F(Pictures, PhotoFrameStates) {
  auto* photo = Make<CPhotoFrame>(L"CPhotoFrame", 1, CRect(10, 10, 70, 60));
  ASSERT_TRUE(photo->SetPhotoFrame(L"photo.png", 1));
  ASSERT_TRUE(photo->SetImage(L"photo_ring.png", 2));
  EXPECT_FALSE(photo->SetPhotoFrame(L"missing.png", 1));
  ASSERT_TRUE(photo->SetPhotoFrame(L"photo.png", 1));
  photo->SetShowMode(2, 0);
  Composed();
  EXPECT_EQ(photo->GetCacheSurface().Width(), 60 * CPhotoFrame::kSlots);
  EXPECT_TRUE(MatchesGolden(photo->GetCacheSurface(), "photo_frame_states", 2));

  const struct {
    const char* what;
    int x, y, button;  // button: 0 move, 1 press, 2 release
    int state;
    std::vector<UINT> reports;
  } steps[] = {
      {"enter", 30, 30, 0, 1, {}},
      {"press inside", 30, 30, 1, 2, {CN_PRESSED}},
      {"release inside", 30, 30, 2, 1, {CN_CLICKED}},
      {"press again", 30, 30, 1, 2, {CN_PRESSED}},
      {"leave while pressed", 200, 200, 0, 2, {}},
      {"release outside", 200, 200, 2, 0, {}},
      {"enter", 30, 30, 0, 1, {}},
      {"release without a press", 30, 30, 2, 1, {}},
  };
  for (const auto& s : steps) {
    if (s.button == 0) {
      Port::Input::MouseMove(Hwnd(), s.x, s.y);
      Pump();
    } else {
      Port::Clock::Advance(Port::kDoubleClickTimeMs + 1);
      Press(s.x, s.y, s.button == 1);
    }
    EXPECT_EQ(photo->GetState(), s.state) << s.what;
    EXPECT_EQ(std::exchange(m_dlg->notes, {}).size(), s.reports.size()) << s.what;
  }
}

// --- CSliderPicture ---

class SlidingPictures : public Pictures {
 protected:
  CSliderPicture* Slide(UINT id, const CRect& rect, int mode) {
    auto* s = Make<CSliderPicture>(L"CSliderPicture", id, rect);
    EXPECT_TRUE(s->SetImage(L"pic_tile.png", 1));
    s->SetShowMode(2, 0);
    s->AddMTimer();
    s->SetVisible(1);
    EXPECT_EQ(s->SetRun(1, mode), 1);
    return s;
  }
};

TEST_F(SlidingPictures, SlidesHalfwayInFiftyTicksAndHidesAtTheEnd) {
  auto* left = Slide(1, CRect(10, 10, 210, 60), SLIDER_MODE_LEFT);
  auto* top = Slide(2, CRect(10, 70, 210, 170), SLIDER_MODE_TOP);
  auto* right = Slide(3, CRect(220, 10, 420, 60), SLIDER_MODE_RIGHT);
  m_dlg->SetMTimer(10);
  Port::Clock::Advance(500);
  EXPECT_EQ(left->GetRevealPos(), 100);
  EXPECT_EQ(top->GetRevealPos(), 70 + 50);
  EXPECT_EQ(right->GetRevealPos(), 420 - 100);
  EXPECT_TRUE(MatchesGolden(Composed(CRect(0, 0, 430, 180)), "picture_sliding_halfway", 2));

  Port::Clock::Advance(500);
  for (CSliderPicture* s : {left, top, right}) {
    EXPECT_EQ(s->IsRunning(), 0);
    EXPECT_EQ(s->IsVisible(), 1) << "visible until drawn once more";
  }
  Composed();
  for (CSliderPicture* s : {left, top, right}) EXPECT_EQ(s->IsVisible(), 0);
  EXPECT_EQ(PixelAt(100, 30), Background());
}

TEST_F(SlidingPictures, IdleOnesHideWhenDrawnAndNarrowOnesNeverFinish) {
  auto* idle = Make<CSliderPicture>(L"CSliderPicture", 1, CRect(10, 10, 210, 60));
  EXPECT_EQ(idle->IsVisible(), 1);
  Composed();
  EXPECT_EQ(idle->IsVisible(), 0);

  auto* narrow = Slide(2, CRect(10, 70, 90, 120), SLIDER_MODE_LEFT);
  auto* low = Slide(3, CRect(100, 70, 300, 150), SLIDER_MODE_TOP);
  m_dlg->SetMTimer(10);
  Port::Clock::Advance(5000);
  EXPECT_EQ(narrow->IsRunning(), 1);
  EXPECT_EQ(narrow->GetRevealPos(), 0);
  EXPECT_EQ(low->IsRunning(), 1);
  EXPECT_EQ(low->GetRevealPos(), 70);

  narrow->SetEnabled(0);
  EXPECT_EQ(narrow->SetRun(0, SLIDER_MODE_LEFT), 1) << "disabled: the running flag, unchanged";
}

}  // namespace
