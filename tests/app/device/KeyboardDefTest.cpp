// ctest-label: layout
// Loading keyboard layouts: page flags, light definitions, firmware strings, key positions,
// the lighting grid and what reaches the keyboard views; selecting a keyboard model.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"
#include "app/persistence/DeviceDatabase.h"
#include "tests/support/TempDir.h"
#include "vexui/core/Manager.h"
#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

namespace fs = std::filesystem;
using VexUI::Format;

namespace {

const wchar_t* ViewName(KeyboardView v) {
  return v == KeyboardView::Keyboard ? L"kbd" : v == KeyboardView::Lighting ? L"light" : L"third";
}

class RecordingLayoutHost : public ILayoutHost {
 public:
  std::vector<std::wstring> calls;
  void ShowPageTabs(uint8_t flags) override { calls.push_back(Format(L"tabs %02X", flags)); }
  void ShowUpgradeButton(bool show) override { calls.push_back(Format(L"upgrade %d", show ? 1 : 0)); }
  void SetLightSliderMaxima(int b, int s) override { calls.push_back(Format(L"maxima %d %d", b, s)); }
  void ClearKeyItems(KeyboardView v) override { calls.push_back(Format(L"clear %s", ViewName(v))); }
  void SetKeyboardPicture(KeyboardView v, const LayoutRect& r, const std::wstring& image, int w,
                          int h) override {
    calls.push_back(Format(L"picture %s %d,%d,%d,%d %s %dx%d", ViewName(v), r.left, r.top, r.right,
                           r.bottom, image, w, h));
  }
  void AddKeyItem(KeyboardView v, const KeyItem& k) override {
    calls.push_back(Format(L"key %s %02X %s '%s' %d,%d,%d,%d %s", ViewName(v), k.code, k.name, k.desc,
                           k.rect.left, k.rect.top, k.rect.right, k.rect.bottom, k.icon));
  }
};

class NullConfigHost : public IProductConfigHost {
  void AddKeyboardToDeviceList(const std::wstring&, int) override {}
  void AddHidFilter(const HidFilterEntry&) override {}
  void SetVersionLabel(const std::wstring&) override {}
  void SetNoticeLabel(const std::wstring&) override {}
  void SelectDeviceType(int) override {}
  void RegisterDeviceNotifications() override {}
};

class KeyboardDefTest : public ::testing::Test {
 protected:
  // Writes layouts/<name>.xml under the temporary program folder and loads it.
  bool Load(const std::string& body, const std::string& name = "t") {
    fs::create_directories(m_dir.Sub("layouts"));
    WriteFileBytes(m_dir.Sub("layouts/" + name + ".xml"), body);
    m_host.calls.clear();
    return m_def.LoadLayout(VexUI::WideFromUtf8(m_dir.Sub("layouts/" + name + ".xml")));
  }

  TempDir m_dir;
  ProductConfig m_config;
  RecordingLayoutHost m_host;
  KeyboardDef m_def{m_host, m_config, m_dir.WPath()};
};

}  // namespace

TEST_F(KeyboardDefTest, FullLayout) {
  ASSERT_TRUE(Load(
      "<device.info>"
      "<menu macro='0' light_mode='1'/>"
      "<function sleep_time='1'/>"
      "<firmware version='1.2' file='fw.bin' url='http://fw'/>"
      "<light rgb_keyboard='1' default_mode='3' default_brightness='4' default_speed='2'"
      " brightness_max='5' speed_max='6'><info name='900' mode='1' attribute='49'/>"
      "<info name='908' mode='9' attribute='512'/></light>"
      "<Keyboard xpos='100' ypos='200' width='1000' height='330' image='kb.png' row_count='6' col_count='21'>"
      "<KeyItems>"
      "<key code='29' name='Esc' desc='Escape' key_index='0' row_col='2,5' rect='10#20#30#40'/>"
      "<key code='e0' name='Ctrl' key_index='7' row_col='3,12' rect='1#2#3#4' icon='keyicon\\c.png'/>"
      "<key code='29' name='Esc2' key_index='9' row_col='0,0' rect='0#0#1#1'/>"
      "</KeyItems></Keyboard></device.info>"));
  // menu macro=0 light_mode=1: 0x41 + 0x04; the keyboard, lighting and third views are
  // enabled, the macro page is not.
  EXPECT_EQ(m_def.PageFlags(), 0x45);
  EXPECT_TRUE(m_def.SleepTimeEnabled());
  EXPECT_TRUE(m_def.RgbKeyboard());
  EXPECT_EQ(m_def.DefaultLightMode(), 3);
  EXPECT_EQ(m_def.DefaultBrightness(), 4);
  EXPECT_EQ(m_def.DefaultSpeed(), 2);
  ASSERT_EQ(m_def.LightModes().size(), 2u);
  EXPECT_EQ(m_def.LightModes()[1].name, L"908");
  EXPECT_EQ(m_def.LightModes()[1].mode, 9);
  EXPECT_EQ(m_def.LightModes()[1].attribute, 512);
  EXPECT_EQ(m_def.FirmwareUrl(), L"http://fw");
  EXPECT_TRUE(m_def.ShowsUpgradeButton());
  // Two keys with one code: both are drawn, the second one's position counts; e0 is 224.
  EXPECT_EQ(m_def.KeyPosition(0x29), 9);
  EXPECT_EQ(m_def.KeyPosition(224), 7);
  EXPECT_EQ(m_def.KeyPosition(4), -1);
  EXPECT_EQ(m_def.GridCell(2, 5), 0x29);
  EXPECT_EQ(m_def.GridCell(3, 12), 224);
  EXPECT_EQ(m_def.GridCell(0, 0), 0x29);
  EXPECT_EQ(m_def.GridCell(1, 1), 0xFF);
  EXPECT_EQ(m_def.GridRowCount(), 6);
  EXPECT_EQ(m_def.GridColCount(), 21);
  const std::vector<std::wstring> expected = {
      L"tabs 45", L"upgrade 1", L"maxima 5 6", L"clear kbd", L"clear light", L"clear third",
      L"picture kbd 100,200,1100,530 keyboard\\kb.png 1000x330",
      L"picture light 100,200,1100,530 keyboard\\kb.png 1000x330",
      L"picture third 100,200,1100,530 keyboard\\kb.png 1000x330",
      L"key kbd 29 Esc 'Escape' 10,20,40,60 ", L"key light 29 Esc 'Escape' 10,20,40,60 ",
      L"key third 29 Esc 'Escape' 10,20,40,60 ",
      L"key kbd E0 Ctrl '' 1,2,4,6 keyicon\\c.png", L"key light E0 Ctrl '' 1,2,4,6 keyicon\\c.png",
      L"key third E0 Ctrl '' 1,2,4,6 keyicon\\c.png",
      L"key kbd 29 Esc2 '' 0,0,1,1 ", L"key light 29 Esc2 '' 0,0,1,1 ", L"key third 29 Esc2 '' 0,0,1,1 ",
  };
  EXPECT_EQ(m_host.calls, expected);
}

TEST_F(KeyboardDefTest, OptionalChildrenKeepWhatTheyWouldSet) {
  // Without "menu" the page flags keep their value, 0x7F on the first load, and all three
  // views get the keys.
  ASSERT_TRUE(Load("<device.info><Keyboard row_count='1' col_count='1'><KeyItems>"
                   "<key code='4' key_index='1' row_col='0,0'/></KeyItems></Keyboard></device.info>"));
  EXPECT_EQ(m_def.PageFlags(), 0x7F);
  EXPECT_FALSE(m_def.ShowsUpgradeButton());
  EXPECT_EQ(std::count_if(m_host.calls.begin(), m_host.calls.end(),
                          [](const std::wstring& c) { return c.rfind(L"key ", 0) == 0; }),
            3);
  // Each child is searched forward from the previous one found: a "menu" written last is
  // found, and the firmware and light before it are not seen.
  ASSERT_TRUE(Load("<device.info><firmware version='1' file='f'/><light speed_max='3'/><menu macro='1'/></device.info>"));
  EXPECT_EQ(m_def.PageFlags(), 0x43);
  EXPECT_EQ(m_def.SpeedMax(), 0);
  EXPECT_FALSE(m_def.ShowsUpgradeButton());
  // A firmware with a version but no file shows no upgrade button.
  ASSERT_TRUE(Load("<device.info><firmware version='1'/></device.info>"));
  EXPECT_FALSE(m_def.ShowsUpgradeButton());
  EXPECT_EQ(m_def.KeyPosition(4), -1);  // the key table is rebuilt on every load
}

TEST_F(KeyboardDefTest, MalformedKeysAndGridValues) {
  ASSERT_TRUE(Load(
      "<device.info><Keyboard row_count='99' col_count='-3'><KeyItems>"
      "<key code='4' key_index='1' row_col='8,0'/>"    // row outside the grid
      "<key code='5' key_index='2' row_col='1,32'/>"   // column outside the grid
      "<key code='6' key_index='3' row_col='x,1'/>"    // non-digit row
      "<key code='7' key_index='4' row_col='1,2,3'/>"  // another length
      "<key code='8' key_index='5'/>"                  // missing
      "<key code='9' key_index='-1' row_col='1,-1'/>"  // negative index and column
      "<key code='FF' key_index='6' row_col='2,2'/>"   // the empty-cell marker is no key
      "<key code='1FF' key_index='7' row_col='2,3'/>"
      "<key code='zz' key_index='x' row_col='7,31' rect='1#x'/>"  // malformed: 0 everywhere
      "<key code='A' rect='9223372036854775807#-99999999999#2147483647#-1'/>"  // clamped, no overflow
      "</KeyItems></Keyboard></device.info>"));
  EXPECT_EQ(m_def.GridRowCount(), 8);
  EXPECT_EQ(m_def.GridColCount(), 0);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 32; ++c)
      if (!(r == 7 && c == 31)) {
        EXPECT_EQ(m_def.GridCell(r, c), 0xFF) << r << "," << c;
      }
  EXPECT_EQ(m_def.GridCell(7, 31), 0);
  EXPECT_EQ(m_def.GridCell(8, 0), 0xFF);
  EXPECT_EQ(m_def.KeyPosition(4), 1);
  EXPECT_EQ(m_def.KeyPosition(9), -1);
  EXPECT_EQ(m_def.KeyPosition(0xFF), -1);
  EXPECT_EQ(m_def.KeyPosition(0x1FF), -1);
  EXPECT_EQ(m_def.KeyPosition(0), 0);
  EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(), L"key kbd 00  '' 1,0,1,0 "), 1);
  EXPECT_EQ(std::count(m_host.calls.begin(), m_host.calls.end(),
                       L"key kbd 0A  '' 2147483647,-2147483648,2147483647,-2147483648 "),
            1);
}

TEST_F(KeyboardDefTest, FailedLoadEmptiesTheKeyTable) {
  ASSERT_TRUE(Load("<device.info><menu macro='1' light_mode='0'/><Keyboard row_count='2' col_count='2'>"
                   "<KeyItems><key code='4' key_index='1' row_col='0,0'/></KeyItems></Keyboard></device.info>"));
  EXPECT_EQ(m_def.PageFlags(), 0x43);
  for (const char* bad : {"<device.info>", "<other/>", "", "<device.info/><x/>"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Load(bad));
    EXPECT_EQ(m_def.KeyPosition(4), -1);
    EXPECT_EQ(m_def.GridCell(0, 0), 0xFF);
    EXPECT_EQ(m_def.GridRowCount(), 0);
    EXPECT_EQ(m_host.calls, (std::vector<std::wstring>{L"clear kbd", L"clear light", L"clear third"}));
    EXPECT_EQ(m_def.PageFlags(), 0x43);
  }
}

TEST(KeyboardDefShipped, EveryShippedLayoutLoads) {
  const fs::path folder = fs::path(KEYMORA_SOURCE_DIR) / "data" / "layouts";
  int layouts = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    SCOPED_TRACE(entry.path().string());
    ProductConfig config;
    RecordingLayoutHost host;
    KeyboardDef def(host, config, L"");
    ASSERT_TRUE(def.LoadLayout(VexUI::WideFromUtf8(entry.path().string())));
    ++layouts;
    EXPECT_EQ(def.PageFlags() & 0x07, 0x07);
    EXPECT_EQ(def.GridRowCount(), 6);
    EXPECT_TRUE(def.ShowsUpgradeButton());
    EXPECT_FALSE(def.LightModes().empty());
    // Light modes cover every parameter bit and each special feature; music is exactly 0x200.
    int bits = 0;
    bool music = false;
    for (const LightModeDef& m : def.LightModes()) {
      bits |= m.attribute;
      music |= m.attribute == 0x200;
      EXPECT_GT(std::wcstol(m.name.c_str(), nullptr, 10), 0) << "names are language text ids";
    }
    EXPECT_EQ(bits & 0xFFF, 0xFFF);
    EXPECT_TRUE(music);
    // Unique positions below 110, every key in the grid and inside its picture.
    std::set<int> indexes;
    for (const auto& [code, index] : def.KeyPositions()) {
      EXPECT_TRUE(indexes.insert(index).second) << "duplicate key_index " << index;
      EXPECT_LT(index, 110);
    }
    int cells = 0;
    for (int r = 0; r < def.GridRowCount(); ++r)
      for (int c = 0; c < def.GridColCount(); ++c) cells += def.GridCell(r, c) != 0xFF;
    EXPECT_EQ(cells, static_cast<int>(def.KeyPositions().size()));
    int width = 0, height = 0;
    for (const std::wstring& call : host.calls)
      if (call.rfind(L"picture kbd", 0) == 0) swscanf(call.c_str(), L"picture kbd %*[^ ] %*ls %dx%d", &width, &height);
    ASSERT_GT(width, 900);
    for (const std::wstring& call : host.calls) {
      int l, t, r, b;
      if (call.rfind(L"key kbd", 0) != 0) continue;
      const size_t q = call.rfind(L"' ");
      ASSERT_EQ(swscanf(call.c_str() + q + 2, L"%d,%d,%d,%d", &l, &t, &r, &b), 4) << call;
      EXPECT_TRUE(l >= 0 && t >= 0 && r <= width && b <= height && l < r && t < b) << call;
    }
  }
  EXPECT_EQ(layouts, 3);
}

namespace {

// A program folder with a configuration of two models and the layout of the first only.
class SelectDeviceTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
    VexUI::Manager::SetDeviceName(L"Keymora");
    fs::create_directories(m_program.Sub("layouts"));
    WriteFileBytes(m_program.Sub("config.xml"),
                   "<config><device.info>"
                   "<keyboard name='Model One' device_type='201' device_info='one'/>"
                   "<keyboard name='Model Two' device_type='5' device_info='two'/>"
                   "</device.info></config>");
    WriteFileBytes(m_program.Sub("layouts/one.xml"),
                   "<device.info><Keyboard><KeyItems><key code='4' key_index='3' row_col='0,0'/>"
                   "</KeyItems></Keyboard></device.info>");
    NullConfigHost configHost;
    m_config.Load(m_program.WPath(), configHost);
  }
  void TearDown() override { DeviceDatabase::Instance().Close(); }

  std::string DbFile(const std::string& model) { return m_data.Sub("Keymora Files/db/" + model + "_data_v1.db"); }

  TempDir m_program, m_data;
  ProductConfig m_config;
  RecordingLayoutHost m_host;
  KeyboardDef m_def{m_host, m_config, m_program.WPath()};
};

}  // namespace

TEST_F(SelectDeviceTypeTest, OpensTheModelsDatabaseAndLayout) {
  m_def.SelectDeviceType(201);
  EXPECT_EQ(m_def.CurrentDeviceType(), 201);
  EXPECT_EQ(m_def.CurrentModelName(), L"Model One");
  EXPECT_TRUE(DeviceDatabase::Instance().IsOpen());
  EXPECT_TRUE(fs::exists(DbFile("Model One")));
  EXPECT_EQ(m_def.KeyPosition(4), 3);

  // The second model has no layout file: its database opens, and the first model's keys
  // do not stay in force for it.
  m_def.SelectDeviceType(5);
  EXPECT_TRUE(fs::exists(DbFile("Model Two")));
  EXPECT_TRUE(DeviceDatabase::Instance().IsOpen());
  EXPECT_EQ(m_def.KeyPosition(4), -1);
  EXPECT_EQ(m_def.GridCell(0, 0), 0xFF);

  // A device type that is not configured closes the database and creates no file.
  m_def.SelectDeviceType(300);
  EXPECT_FALSE(DeviceDatabase::Instance().IsOpen());
  EXPECT_EQ(m_def.CurrentModelName(), L"");
  EXPECT_EQ(std::distance(fs::directory_iterator(m_data.Sub("Keymora Files/db")), fs::directory_iterator()), 2);
}
