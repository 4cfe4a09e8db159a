// The "lists" section's page of pictures: two sliders, an MPicture in each of its six
// placements, the looping wait animation, progress bars (one running), level segments, a
// photo frame and a picture sliding in from the left. The sliders' and the level's reports
// reach the dialog, which prints them.
#include <string>

#include "vexui/controls/CGifPicture.h"
#include "vexui/controls/CPhotoFrame.h"
#include "vexui/controls/CSliderPicture.h"
#include "vexui/controls/MLevelCtrl.h"
#include "vexui/controls/MPicture.h"
#include "vexui/controls/MProgress.h"
#include "vexui/controls/MSlider.h"
#include "vexui/core/MPanel.h"
#include "vexui/demo/DemoDialog.h"
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

namespace {

template <class T>
T* Add(MPanel& page, const wchar_t* className, UINT id, int x, int y, int w, int h) {
  const CRect& r = page.GetRect();
  return dynamic_cast<T*>(page.CreateControl(className, id, CRect(r.left + x, r.top + y, r.left + x + w, r.top + y + h), L"", 1, 1));
}

}  // namespace

void BuildPicturesPage(DemoDialog& dialog, MPanel& page) {
  // Sliders: brightness 0-4 and speed 0-10.
  const struct {
    UINT id;
    int y, maximum, value;
    const wchar_t* title;
  } sliders[] = {{401, 10, 4, 2, L"Brightness "}, {402, 60, 10, 6, L"Speed "}};
  for (const auto& s : sliders) {
    if (auto* slider = Add<MSlider>(page, L"MSlider", s.id, 10, s.y, 180, 44)) {
      slider->SetImage(L"controls\\slider_track.png", 1);
      slider->SetThumbImage(L"controls\\slider_thumb.png");
      slider->SetTextColor(0xFFADADAD);
      slider->SetTitle(s.title);
      slider->SetMaxProgress(s.maximum);
      slider->SetProgress(s.value);
    }
  }
  // The six placements of one tile.
  for (int mode = 0; mode < 6; ++mode) {
    auto* picture = Add<MPicture>(page, L"MPicture", 410 + mode, 210 + mode * 56, 10, 48, 36);
    if (!picture) continue;
    picture->SetImage(L"controls\\picture_tile.png", 1);
    if (mode == 0) picture->SetAlignment(1, 4);
    if (mode == 4)
      picture->SetShowModeMID(6, 6, 6, 6);
    else
      picture->SetShowMode(mode, 6);
    if (mode == 5) picture->SetCustomRect(CRect(0, 0, 12, 12));
  }
  if (auto* gif = Add<CGifPicture>(page, L"CGifPicture", 420, 210, 60, 24, 24)) {
    gif->SetImage(L"controls\\loading.gif", 1);
    gif->AddMTimer();
    gif->SetRunState(1, 0);
  }
  if (auto* hover = Add<CGifPicture>(page, L"CGifPicture", 421, 244, 60, 24, 24)) {
    hover->SetImage(L"controls\\loading.gif", 1);
    hover->SetMouseMoveActive(1);
    hover->AddMTimer();
  }
  if (auto* progress = Add<MProgress>(page, L"MProgress", 430, 10, 120, 180, 30)) {
    progress->SetTextColor(0xFFADADAD);
    progress->EnableShowText(1);
    progress->SetProgress(42);
  }
  if (auto* images = Add<MProgress>(page, L"MProgress", 431, 10, 160, 180, 14)) {
    images->SetBackGroundImage(L"controls\\progress_back.png");
    images->SetForeGroundImage(L"controls\\progress_fore.png");
    images->SetProgress(42);
  }
  if (auto* running = Add<MProgress>(page, L"MProgress", 432, 10, 190, 180, 20)) {
    running->SetRunTimer(1);
    running->AddMTimer();
    running->SetRun(1, 0);
  }
  if (auto* level = Add<MLevelCtrl>(page, L"MLevelCtrl", 440, 210, 100, 320, 36)) {
    level->SetTextColor(0xFFADADAD);
    level->SetLevelValue(5);
  }
  if (auto* photo = Add<CPhotoFrame>(page, L"CPhotoFrame", 450, 210, 150, 64, 64)) {
    photo->SetPhotoFrame(L"controls\\picture_tile.png", 1);
    photo->SetImage(L"controls\\photo_ring.png", 2);
    photo->SetShowMode(2, 0);
  }
  if (auto* slide = Add<CSliderPicture>(page, L"CSliderPicture", 460, 290, 150, 200, 64)) {
    slide->SetImage(L"controls\\picture_tile.png", 1);
    slide->SetShowMode(2, 0);
    slide->AddMTimer();
    slide->SetRun(1, SLIDER_MODE_LEFT);
  }
  // The window's 10 ms tick drives the animation, the running bar and the slide.
  dialog.SetMTimer(10);
}

}  // namespace VexUI::Demo
