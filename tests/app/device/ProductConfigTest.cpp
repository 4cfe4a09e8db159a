// ctest-label: config
// Reading the product configuration: lists, product strings, what reaches the main
// window's controls and the HID manager, and the software name read at start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/device/ProductConfig.h"
#include "tests/support/TempDir.h"
#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

namespace {

// Records every call as one line, in order.
class RecordingHost : public IProductConfigHost {
 public:
  // Every host call appends one line here, so a test compares the whole vector and checks both the
  // order of the calls and that no extra call was made.
  std::vector<std::wstring> calls;
  void AddKeyboardToDeviceList(const std::wstring& name, int type) override {
    calls.push_back(VexUI::Format(L"list %s %d", name, type));
  }
  void AddHidFilter(const HidFilterEntry& e) override {
    // Ids print as four upper-case hex digits and the product name sits in quotes. A mode without
    // product_name or hid_interface therefore prints '' and ends in a trailing space, as in the
    // expected "filter 1A2B:3C4E '' 201 1 ".
    calls.push_back(VexUI::Format(L"filter %04X:%04X '%s' %d %d %s", e.vid, e.pid, e.productName,
                                  e.deviceType, e.mode, e.interfacePattern));
  }
  // The label text arrives as Load builds it; the expected lines show that Load adds "Ver: " in
  // front of the version attribute.
  void SetVersionLabel(const std::wstring& t) override { calls.push_back(L"version " + t); }
  void SetNoticeLabel(const std::wstring& t) override { calls.push_back(L"notice " + t); }
  void SelectDeviceType(int type) override { calls.push_back(VexUI::Format(L"select %d", type)); }
  void RegisterDeviceNotifications() override { calls.push_back(L"register"); }
};

// Software element shared by several cases. Its &amp; must come back decoded, giving "c & d" both
// on the notice label and in the notice string.
const char* kSoftware =
    "<software name='Foo' version='2.1'><website url='w'/><store url='s'/>"
    "<upgrade url='u'/><copyright info='c &amp; d'/></software>";

}  // namespace

// Each case writes one config.xml, or none, loads it into a fresh host, and compares the host's
// calls and the five product strings.
TEST(ProductConfig, Cases) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file at all
    // Expected host calls in order. Every case ends with "select 201" and then "register", even
    // with no file or a broken one, so Load issues these two whatever the file holds.
    std::vector<std::wstring> calls;
    // A default ProductStrings, written {}, expects every string to be empty.
    ProductStrings strings;
  } cases[] = {
      {"complete",
       std::string("<config><device.info>"
                   "<keyboard name='A' device_type='201' device_info='la'>"
                   "<mode value='0' desc='cable' vid='1a2b' pid='3C4D' product_name='P' hid_interface='VID_1A2B'/>"
                   "<mode value='1' vid='1a2b' pid='3C4E'/></keyboard>"
                   "<keyboard name='B' device_type='5'/>"
                   "</device.info>") + kSoftware + "</config>",
       {L"list A 201", L"filter 1A2B:3C4D 'P' 201 0 VID_1A2B", L"filter 1A2B:3C4E '' 201 1 ",
        L"list B 5", L"version Ver: 2.1", L"notice c & d", L"select 201", L"register"},
       {L"2.1", L"w", L"s", L"u", L"c & d"}},
      {"software before device.info: its attributes are not read",
       std::string("<config>") + kSoftware +
           "<device.info><keyboard name='A' device_type='201'/></device.info></config>",
       {L"list A 201", L"select 201", L"register"},
       {}},
      {"vid with 0x and in decimal: both base 16; malformed reads 0",
       "<config><device.info><keyboard name='A' device_type='x'>"
       "<mode vid='0x1A2B' pid='1234' value='two'/></keyboard></device.info></config>",
       {L"list A 0", L"filter 1A2B:1234 '' 0 0 ", L"select 201", L"register"},
       {}},
      {"no website: store, upgrade and copyright are still found",
       "<config><software version='1'><store url='s'/><upgrade url='u'/>"
       "<copyright info='c'/></software></config>",
       {L"version Ver: 1", L"notice c", L"select 201", L"register"},
       {L"1", L"", L"s", L"u", L"c"}},
      {"missing file", "", {L"select 201", L"register"}, {}},
      {"unended software: ill-formed, ignored",
       "<config><device.info><keyboard name='A' device_type='201'/></device.info>"
       "<software name='Foo'></config>",
       {L"select 201", L"register"},
       {}},
      {"root is not config", "<other><device.info><keyboard name='A'/></device.info></other>",
       {L"select 201", L"register"},
       {}},
  };
  // Each case gets its own directory, config and host, so nothing read in one case can leak into
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (!c.file.empty()) WriteFileBytes(dir.Sub("config.xml"), c.file);
    ProductConfig config;
    RecordingHost host;
    // Load takes the directory, not the file, and reads config.xml from inside it.
    config.Load(dir.WPath(), host);
    EXPECT_EQ(host.calls, c.calls);
    EXPECT_EQ(config.Strings().version, c.strings.version);
    EXPECT_EQ(config.Strings().website, c.strings.website);
    EXPECT_EQ(config.Strings().store, c.strings.store);
    EXPECT_EQ(config.Strings().upgrade, c.strings.upgrade);
    EXPECT_EQ(config.Strings().notice, c.strings.notice);
  }
}

// Checks the records Load keeps besides the host calls: the keyboards, their connections, and
// lookup by device type.
TEST(ProductConfig, RecordsAndLookup) {
  TempDir dir;
  WriteFileBytes(dir.Sub("config.xml"),
                 "<config><device.info>"
                 "<keyboard name='First' device_type='201' device_info='one'>"
                 "<mode value='2' desc='rx' vid='AA' pid='BB' product_name='R' hid_interface='I'/></keyboard>"
                 "<keyboard name='Second' device_type='201' device_info='two'/>"
                 "</device.info></config>");
  ProductConfig config;
  RecordingHost host;
  config.Load(dir.WPath(), host);
  ASSERT_EQ(config.Keyboards().size(), 2u);
  // Two keyboards with one device type: the first in file order is the one selected.
  ASSERT_NE(config.FindKeyboard(201), nullptr);
  EXPECT_EQ(config.FindKeyboard(201)->name, L"First");
  EXPECT_EQ(config.FindKeyboard(202), nullptr);
  // Second has no mode element, so First's single mode is the only connection record.
  ASSERT_EQ(config.Connections().size(), 1u);
  const ConnectionRecord& c = config.Connections()[0];
  EXPECT_EQ(c.deviceType, 201);
  EXPECT_EQ(c.layoutName, L"one");
  EXPECT_EQ(c.mode, 2);
  // vid='AA' and pid='BB' are read as hex, giving 170 and 187.
  EXPECT_EQ(c.vid, 0xAA);
  EXPECT_EQ(c.pid, 0xBB);
  EXPECT_EQ(c.desc, L"rx");
  EXPECT_EQ(c.productName, L"R");
  EXPECT_EQ(c.interfacePattern, L"I");
  // A freshly loaded connection is not yet marked connected.
  EXPECT_FALSE(c.connected);
  // A second load starts from empty lists.
  config.Load(dir.WPath(), host);
  // If the lists were appended to instead, this count would be 4.
  EXPECT_EQ(config.Keyboards().size(), 2u);
}

// ReadSoftwareName returns an optional wide string; each case gives the expected name, or null
// where none is expected.
TEST(ProductConfig, SoftwareName) {
  struct Case {
    std::string file;
    const wchar_t* name;  // null: nothing
  } cases[] = {
      {"", nullptr},
      {"<config><software name='Foo'/></config>", L"Foo"},
      // The start-up read searches from the first child, so order does not matter.
      {"<config><software name='Foo'/><device.info/></config>", L"Foo"},
      {"<config><device.info/></config>", nullptr},
      {"<config><software name='Foo'></config>", nullptr},  // unended: ignored
      {"<config><software name=''/></config>", nullptr},     // empty: treated as missing
      {"<config><software name='K&#x4E2D;'/></config>", L"K中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    if (!c.file.empty()) WriteFileBytes(dir.Sub("config.xml"), c.file);
    const auto name = ReadSoftwareName(dir.WPath());
    // value_or gives a readable mismatch instead of throwing when the optional is empty.
    if (c.name) EXPECT_EQ(name.value_or(L"<none>"), c.name);
    else EXPECT_FALSE(name.has_value());
  }
}

// Loads the data directory in the source tree, so a change to the shipped config.xml that breaks
// these expectations fails here.
TEST(ProductConfig, ShippedConfiguration) {
  ProductConfig config;
  RecordingHost host;
  // KEYMORA_SOURCE_DIR must be a string literal for the concatenation to compile. The path is
  // widened from UTF-8 because Load takes a wide path.
  config.Load(VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data"), host);
  EXPECT_EQ(ReadSoftwareName(VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data")).value_or(L""), L"Keymora");
  EXPECT_EQ(config.Strings().version, L"1.0.0");
  EXPECT_FALSE(config.Strings().website.empty());
  EXPECT_FALSE(config.Strings().store.empty());
  EXPECT_FALSE(config.Strings().upgrade.empty());
  EXPECT_FALSE(config.Strings().notice.empty());
  // One family A model (below 200) and two family B models, one of them 201; each with a
  // cable and at least one wireless mode whose pattern names its own ids.
  ASSERT_EQ(config.Keyboards().size(), 3u);
  // Device types below 200 count as family A and all others as family B.
  int familyA = 0, familyB = 0;
  for (const KeyboardRecord& kb : config.Keyboards()) {
    (kb.deviceType < 200 ? familyA : familyB)++;
    bool cable = false, wireless = false;
    // Only this keyboard's connections are checked. Mode 0 counts as the cable and any other mode
    // as wireless.
    for (const ConnectionRecord& c : config.Connections()) {
      if (c.deviceType != kb.deviceType) continue;
      (c.mode == 0 ? cable : wireless) = true;
      // For example, vid 0x1A2B and pid 0x3C4D require "VID_1A2B&PID_3C4D&MI_" somewhere in the
      // pattern.
      EXPECT_NE(c.interfacePattern.find(VexUI::Format(L"VID_%04X&PID_%04X&MI_", c.vid, c.pid)),
                std::wstring::npos)
          << c.interfacePattern;
    }
    EXPECT_TRUE(cable && wireless) << kb.name;
  }
  EXPECT_EQ(familyA, 1);
  EXPECT_EQ(familyB, 2);
  // 201 is the type Load selects in every case above, so the shipped file must define it.
  ASSERT_NE(config.FindKeyboard(201), nullptr);
}
