// ctest-label: lighting
// Light modes over the real database, a real layout and the worker writing to the simulated
// keyboard, the page faked: records per profile, the mode list, what each mode shows, the
// handlers with the light write they cause, and six-area colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "tests/app/lighting/LightingRig.h"

using namespace lighting_test;
using Lines = std::vector<std::string>;

namespace {

constexpr int kModeCount = 12;  // modes 1-11 and 0 in every shipped layout

// A copy of a shipped layout with its light element's default mode replaced.
std::string LayoutWithDefaultMode(const TempDir& tmp, const std::string& mode) {
  std::string xml = ReadFileBytes(LayoutPath("ka1_ansi"));
  xml = std::regex_replace(xml, std::regex("default_mode=\"[0-9]+\""), "default_mode=\"" + mode + "\"");
  const std::string path = tmp.Sub("layout.xml");
  WriteFileBytes(path, xml);
  return path;
}

// Replaces fields of a stored record, as an older file or a test fixture would have them.
template <class Change>
void Store(Rig& rig, int mode, Change&& change) {
  LightData light = rig.Record(mode);
  change(light);
  ASSERT_TRUE(DeviceDatabase::Instance().UpdateLight(1, mode, light));
}

}  // namespace

TEST(LightRecords, ANewProfileGetsOneRecordPerModeWithTheDefaultModeActive) {
  struct Case {
    int deviceType;
    int direction;
  };
  for (const Case c : {Case{101, 0}, Case{200, 2}, Case{201, 2}, Case{300, 0}}) {
    SCOPED_TRACE(c.deviceType);
    Rig rig(c.deviceType);
    rig.controller.LoadModes();
    std::vector<LightData> lights;
    ASSERT_EQ(DeviceDatabase::Instance().GetLights(1, lights), kModeCount);
    const std::vector<LightModeDef>& defs = rig.layout.LightModes();
    for (size_t i = 0; i < lights.size(); ++i) {
      const LightData& l = lights[i];
      EXPECT_EQ(l.mode, defs[i].mode);
      EXPECT_EQ(l.name, defs[i].name);
      EXPECT_EQ(l.config_func, defs[i].attribute);
      EXPECT_EQ(std::vector<int>({l.brightness, l.speed, l.direction, l.colorful, l.colorindex, l.color_value,
                                  l.reserved, l.status}),
                std::vector<int>({4, 3, c.direction, 1, 0, 255, 0, l.mode == 3 ? 1 : 0}))
          << "mode " << l.mode;
    }
    EXPECT_EQ(rig.state.activeMode, 3);
    EXPECT_EQ(rig.page.SelectedItemData(71), 3);
    EXPECT_EQ(rig.page.items[71].front().text, L"text 900");
    // Loading again adds nothing.
    rig.controller.LoadModes();
    EXPECT_EQ(DeviceDatabase::Instance().CountLights(1), kModeCount);
  }
}

TEST(LightRecords, AProfileWithoutAnActiveModeGetsTheDefaultOrTheFirstMode) {
  // A default mode that names no mode: the first record becomes active.
  {
    TempDir layouts;
    Rig rig(101, 0, LayoutWithDefaultMode(layouts, "42"));
    ASSERT_TRUE(rig.layoutLoaded);
    rig.controller.LoadModes();
    EXPECT_EQ(rig.state.activeMode, 1);
    EXPECT_EQ(DeviceDatabase::Instance().GetActiveLightMode(1), 1);
    EXPECT_EQ(rig.page.SelectedItemData(71), 1);
  }
  // A file written when one profile had the only active mode: the others get the default
  // mode and their page, and keep what they had.
  Rig rig(101);
  DeviceDatabase& db = DeviceDatabase::Instance();
  rig.controller.LoadModes();
  rig.controller.SelectMode(5);
  for (int profile : {2, 3}) {
    for (const LightModeDef& def : rig.layout.LightModes()) {
      LightData l = rig.Record(def.mode);
      l.profile = profile;
      l.status = 0;
      l.brightness = profile;
      db.AddLight(l);
    }
  }
  rig.controller.OnProfileChanged(3);
  EXPECT_EQ(rig.state.activeMode, 3);
  EXPECT_EQ(db.GetActiveLightMode(3), 3);
  EXPECT_EQ(rig.page.Position(75), 3) << "profile 3's own brightness";
  rig.controller.OnProfileChanged(1);
  EXPECT_EQ(rig.state.activeMode, 5);
  EXPECT_EQ(db.GetActiveLightMode(2), 0) << "an untouched profile is left as it was";
}

TEST(LightRecords, WirelessLinksLeaveOutTheMusicOnlyMode) {
  for (const int mode : {0, 1, 2}) {
    Rig rig(201, mode, LayoutPath("kb1_ansi"));
    rig.controller.LoadModes();
    const std::vector<int> data = rig.page.ModeListData();
    EXPECT_EQ(data.size(), mode == 0 ? 12u : 11u) << "link " << mode;
    EXPECT_EQ(std::count(data.begin(), data.end(), 9), mode == 0 ? 1 : 0) << "link " << mode;
  }
}

TEST(LightShowMode, ShowsTheControlsOfTheModeBits) {
  Rig rig(201, 0, LayoutPath("kb1_ansi"));
  rig.controller.LoadModes();
  FakePage& page = rig.page;

  // Left/right wins over up/down; an index without a button checks none.
  Store(rig, 3, [](LightData& l) {
    l.config_func = 0x004 | 0x008 | 0x040 | 0x080;
    l.colorindex = 9;
    l.direction = 1;
  });
  rig.controller.SelectMode(3);
  EXPECT_TRUE(page.Visible(78) && page.Visible(79) && page.Visible(80));
  EXPECT_FALSE(page.Visible(81) || page.Visible(82));
  EXPECT_TRUE(page.IsChecked(79)) << "family B stores left as 1";
  EXPECT_TRUE(page.CheckedIn(84, 100).empty());
  EXPECT_FALSE(page.Visible(74) || page.Visible(75) || page.Visible(77));
  EXPECT_EQ(page.Position(75), 0);
  EXPECT_EQ(page.Position(77), 0);

  // Up/down shows up only for direction 2; colour choice B checks 93 + index.
  Store(rig, 3, [](LightData& l) {
    l.config_func = 0x008 | 0x080;
    l.colorindex = 2;
    l.direction = 1;
  });
  rig.controller.SelectMode(3);
  EXPECT_TRUE(page.Visible(81) && page.Visible(82));
  EXPECT_FALSE(page.Visible(79));
  EXPECT_TRUE(page.IsChecked(82));
  EXPECT_FALSE(page.Visible(84));
  EXPECT_EQ(page.CheckedIn(93, 100), std::vector<int>{95});

  // The picker shows red while the mode is multicoloured; 104 is checked.
  Store(rig, 3, [](LightData& l) {
    l.config_func = 0x001 | 0x002 | 0x010 | 0x020;
    l.colorful = 1;
    l.color_value = 0x00FF00;
    l.brightness = 2;
    l.speed = 1;
  });
  rig.controller.SelectMode(3);
  EXPECT_EQ(page.PickerText(), L"255,0,0");
  EXPECT_EQ(page.colours[103], 0x00FF00u);
  EXPECT_TRUE(page.IsChecked(104));
  EXPECT_TRUE(page.modeColourMulti);
  EXPECT_EQ(page.Position(75), 2);
  EXPECT_EQ(page.Position(77), 1);
  EXPECT_EQ(page.viewSpeed, 1);
  EXPECT_FALSE(page.Visible(78));

  // A six-area mode ignores the bits whose fields hold its areas.
  Store(rig, 3, [](LightData& l) { l.config_func = 0x800 | 0x004 | 0x002 | 0x040; });
  rig.controller.SelectMode(3);
  EXPECT_FALSE(page.Visible(78) || page.Visible(79) || page.Visible(77) || page.Visible(84));
  EXPECT_TRUE(page.Visible(148) && page.Visible(195));
}

TEST(LightShowMode, MusicAndScreenModesDependOnTheDeviceType) {
  struct Case {
    int deviceType;
    int config;
    bool layerPanel, levelPanel, visualizer, screen;
    int viewMode;
  };
  const Case cases[] = {
      {101, 0x200, true, false, true, false, 104},  {199, 0x001, false, false, false, false, 102},
      {200, 0x200, false, true, false, false, 104}, {299, 0x200, false, true, false, false, 104},
      {300, 0x200, true, false, true, false, 104},  {201, 0x400, false, false, false, true, 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceType) + " " + std::to_string(c.config));
    Rig rig(c.deviceType);
    rig.page.selected[135] = 2;
    rig.page.positions[137] = 150;
    rig.page.selected[139] = 66;
    rig.controller.LoadModes();
    rig.RunJobs();
    rig.TakeTraffic();
    Store(rig, 9, [&](LightData& l) { l.config_func = c.config; });
    rig.controller.SelectMode(9);
    EXPECT_EQ(rig.page.Visible(126), c.layerPanel);
    EXPECT_EQ(rig.page.Visible(133), c.layerPanel);
    EXPECT_EQ(rig.page.Visible(134), c.levelPanel);
    EXPECT_EQ(rig.page.Visible(147), c.levelPanel);
    EXPECT_EQ(rig.state.visualizerPreview, c.visualizer);
    EXPECT_EQ(rig.state.screenSync, c.screen);
    EXPECT_EQ(rig.page.ViewMode(), c.viewMode);
    // Music and screen modes write nothing when selected; the level path takes its settings.
    const bool writes = !(c.config & 0x600);
    EXPECT_EQ(rig.QueuedLightWrites(), writes ? 1 : 0);
    if (c.levelPanel) {
      EXPECT_EQ(rig.state.musicSource, 2);
      EXPECT_FLOAT_EQ(rig.state.musicGain, 3.0f);
      EXPECT_EQ(rig.state.musicIntervalMs, 66);
    }
  }
}

TEST(LightWrite, FamilyASendsTheModeThenItsParameters) {
  Rig rig(101);
  rig.controller.LoadModes();
  rig.controller.SelectMode(3);
  EXPECT_EQ(rig.page.waitDialogs, 1);
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 88 00 03"}));
  EXPECT_EQ(rig.host.waitClosed, 1);

  // Right (family A stores 1), then brightness 2: the parameters carry direction, the
  // multicolour flag, speed, the colour and brightness.
  rig.page.Check(80, CheckState::Checked);
  rig.Click(80);
  rig.page.SetPosition(75, 2);
  rig.Click(75);
  EXPECT_EQ(rig.QueuedLightWrites(), 1) << "the second change rides on the waiting write";
  EXPECT_EQ(rig.page.waitDialogs, 2);
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 89 00 53 FF 00 00 02"}));
  EXPECT_EQ(rig.Record(3).direction, 1);

  // A colour index, and the speed with the preview's.
  rig.Click(86);
  rig.page.SetPosition(77, 1);
  rig.Click(77);
  EXPECT_EQ(rig.page.viewSpeed, 1);
  rig.RunJobs();
  EXPECT_EQ(rig.Record(3).colorindex, 2);
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 89 00 51 FF 00 00 02"}));

  // Selecting the mode again (the lighting tab) sends the mode again.
  rig.controller.SelectMode(3);
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 88 00 03"}));
}

TEST(LightWrite, FamilyBSendsTheEffectInTheFormOfTheLink) {
  struct Case {
    int link;
    int mode;
    int slot;
    std::string line;
  };
  // Mode 3: mode-1 02, brightness-1 03, colour index and speed (0 << 4 | 3) - 1 = 02,
  // direction 2. Mode 8 (per-key) carries the slot.
  const Case cases[] = {
      {0, 3, 1, "feature-set 07 FF FF 02 03 02 00 02"},
      {1, 3, 1, "out 00 BB AA 99 88 AA 02 03 02 00 00 02"},
      {2, 3, 1, "out 00 BB AA 99 88 AA 02 03 02 00 00 02"},
      {0, 8, 3, "feature-set 07 FF FF 07 03 02 02 02"},
      {1, 8, 2, "out 00 BB AA 99 88 AA 07 03 02 00 01 02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Rig rig(201, c.link, LayoutPath("kb1_ansi"));
    rig.controller.LoadModes();
    rig.controller.SelectMode(c.mode);
    rig.page.selected[101] = c.slot;
    rig.Click(101);
    rig.RunJobs();
    EXPECT_EQ(rig.TakeTraffic(), Lines({c.line}));
  }
  // From device type 300 nothing is sent.
  Rig none(300);
  none.controller.LoadModes();
  none.controller.SelectMode(3);
  none.RunJobs();
  EXPECT_EQ(none.TakeTraffic(), Lines());
}

TEST(LightColour, MulticolourAndTheColourInputsLandTogether) {
  Rig rig(101);
  FakePage& page = rig.page;
  rig.controller.LoadModes();
  rig.controller.SelectMode(1);  // brightness, picker, single colour
  rig.RunJobs();
  rig.TakeTraffic();
  ASSERT_TRUE(page.IsChecked(104));
  const int dialogs = page.waitDialogs;

  // A preset while multicolour is checked unchecks it: colorful 0 and the preset colour.
  rig.Click(119);
  EXPECT_FALSE(page.IsChecked(104));
  EXPECT_EQ(rig.Record(1).colorful, 0);
  EXPECT_EQ(rig.Record(1).color_value, 0x00FF00);
  EXPECT_EQ(page.PickerText(), L"0,255,0");
  EXPECT_EQ(page.colours[103], 0x00FF00u);
  EXPECT_FALSE(page.modeColourMulti);
  EXPECT_EQ(page.modeColour, 0x00FF00u);
  EXPECT_EQ(rig.QueuedLightWrites(), 1);
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 89 00 03 00 FF 00 04"}));

  // Checked again, then unchecked by a click: red, whatever the colour was.
  page.Check(104, CheckState::Checked);
  rig.Click(104);
  EXPECT_EQ(rig.Record(1).colorful, 1);
  EXPECT_TRUE(page.modeColourMulti);
  page.Check(104, CheckState::Unchecked);
  rig.Click(104);
  EXPECT_EQ(rig.Record(1).colorful, 0);
  EXPECT_EQ(rig.Record(1).color_value, 255);
  EXPECT_EQ(page.PickerText(), L"255,0,0");
  EXPECT_EQ(page.Position(111), 255);
  EXPECT_EQ(page.Position(112), 0);
  EXPECT_EQ(page.colours[103], 255u);
  EXPECT_EQ(page.waitDialogs, dialogs) << "colour changes show no wait dialog";
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 89 00 03 FF 00 00 04"}));

  // The palette's colour (ARGB alpha dropped), then "300" typed into R: 255 in the edit
  // and the slider, the edit rewritten once without running the handler again.
  page.colours[107] = 0xFF102030;
  page.Check(104, CheckState::Checked);
  rig.controller.OnMessage(107, 27);
  EXPECT_FALSE(page.IsChecked(104));
  EXPECT_EQ(rig.Record(1).color_value, 0x102030);
  page.textSets.clear();
  page.texts[114] = L"300";
  rig.controller.OnMessage(114, 26);
  EXPECT_EQ(page.texts[114], L"255");
  EXPECT_EQ(page.textSets[114], 1);
  EXPECT_EQ(page.Position(111), 255);
  EXPECT_EQ(rig.Record(1).color_value, 0x1020FF);

  // A slider writes its edit and the colour from all three edits.
  page.SetPosition(113, 7);
  rig.Click(113);
  EXPECT_EQ(page.texts[116], L"7");
  EXPECT_EQ(rig.Record(1).color_value, 0x0720FF);
}

TEST(LightWrite, SliderStepsWhileTheWorkerIsBusyEndInTheLastValue) {
  Rig rig(101);
  rig.controller.LoadModes();
  rig.controller.SelectMode(3);
  rig.RunJobs();
  rig.TakeTraffic();
  // Steps arrive between passes and during the pause after each write, when the write at
  // the front of the queue has already read the record.
  int step = 0;
  auto slide = [&] {
    ++step;
    rig.page.SetPosition(75, step % 4 + 1);
    rig.Click(75);
  };
  rig.bench.sleeper.SetHook([&](int ms) {
    if (ms == CThreadBasic::kAfterWriteMs && step < 50) slide();
  });
  int mostQueued = 0;
  while (step < 50) {
    slide();
    if (step % 7 == 0) rig.worker.RunPass();
    mostQueued = std::max(mostQueued, rig.QueuedLightWrites());
  }
  rig.RunJobs();
  rig.bench.sleeper.SetHook({});
  EXPECT_LE(mostQueued, 2);
  EXPECT_LT(rig.host.lightWrites, 20);
  const Lines traffic = rig.TakeTraffic();
  ASSERT_FALSE(traffic.empty());
  EXPECT_EQ(traffic.back(), "out 00 89 00 43 FF 00 00 03") << step;
  EXPECT_EQ(rig.Record(3).brightness, 3);
  EXPECT_EQ(rig.page.waitDialogs, rig.host.lightWrites) << "a wait dialog with each queued write only";
}

TEST(LightRecords, SwitchedProfilesKeepTheirModesAndSendThemWhenSelected) {
  Rig rig(101);
  rig.controller.LoadModes();
  rig.controller.SelectMode(3);
  rig.RunJobs();
  rig.controller.OnProfileChanged(2);  // a new profile: its records, default mode 3
  EXPECT_EQ(DeviceDatabase::Instance().CountLights(2), kModeCount);
  rig.controller.SelectMode(6);
  rig.RunJobs();
  rig.TakeTraffic();
  // Back to profile 1: its mode 3, sent as a mode when the lighting tab is selected.
  rig.controller.OnProfileChanged(1);
  EXPECT_EQ(rig.state.activeMode, 3);
  EXPECT_FALSE(rig.state.ModeSent());
  rig.controller.SelectMode(rig.state.activeMode);
  rig.RunJobs();
  rig.controller.OnProfileChanged(2);
  EXPECT_EQ(rig.state.activeMode, 6);
  rig.controller.SelectMode(rig.state.activeMode);
  rig.RunJobs();
  EXPECT_EQ(rig.TakeTraffic(), Lines({"out 00 88 00 03", "out 00 88 00 06"}));
}

TEST(LightWrite, AModeChosenWhileAWriteRunsIsSentAsAMode) {
  // The user picks another mode while the write of a brightness change runs: that write
  // sends the old mode's parameters, and the next one must send the new mode. The choice
  // falls in the pause after the write, or inside it, in the pause before the retry of a
  // report that failed (the write then marks the old mode as sent).
  struct Case {
    int pauseMs;
    Lines traffic;
  };
  const Case cases[] = {
      {CThreadBasic::kAfterWriteMs, {"out 00 89 00 43 FF 00 00 01", "out 00 88 00 05"}},
      {10, {"out-failed 00 89 00 43 FF 00 00 01", "out 00 89 00 43 FF 00 00 01", "out 00 88 00 05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseMs);
    Rig rig(101);
    rig.controller.LoadModes();
    rig.controller.SelectMode(3);
    rig.RunJobs();
    rig.TakeTraffic();
    rig.page.SetPosition(75, 1);
    rig.Click(75);
    if (c.pauseMs != CThreadBasic::kAfterWriteMs) rig.bench.keyboard->FailNextTransfers(1);
    bool once = false;
    rig.bench.sleeper.SetHook([&](int ms) {
      if (ms == c.pauseMs && !once) {
        once = true;
        rig.controller.SelectMode(5);
      }
    });
    rig.RunJobs();
    rig.bench.sleeper.SetHook({});
    EXPECT_TRUE(once);
    EXPECT_EQ(rig.TakeTraffic(), c.traffic);
  }
}

TEST(SixAreas, EachAreaKeepsItsChoiceThroughAReload) {
  Rig rig(101);
  rig.controller.LoadModes();
  rig.controller.SelectMode(11);  // brightness and six areas
  rig.RunJobs();
  rig.TakeTraffic();
  ASSERT_TRUE(rig.page.Visible(148));
  const int first[6] = {149, 157, 165, 173, 181, 189};
  int expected[6] = {0, 0, 0, 0, 0, 3};  // area 6 starts as the default speed's nibble
  // Every area takes each of its colours in turn; after each click every area shows its
  // own choice, also after the page is loaded again.
  for (int round = 0; round < 7; ++round) {
    for (int area = 0; area < 6; ++area) {
      const int index = (round + area) % 7;
      rig.Click(first[area] + index);
      expected[area] = index;
      rig.controller.LoadModes();
      for (int a = 0; a < 6; ++a)
        ASSERT_EQ(rig.page.CheckedIn(first[a], first[a] + 6), std::vector<int>{first[a] + expected[a]})
            << "round " << round << " click in area " << area + 1 << ", area " << a + 1;
    }
  }
  EXPECT_EQ(rig.Record(11).brightness, 4) << "areas leave the other fields alone";
  rig.Click(156);  // area 2's label: not a colour
  rig.RunJobs();
  const Lines traffic = rig.TakeTraffic();
  ASSERT_FALSE(traffic.empty());
  // The write sends the fields as they are.
  const LightData l = rig.Record(11);
  char expectedLine[64];
  std::snprintf(expectedLine, sizeof expectedLine, "out 00 89 00 %02X FF 00 00 04",
                ((l.direction & 3) << 4) | 0x40 | (l.speed & 0x0F));
  EXPECT_EQ(traffic.back(), expectedLine);
}

TEST(SixAreas, NoShippedLayoutGivesASixAreaModeOtherFieldBits) {
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KEYMORA_SOURCE_DIR) + "/data/layouts")) {
    FakePage page;
    LayoutHost host(page);
    ProductConfig config;
    KeyboardDef layout(host, config, L"");
    ASSERT_TRUE(layout.LoadLayout(VexUI::WideFromUtf8(entry.path().string()))) << entry.path();
    for (const LightModeDef& def : layout.LightModes())
      if (def.attribute & 0x800) {
        EXPECT_EQ(def.attribute & 0x0CE, 0) << entry.path() << " mode " << def.mode;
      }
  }
}
