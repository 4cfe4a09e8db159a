// ctest-label: vexui-device
// The device list, the battery gauge, the upgrade and download buttons on the headless
// backend: rows by state, presses, the gauge's fill and text, the badge in every frame
// (reference picture), and states set from a worker thread while the window paints.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GoldenImage.h"
#include "tests/vexui/device/DeviceTestDialog.h"
#include "vexui/controls/ButtonFrames.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/PaintManager.h"
#include "vexui/device/BatteryCtrl.h"
#include "vexui/device/CDeviceCtrl.h"
#include "vexui/device/DownloadButton.h"
#include "vexui/device/UpgradeButton.h"

using namespace VexUI;

namespace {

constexpr uint32_t kListed = 0xFF2A3444;     // frame 0 of the device rows
constexpr uint32_t kConnected = 0xFF1070C0;  // frame 1
constexpr uint32_t kBack = 0;               // stands for the background under the list
constexpr int kListLeft = 20, kListTop = 20, kListWidth = 200;

class DeviceWidgets : public DeviceDialogTest {
 protected:
  void SetUp() override {
    DeviceDialogTest::SetUp();
    SaveStrip("img_device_state.png", 40, 38, {kListed, kConnected});
    OpenFull(CRect(100, 100, 500, 400));
    m_list = Adopt(new CDeviceCtrl(m_dlg.get(), 56, CRect(kListLeft, kListTop, kListLeft + kListWidth, kListTop + 160), 1));
    m_list->SetImage(L"img_device_state.png", 2);
    m_list->AddDevice(L"K100", 0, 0, 101, false);
    m_list->AddDevice(L"K200", 0, 0, 201, false);
    m_list->AddDevice(L"K300", 0, 0, 301, false);
    for (int r = 0; r < 3; ++r) m_back[r] = PixelAt(kListLeft + 3, kListTop + r * 50 + 3);
  }
  // The row background at row `row` of the list (a pixel near the row's left edge), or
  // kBack where the window's background shows.
  uint32_t RowPixel(int row) {
    const uint32_t p = PixelAt(kListLeft + 3, kListTop + row * 50 + 3);
    return p == m_back[row] ? kBack : p;
  }
  CPoint RowPoint(int row) { return CPoint(kListLeft + 10, kListTop + row * 50 + 19); }
  void PressAt(const CPoint& p) {
    Port::Clock::Advance(1000);
    Port::Input::MouseMove(Hwnd(), p.x, p.y);
    Pump();
    Click(p.x, p.y);
  }

  CDeviceCtrl* m_list = nullptr;
  uint32_t m_back[3] = {};
};

TEST_F(DeviceWidgets, ConnectedRowsStandAboveListedOnes) {
  struct Step {
    const char* name;
    int type, state;
    std::vector<uint32_t> rows;  // rows 0-2 from the top
    int current;
  } steps[] = {
      {"none connected: nothing", 0, 0, {kBack, kBack, kBack}, 0},
      {"a listed model alone is not drawn", 101, 2, {kBack, kBack, kBack}, 0},
      {"201 connected: at the top, the listed one below", 201, 1, {kConnected, kListed, kBack}, 201},
      {"301 connected too", 301, 1, {kConnected, kConnected, kListed}, 301},
      {"an unknown type changes nothing", 999, 1, {kConnected, kConnected, kListed}, 301},
      {"201 gone", 201, 0, {kConnected, kListed, kBack}, 301},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.type) m_list->SetDeviceState(s.type, s.state);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(RowPixel(r), s.rows[r]) << "row " << r;
    EXPECT_EQ(m_list->GetCurDeviceType(), s.current);
  }
  // Rows are 38 high on a 50-pixel pitch.
  EXPECT_EQ(m_list->GetItemRect(2), CRect(0, 0, kListWidth, 38));
  EXPECT_EQ(m_list->GetItemRect(0), CRect(0, 50, kListWidth, 88));
  EXPECT_TRUE(m_list->GetItemRect(1).IsRectEmpty());
  // Reset hides every row but keeps the count until the next state change.
  m_list->ResetAllState();
  EXPECT_EQ(m_list->GetConnectedCount(), 1);
  EXPECT_EQ(RowPixel(0), kBack);
  EXPECT_EQ(m_list->GetCurDeviceType(), 301);
  m_list->SetDeviceState(101, 2);
  EXPECT_EQ(m_list->GetCurDeviceType(), 0);
}

TEST_F(DeviceWidgets, TwoItemsOfOneTypeOnlyTheFirstChanges) {
  m_list->AddDevice(L"K200 wireless", 0, 0, 201, false);
  m_list->SetDeviceState(201, 1);
  EXPECT_EQ(m_list->GetCurIndex(), 1);
  EXPECT_EQ(m_list->GetConnectedCount(), 1);
  Composed();
  EXPECT_TRUE(m_list->GetItemRect(3).IsRectEmpty());
}

TEST_F(DeviceWidgets, PressesOnRowsReportTheirIndexAndEmptySpaceNothing) {
  m_list->SetDeviceState(101, 2);
  m_list->SetDeviceState(301, 1);
  Composed();
  PressAt(RowPoint(1));  // the listed 101 below the connected 301
  PressAt(RowPoint(0));
  PressAt(CPoint(kListLeft + 10, kListTop + 44));  // between the rows
  PressAt(RowPoint(2));                            // below them
  EXPECT_EQ(Dlg().Of(56), (std::vector<FullNote>{{56, CN_PRESSED, 0, 0}, {56, CN_PRESSED, 2, 0}}));
  EXPECT_EQ(m_list->GetCurDeviceType(), 301);
  // A row that is no longer drawn takes no press.
  m_list->SetDeviceState(301, 0);
  Composed();
  PressAt(RowPoint(0));
  EXPECT_EQ(Dlg().Of(56).size(), 2u);
}

class Battery : public DeviceDialogTest {};

TEST_F(Battery, FillAndTextFollowTheLevel) {
  MakeSkinFolder("icon");
  SaveStrip("icon/bkg.png", 40, 20, {0xFF404040});
  SaveStrip("icon/value.png", 40, 20, {0xFF30C060});
  SaveStrip("icon/charge.png", 10, 12, {0xFFE0C020});
  OpenFull(CRect(100, 100, 300, 200));
  auto* battery = Adopt(new BatteryCtrl(m_dlg.get(), 46, CRect(10, 10, 70, 30), 1));
  EXPECT_EQ(battery->SetImage(L"icon\\missing.png", 1), 0);
  EXPECT_EQ(battery->SetImage(L"icon\\bkg.png", 1), 1);
  EXPECT_EQ(battery->SetBatteryIcon(L"icon\\value.png", L"icon\\charge.png"), 1);
  EXPECT_EQ(battery->GetLevel(), 100);
  // Colours along the gauge's middle line, and whether any light text pixel shows.
  auto look = [&] {
    Port::Surface s = Composed(CRect(10, 10, 70, 30));
    std::string line;
    bool text = false;
    for (int x = 0; x < 60; x += 4) {
      // The gauge's top line, and the middle beside it where the charging symbol goes.
      const uint32_t p = s.GetPixel(x, x < 40 ? 2 : 10);
      line += p == 0xFF30C060 ? 'v' : p == 0xFF404040 ? 'b' : p == 0xFFE0C020 ? 'c' : '.';
    }
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        if ((s.GetPixel(x, y) & 0xFF) > 0xC0) text = true;
    return std::make_pair(line, text);
  };
  struct Case {
    int level, charging;
    std::string line;
    bool text;
  } cases[] = {
      {100, 0, "vvvvvvvvvv.....", true},
      {50, 0, "vvvvvbbbbb.....", true},
      {0, 0, "bbbbbbbbbb.....", false},
      // Charging shows the symbol beside the gauge and the animated level, which nothing
      // moves yet.
      {80, 1, "bbbbbbbbbb..cc.", false},
  };
  for (const Case& c : cases) {
    battery->SetBatteryInfo(c.level, c.charging);
    EXPECT_EQ(look(), std::make_pair(c.line, c.text)) << c.level << "," << c.charging;
  }
}

class Buttons : public DeviceDialogTest {
 protected:
  void SetUp() override {
    DeviceDialogTest::SetUp();
    SaveStrip("btn_apply.png", 40, 32, {0xFF1C222C, 0xFF242C38, 0xFF10A8FD, 0xFF1A202A});
    OpenFull(CRect(100, 100, 400, 200));
  }
};

TEST_F(Buttons, TheBadgeShowsInEveryFrame) {
  auto* button = Adopt(new UpgradeButton(m_dlg.get(), 241, CRect(10, 10, 130, 42), L"Update", 1));
  button->SetImage(L"btn_apply.png", 4);
  Composed();
  // The badge's centre in each of the four frames of the picture.
  auto badges = [&] {
    std::vector<uint32_t> out;
    for (int i = 0; i < 4; ++i) out.push_back(button->GetCacheSurface().GetPixel(i * 120 + 117, 4));
    return out;
  };
  EXPECT_EQ(badges(), (std::vector<uint32_t>{0xFF1C222C, 0xFF242C38, 0xFF10A8FD, 0xFF1A202A})) << "no badge";
  std::thread worker([&] { button->SetUpgradeStatus(1); });
  worker.join();
  Composed();
  EXPECT_EQ(badges(), std::vector<uint32_t>(4, 0xFFFF0000));
  // Hover and pressed through input.
  Port::Input::MouseMove(Hwnd(), 50, 20);
  Pump();
  EXPECT_EQ(button->GetState(), kPushHover);
  Press(50, 20, true);
  EXPECT_EQ(button->GetState(), kPushPressed);
  EXPECT_EQ(PixelAt(10 + 117, 10 + 4), 0xFFFF0000u) << "the pressed frame on the window";
  Press(50, 20, false);
  EXPECT_EQ(Dlg().Of(241), (std::vector<FullNote>{{241, CN_PRESSED, 0, 0}, {241, CN_CLICKED, 0, 0}}));
  button->SetEnabled(0);
  EXPECT_TRUE(MatchesGolden(button->GetCacheSurface(), "device_upgrade_badge", 2));
}

TEST_F(Buttons, DownloadProgressFillsTheDoneShare) {
  auto* button = Adopt(new DownloadButton(m_dlg.get(), 243, CRect(10, 10, 130, 42), L"Download", 1));
  button->SetImage(L"btn_apply.png", 4);
  Composed();
  EXPECT_EQ(button->GetCacheSurface().Width(), 4 * 120) << "four state frames without progress";
  button->SetDownloadProcess(50);
  EXPECT_EQ(PixelAt(12, 12), 0xFF242C38u) << "frame 1 over the done half";
  EXPECT_EQ(PixelAt(127, 12), 0xFF1C222Cu) << "frame 0 over the rest";
  EXPECT_TRUE(MatchesGolden(Composed(CRect(10, 10, 130, 42)), "device_download_50", 2));
}

// The device worker sets states and the update status while the window paints; clean under
// ThreadSanitizer, and no redraw request is made while the list's lock is held (the paint
// pass takes that lock inside the window's list locks).
TEST_F(DeviceWidgets, StatesFromAWorkerWhileTheWindowPaints) {
  SaveStrip("btn_apply.png", 40, 32, {0xFF1C222C, 0xFF242C38, 0xFF10A8FD, 0xFF1A202A});
  auto* button = Adopt(new UpgradeButton(m_dlg.get(), 241, CRect(250, 20, 370, 52), L"Update", 1));
  button->SetImage(L"btn_apply.png", 4);
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      m_list->ResetAllState();
      m_list->SetDeviceState(101 + 100 * (i % 3), 1 + i % 2);
      button->SetUpgradeStatus(i % 2);
      (void)m_list->GetCurDeviceType();
    }
    done = true;
  });
  int passes = 0;
  while (!done || passes < 5) {
    Composed();
    Port::Input::MouseMove(Hwnd(), kListLeft + 10 + passes % 3, kListTop + 19);
    Pump();
    ++passes;
  }
  worker.join();
  m_list->SetDeviceState(201, 1);
  EXPECT_EQ(m_list->GetCurDeviceType(), 201);
  EXPECT_EQ(RowPixel(0), kConnected);
}

}  // namespace
