// ctest-label: lighting
// Per-key colours over the real database and the simulated keyboard, the page faked:
// entering the mode, painting keys, the key-colour table as the keyboard receives it,
// failures, the three slots of both families, and rows that survive a killed writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <random>
#include <regex>

#include "tests/app/lighting/LightingRig.h"

using namespace lighting_test;
using Lines = std::vector<std::string>;

namespace {

constexpr int kPerKeyMode = 8;  // config_func 0x101 in the shipped layouts
constexpr int kEsc = 0x29, kF1 = 0x3A, kF2 = 0x3B;

// The four bytes the keyboard holds for light position `position`.
std::array<uint8_t, 4> Entry(Rig& rig, int position) {
  const SimKeyboardState s = rig.bench.keyboard->State();
  return {s.keyColors[4 * position], s.keyColors[4 * position + 1], s.keyColors[4 * position + 2],
          s.keyColors[4 * position + 3]};
}

int CountStartingWith(const Lines& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

std::vector<KeyLightData> Rows(int lightId) {
  std::vector<KeyLightData> rows;
  DeviceDatabase::Instance().GetKeyLights(lightId, rows);
  return rows;
}

uint32_t RowColour(int lightId, int keyCode) {
  for (const KeyLightData& row : Rows(lightId))
    if (row.key_code == keyCode) return static_cast<uint32_t>(row.key_rgb);
  return 0xDEAD;
}

void AddRow(int lightId, int keyCode, int rgb) {
  KeyLightData row;
  row.profile = 1;
  row.light_id = lightId;
  row.key_code = keyCode;
  row.key_rgb = rgb;
  ASSERT_EQ(DeviceDatabase::Instance().AddKeyLights({row}), 1);
}

// Enters the per-key mode and sends it, leaving no traffic to look at.
void EnterPerKeyMode(Rig& rig) {
  rig.controller.LoadModes();
  rig.controller.SelectMode(kPerKeyMode);
  rig.RunJobs();
  rig.TakeTraffic();
}

}  // namespace

TEST(PerKeyColours, PaintedKeysStoreTheWholeViewAndReachTheKeyboard) {
  Rig rig(101);
  FakePage& page = rig.page;
  page.keys[kEsc] = 0x123456;  // left on the view by another mode
  EnterPerKeyMode(rig);

  EXPECT_EQ(page.ViewMode(), 103);
  EXPECT_TRUE(page.perKeyEditing);
  EXPECT_TRUE(page.Visible(101) && page.Visible(102));
  EXPECT_TRUE(page.enabled.count(75) && page.enabled.count(101));
  EXPECT_EQ(page.texts[102], L"text 87");
  EXPECT_EQ(page.modeColour, 0u);
  EXPECT_EQ(page.customColour, 255u) << "a multicoloured record paints red";
  for (const LiveKeyColor& key : page.KeyItems()) ASSERT_EQ(key.color, 0u) << "no rows: every key dark";

  // The first painted key stores one row per key of the view and writes the table.
  page.PaintKey(kEsc);
  rig.Click(72);
  EXPECT_EQ(Rows(128).size(), page.keyOrder.size());
  EXPECT_EQ(RowColour(128, kEsc), 255u);
  EXPECT_EQ(RowColour(128, kF1), 0u);
  EXPECT_EQ(rig.worker.State().Jobs(), std::vector<int>{kJobWriteKeyColours});
  const int dialogs = page.waitDialogs;
  rig.bench.sleeper.TakePauses();
  rig.RunJobs();
  EXPECT_EQ(rig.bench.sleeper.TakePauses(), std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 100}));
  EXPECT_EQ(CountStartingWith(rig.TakeTraffic(), "out 00 8B"), 8);
  EXPECT_EQ(Entry(rig, 0), (std::array<uint8_t, 4>{0xFF, 0, 0, 0xFF}));
  EXPECT_EQ(Entry(rig, 1), (std::array<uint8_t, 4>{0, 0, 0, 0xFF}));

  // A lit key clicked goes dark: 0 stored, zero colour bytes and 0xFF sent.
  page.PaintKey(kEsc);
  rig.Click(72);
  EXPECT_EQ(page.waitDialogs, dialogs + 1);
  rig.RunJobs();
  EXPECT_EQ(RowColour(128, kEsc), 0u);
  EXPECT_EQ(Entry(rig, 0), (std::array<uint8_t, 4>{0, 0, 0, 0xFF}));

  // A colour only chooses the next key's colour; the apply button does nothing.
  rig.Click(119);
  EXPECT_EQ(page.customColour, 0x00FF00u);
  EXPECT_EQ(rig.Record(kPerKeyMode).color_value, 0x00FF00);
  rig.Click(102);
  EXPECT_TRUE(rig.worker.State().Jobs().empty());

  // Leaving the mode: editing off, the slot selector and apply button hidden, and the
  // view's clicks store nothing.
  rig.controller.SelectMode(3);
  EXPECT_FALSE(page.perKeyEditing);
  EXPECT_FALSE(page.Visible(101) || page.Visible(102));
  rig.RunJobs();
  rig.Click(72);
  EXPECT_TRUE(rig.worker.State().Jobs().empty());
}

TEST(PerKeyColours, RowsWithoutAPlaceInTheTableAreLeftOut) {
  // Esc at light position 110 (beyond the table), F1 at 109 (its last entry).
  TempDir layouts;
  std::string xml = ReadFileBytes(LayoutPath("ka1_ansi"));
  xml = std::regex_replace(xml, std::regex("(code=\"29\"[^>]*key_index=)\"0\""), "$1\"110\"");
  xml = std::regex_replace(xml, std::regex("(code=\"3A\"[^>]*key_index=)\"1\""), "$1\"109\"");
  WriteFileBytes(layouts.Sub("layout.xml"), xml);

  struct Case {
    std::string layout;
    bool placed;
  };
  for (const Case& c : {Case{layouts.Sub("layout.xml"), true}, Case{layouts.Sub("missing.xml"), false}}) {
    SCOPED_TRACE(c.layout);
    Rig rig(101, 0, c.layout);
    ASSERT_EQ(rig.layoutLoaded, c.placed);
    AddRow(128, kEsc, 0x0000FF);
    AddRow(128, kF1, 0x332211);
    AddRow(128, 0xEE, 0x00FF00);  // a code the layout does not know
    rig.worker.QueueJob(kJobWriteKeyColours);
    rig.RunJobs();
    EXPECT_EQ(CountStartingWith(rig.TakeTraffic(), "out 00 8B"), 8);
    const SimKeyboardState s = rig.bench.keyboard->State();
    std::array<uint8_t, 440> expected{};
    // Without a layout no key has a position: the table goes out all zero.
    if (c.placed) expected[436] = 0x11, expected[437] = 0x22, expected[438] = 0x33, expected[439] = 0xFF;
    EXPECT_EQ(s.keyColors, expected);
  }
}

TEST(PerKeyColours, AFailedReportEndsTheWriteAndKeepsTheRows) {
  Rig rig(101);
  EnterPerKeyMode(rig);
  rig.page.PaintKey(kF2);
  rig.Click(72);
  int pauses = 0;
  rig.bench.sleeper.SetHook([&](int ms) {
    // Before the fourth report: it and its retry fail.
    if (ms == 1 && ++pauses == 4) rig.bench.keyboard->FailNextTransfers(2);
  });
  rig.RunJobs();
  rig.bench.sleeper.SetHook({});
  const Lines traffic = rig.TakeTraffic();
  EXPECT_EQ(CountStartingWith(traffic, "out 00 8B"), 3);
  ASSERT_FALSE(traffic.empty());
  EXPECT_EQ(traffic.back().rfind("out-failed 00 8B", 0), 0u) << "nothing after the failed report";
  EXPECT_EQ(RowColour(128, kF2), 255u);
  // The next painted key sends the whole table again.
  rig.page.PaintKey(kEsc);
  rig.Click(72);
  rig.RunJobs();
  EXPECT_EQ(CountStartingWith(rig.TakeTraffic(), "out 00 8B"), 8);
  EXPECT_EQ(Entry(rig, 0), (std::array<uint8_t, 4>{0xFF, 0, 0, 0xFF}));
}

TEST(PerKeyColours, SlotsShowPaintAndSendTheirOwnRows) {
  struct Case {
    int deviceType;
    std::string layout;
    Lines slotTraffic[3];
  };
  // Family A: the per-key effect (mode-1 07, brightness 4, speed 3, the slot); family B
  // stays silent until its next light write carries the slot.
  const Case cases[] = {
      {101,
       LayoutPath("ka1_ansi"),
       {{"feature-set 07 FF FF 07 04 03"}, {"feature-set 07 FF FF 07 04 03 00 01"},
        {"feature-set 07 FF FF 07 04 03 00 02"}}},
      {201, LayoutPath("kb1_ansi"), {{}, {}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deviceType);
    Rig rig(c.deviceType, 0, c.layout);
    FakePage& page = rig.page;
    AddRow(129, kEsc, 0x00FF00);
    AddRow(130, kF1, 0xFF0000);
    EnterPerKeyMode(rig);
    for (const int slot : {2, 3, 1}) {
      page.selected[101] = slot;
      page.modeColour = 0x777;
      rig.Click(101);
      EXPECT_EQ(rig.state.slotIndex, slot - 1);
      EXPECT_EQ(rig.TakeTraffic(), c.slotTraffic[slot - 1]) << "slot " << slot;
      EXPECT_EQ(page.modeColour, 0u);
    }
    // Slot 2 put its green on Esc; slot 3 added its blue on F1 and left Esc as it was.
    EXPECT_EQ(page.keys[kEsc], 0x00FF00u);
    EXPECT_EQ(page.keys[kF1], 0xFF0000u);

    // Painting in slot 2 stores under 129 only, and job 8 sends slot 2's rows.
    page.selected[101] = 2;
    rig.Click(101);
    rig.TakeTraffic();
    page.PaintKey(kF2);
    rig.Click(72);
    EXPECT_EQ(RowColour(129, kF2), 255u);
    EXPECT_TRUE(Rows(128).empty());
    rig.RunJobs();
    if (c.deviceType == 101) {
      EXPECT_EQ(Entry(rig, 0), (std::array<uint8_t, 4>{0, 0xFF, 0, 0xFF}));
    } else {
      EXPECT_EQ(CountStartingWith(rig.TakeTraffic(), "out 00 8B"), 0);
    }

    // Restoring keys sets slot 1 from code; the combo box, the view and the writes follow.
    AddRow(128, kF1, 0x0000FF);
    rig.controller.PerKey().SelectCustomSlot(1);
    EXPECT_EQ(page.SelectedItemData(101), 1);
    EXPECT_EQ(rig.state.slotIndex, 0);
    EXPECT_EQ(page.keys[kF1], 0x0000FFu);
    page.PaintKey(kF2);
    rig.Click(72);
    EXPECT_EQ(RowColour(128, kF2), 0u) << "slot 2's painted key, clicked again";
    EXPECT_EQ(RowColour(128, kF1), 0x0000FFu);
  }
}

TEST(PerKeyColours, AKilledPainterLeavesTheOldOrTheNewRows) {
  Rig rig(101);
  EnterPerKeyMode(rig);
  const size_t keyCount = rig.page.keyOrder.size();
  DeviceDatabase::Instance().Close();

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  constexpr int kKills = 50;
  uint32_t lastReported = 0;
  for (int run = 0; run < kKills; ++run) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child paints every key with a rising colour and reports each stored table.
      close(report[0]);
      DeviceDatabase::Instance().OpenForDevice(rig.tmp.WPath() + L"/", L"Lighting");
      for (uint32_t colour = 1 + 100000u * static_cast<uint32_t>(run);; ++colour) {
        for (const int code : rig.page.keyOrder) rig.page.keys[code] = colour;
        rig.Click(72);
        rig.worker.State().PopJob();
        if (write(report[1], &colour, sizeof colour) != sizeof colour) _exit(1);
      }
    }
    close(report[1]);
    uint32_t colour = 0;
    ASSERT_EQ(read(report[0], &colour, sizeof colour), static_cast<ssize_t>(sizeof colour));
    lastReported = colour;
    usleep(std::uniform_int_distribution<int>(0, 20000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(report[0], &colour, sizeof colour) == sizeof colour) lastReported = colour;
    close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << run;

    ASSERT_TRUE(DeviceDatabase::Instance().OpenForDevice(rig.tmp.WPath() + L"/", L"Lighting"));
    const std::vector<KeyLightData> rows = Rows(128);
    DeviceDatabase::Instance().Close();
    ASSERT_EQ(rows.size(), keyCount) << "run " << run;
    for (const KeyLightData& row : rows) {
      ASSERT_EQ(row.key_rgb, rows.front().key_rgb) << "a mix of two tables, run " << run;
    }
    // The last reported table or the one after it, which may have committed unreported.
    const uint32_t stored = static_cast<uint32_t>(rows.front().key_rgb);
    EXPECT_TRUE(stored == lastReported || stored == lastReported + 1) << "run " << run;
  }
  DeviceDatabase::Instance().OpenForDevice(rig.tmp.WPath() + L"/", L"Lighting");
}
