// ctest-label: hid
// The HID manager against the simulated keyboard and recorded hidapi listings: which
// interfaces are kept, which one commands go to, the report primitives with their pauses and
// retries, and reconnects while another thread writes.
#include <gtest/gtest.h>
#include <hidapi/hidapi.h>

#include <atomic>
#include <thread>

#include "app/comm/HidManager.h"
#include "app/comm/HidapiBackend.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/platform/RecordingSleeper.h"
#include "tests/support/RecordingHidBackend.h"

namespace {

// The connections of the shipped configuration's model 201.
const HidFilterEntry kCable{0xC0DE, 0x0B01, L"Keymora KB1", 201, 0, L"VID_C0DE&PID_0B01&MI_02"};
// Unlike the cable, this entry carries a product name that the interface must report: the receiver
// in the silent-interface test below shows a different name and is not opened.
const HidFilterEntry kReceiver{0xC0DE, 0x0B81, L"Keymora 2.4G Receiver", 201, 1, L"VID_C0DE&PID_0B81&MI_02"};
// With an empty product name this entry matches an interface that reports no product string, as
// the hidapi listing test shows for its 0B82 node.
const HidFilterEntry kSecondLink{0xC0DE, 0x0B82, L"", 201, 2, L"VID_C0DE&PID_0B82&MI_02"};

// Takes the product string separately from the filter, so a case can present a link whose name
// differs from the configured one; the vendor and product ids are narrowed to 16 bits for the
// simulated link.
SimLink LinkOf(const HidFilterEntry& f, const std::wstring& product) {
  return {f.mode, static_cast<uint16_t>(f.vid), static_cast<uint16_t>(f.pid), product};
}

// The manager starts with no backend; Connect installs the simulated keyboard, so nothing can
// reach a device before it.
class HidManagerTest : public ::testing::Test {
 protected:
  // The filters are added before OpenAll so that the enumeration can match against them; the
  // keyboard is created fresh for each call with the given links.
  void Connect(const std::vector<SimLink>& links) {
    keyboard = SimulatedKeyboard::Create(201, links);
    hid.InstallBackend(keyboard);
    for (const HidFilterEntry& f : {kCable, kReceiver, kSecondLink}) hid.AddFilter(f);
    hid.OpenAll();
  }

  RecordingSleeper sleeper;
  HidManager hid{nullptr, sleeper};
  // Kept so that tests can fail transfers, unplug and replug, and count what reached the device.
  std::shared_ptr<SimulatedKeyboard> keyboard;
};

// Used only as an opaque payload in the write tests.
const OutputReport kLightMode{0x00, 0x88, 0x00, 0x03};

// Of the cable's collections, only the vendor interface 2 becomes a command record; interface 3 is
// held for live frames, which is why HasLiveInterface is true while the list has one entry.
TEST_F(HidManagerTest, KeepsOnlyTheVendorCollectionAndTakesInterface3ForLiveColours) {
  // The cable shows a boot keyboard, a node with two collections, and two vendor interfaces.
  Connect({LinkOf(kCable, L"Keymora KB1")});
  const std::vector<HidInterfaceRecord> list = hid.ListInterfaces();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].index, 0);
  EXPECT_EQ(list[0].path, "sim:C0DE:0B01:2");
  EXPECT_EQ(list[0].productString, L"Keymora KB1");
  EXPECT_EQ(list[0].deviceType, 201);
  EXPECT_TRUE(list[0].wired);
  EXPECT_TRUE(hid.HasLiveInterface());
  // FindInterface must match vendor, product, name and mode together: a wrong name or a wrong mode
  // gives -1.
  EXPECT_EQ(hid.FindInterface(0xC0DE, 0x0B01, L"Keymora KB1", 0), 0);
  EXPECT_EQ(hid.FindInterface(0xC0DE, 0x0B01, L"Other", 0), -1);
  EXPECT_EQ(hid.FindInterface(0xC0DE, 0x0B01, L"", 1), -1);
}

TEST_F(HidManagerTest, ChoosesThePrimaryInterfaceAndConnectionModeByLink) {
  struct Case {
    const char* name;
    std::vector<SimLink> links;
    int mode;
    uint16_t primaryProduct;
  };
  const Case cases[] = {
      {"cable and receiver", {LinkOf(kReceiver, L"Keymora 2.4G Receiver"), LinkOf(kCable, L"Keymora KB1")}, 0, 0x0B01},
      {"only the second link", {LinkOf(kSecondLink, L"")}, 2, 0x0B82},
      // The mode prefers link 2 but commands go to link 1: the two orders differ.
      {"both wireless links", {LinkOf(kSecondLink, L""), LinkOf(kReceiver, L"Keymora 2.4G Receiver")}, 2, 0x0B81},
  };
  // CloseAll first, so the previous case's interfaces do not carry over into this one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hid.CloseAll();
    Connect(c.links);
    // The mode and the primary interface are asked for after the device type is set.
    hid.SetCurrentDeviceType(201);
    EXPECT_EQ(hid.ConnectionMode(), c.mode);
    // In the first case the receiver is listed before the cable, yet the cable's 0B01 becomes
    // primary and the mode is 0.
    ASSERT_TRUE(hid.PrimaryInterface());
    EXPECT_EQ(hid.PrimaryInterface()->productId, c.primaryProduct);
  }
}

TEST_F(HidManagerTest, WithoutAMatchingInterfaceEveryPrimitiveFailsAndTouchesNothing) {
  // A receiver whose product string differs from the configured name is not opened.
  Connect({LinkOf(kReceiver, L"Some Other Receiver")});
  // Ready holds even though no interface matched, so readiness alone does not mean that commands
  // can go out.
  EXPECT_TRUE(hid.IsReady());
  EXPECT_TRUE(hid.ListInterfaces().empty());
  EXPECT_FALSE(hid.PrimaryInterface());
  EXPECT_EQ(hid.ConnectionMode(), -1);
  FeatureReport feature{0x07, 0xFD};
  EXPECT_FALSE(hid.WriteReport(kLightMode));
  EXPECT_FALSE(hid.WriteLiveReport(kLightMode));
  EXPECT_FALSE(hid.WriteDataReport(DataReport{}));
  EXPECT_FALSE(hid.SendFeatureDelayed(feature));
  EXPECT_FALSE(hid.SendFeature(feature));
  EXPECT_EQ(hid.GetFeature(feature), -1);
  // Every primitive fails before its pause and before any transfer, so both the device and the
  // sleeper stay untouched.
  EXPECT_EQ(keyboard->TransferCount(), 0);
  EXPECT_TRUE(sleeper.Pauses().empty());

  // Nor does anything go out before the first enumeration or after CloseAll.
  hid.CloseAll();
  EXPECT_FALSE(hid.WriteReport(kLightMode));
  EXPECT_EQ(keyboard->TransferCount(), 0);
}

// Each case shows a single pause even when the write is retried, so the retry follows the first
// attempt without a second pause; two failures exhaust the one retry.
TEST_F(HidManagerTest, RetriesAFailedWriteOnceAfterItsPause) {
  Connect({LinkOf(kCable, L"Keymora KB1")});
  hid.SetCurrentDeviceType(201);
  struct Case {
    const char* name;
    int failures;
    std::function<bool()> send;
    bool result;
    std::vector<int> pauses;
  };
  const Case cases[] = {
      {"write, fails once", 1, [&] { return hid.WriteReport(kLightMode); }, true, {10}},
      {"write, fails twice", 2, [&] { return hid.WriteReport(kLightMode); }, false, {10}},
      {"padded write, fails once", 1, [&] { return hid.WriteDataReport(DataReport{0xBB}); }, true, {32}},
      {"padded write, fails twice", 2, [&] { return hid.WriteDataReport(DataReport{0xBB}); }, false, {32}},
      // Live frames report success whenever the interface exists.
      {"live write, fails twice", 2, [&] { return hid.WriteLiveReport(kLightMode); }, true, {10}},
      {"delayed feature, succeeds",
       0,
       [&] {
         return hid.SendFeatureDelayed(FeatureReport{0x07, 0xFD});
       },
       false,
       {16}},
      {"feature, fails",
       1,
       [&] {
         return hid.SendFeature(FeatureReport{0x07, 0xFD});
       },
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case so that each case's expected pauses are its own.
    sleeper.Clear();
    // Arms the simulated keyboard to fail the next given number of transfers before the primitive
    // runs.
    keyboard->FailNextTransfers(c.failures);
    EXPECT_EQ(c.send(), c.result);
    EXPECT_EQ(sleeper.Pauses(), c.pauses);
  }
  // At least one failed transfer above leaves error text behind.
  EXPECT_FALSE(hid.LastErrorText().empty());
}

TEST_F(HidManagerTest, AnUnpluggedInterfaceFailsUntilTheNextConnect) {
  Connect({LinkOf(kCable, L"Keymora KB1")});
  EXPECT_TRUE(hid.WriteReport(kLightMode));
  // Replugging does not revive the handle opened before the unplug; the write keeps failing until
  // CloseAll and OpenAll open the interface again.
  keyboard->Unplug();
  keyboard->Plug();
  EXPECT_FALSE(hid.WriteReport(kLightMode));
  hid.CloseAll();
  hid.OpenAll();
  EXPECT_TRUE(hid.WriteReport(kLightMode));
}

// The writer thread uses three primitives while the main thread closes, reopens, unplugs and
// replugs the device 200 times, and also switches the device type between 0 and 201.
TEST_F(HidManagerTest, ReconnectsWhileAnotherThreadWrites) {
  Connect({LinkOf(kCable, L"Keymora KB1"), LinkOf(kReceiver, L"Keymora 2.4G Receiver")});
  // Both flags are shared between the threads, so they are atomics; written counts only successful
  // WriteReport calls.
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::thread writer([&] {
    FeatureReport level{0x07, 0x23, 0x45, 0x67, 0x89, 0x01, 0x10};
    while (!stop) {
      if (hid.WriteReport(kLightMode)) ++written;
      hid.SendFeature(level);
      hid.WriteLiveReport(kLightMode);
    }
  });
  for (int i = 0; i < 200; ++i) {
    hid.CloseAll();
    // Every seventh round unplugs the device and the round after plugs it back, so some reopen
    // rounds find no device.
    if (i % 7 == 0) keyboard->Unplug();
    if (i % 7 == 1) keyboard->Plug();
    hid.OpenAll();
    hid.SetCurrentDeviceType(i % 2 ? 201 : 0);
  }
  // A final plug and reopen leave a usable interface, so the writer can succeed after the churn.
  keyboard->Plug();
  hid.CloseAll();
  hid.OpenAll();
  while (written.load() == 0) std::this_thread::yield();
  stop = true;
  writer.join();
  EXPECT_GT(written.load(), 0);
}

// hidapi 0.13's listing: one entry per top-level collection (hidraw3 twice), interface -1
// for a Bluetooth keyboard, no product string for a receiver.
struct Listing {
  // Each entry's next pointer is set to the following element of this object's own vector, forming
  // the linked list that hidapi's enumeration returns; the last entry keeps the null next from
  // Entry's zero initialisation.
  std::vector<hid_device_info> entries;
  explicit Listing(std::vector<hid_device_info> e) : entries(std::move(e)) {
    for (size_t i = 0; i + 1 < entries.size(); ++i) entries[i].next = &entries[i + 1];
  }
};

// Every entry gets the same vendor and release number; a negative interface number also marks the
// entry as a Bluetooth one, and any other number as USB.
hid_device_info Entry(const char* path, unsigned short pid, const wchar_t* product, unsigned short page,
                      unsigned short usage, int interfaceNumber) {
  hid_device_info d{};
  // The const_casts only let string literals sit in hid_device_info's non-const pointer fields.
  d.path = const_cast<char*>(path);
  d.vendor_id = 0xC0DE;
  d.product_id = pid;
  d.release_number = 0x0210;
  d.product_string = const_cast<wchar_t*>(product);
  d.usage_page = page;
  d.usage = usage;
  d.interface_number = interfaceNumber;
  d.bus_type = interfaceNumber < 0 ? HID_API_BUS_BLUETOOTH : HID_API_BUS_USB;
  return d;
}

TEST(HidapiListingTest, TurnsCollectionsIntoInterfaceRecords) {
  Listing listing({
      Entry("/dev/hidraw2", 0x0B01, L"Keymora KB1", 0x0001, 0x0006, 0),
      Entry("/dev/hidraw3", 0x0B01, L"Keymora KB1", 0x000C, 0x0001, 2),
      Entry("/dev/hidraw3", 0x0B01, L"Keymora KB1", 0xFF01, 0x0001, 2),
      Entry("/dev/hidraw4", 0x0B01, L"Keymora KB1", 0xFF01, 0x0001, 3),
      Entry("/dev/hidraw5", 0x0B82, nullptr, 0xFF01, 0x0001, 2),
      Entry("/dev/hidraw6", 0x0B81, nullptr, 0xFF01, 0x0001, 2),
      Entry("/dev/hidraw7", 0x0B01, L"Keymora KB1", 0xFF01, 0x0001, -1),
  });
  // One record comes out per listed collection, duplicates included; a null product string becomes
  // an empty one.
  const std::vector<HidDeviceInfo> infos = HidapiBackend::ConvertDeviceInfoList(listing.entries.data());
  ASSERT_EQ(infos.size(), 7u);
  EXPECT_EQ(infos[2].path, "/dev/hidraw3");
  EXPECT_EQ(infos[2].usagePage, 0xFF01);
  EXPECT_EQ(infos[4].productString, L"");
  EXPECT_EQ(infos[6].interfaceNumber, -1);
  EXPECT_EQ(infos[6].releaseNumber, 0x0210);

  auto backend = std::make_shared<RecordingHidBackend>(infos);
  RecordingSleeper sleeper;
  HidManager hid(backend, sleeper);
  for (const HidFilterEntry& f : {kCable, kReceiver, kSecondLink}) hid.AddFilter(f);
  // Opened: not hidraw2, whose usage page is not the vendor page; hidraw3 once for its two
  // collections; not hidraw6, the 0B81 node without the name its entry requires.
  hid.OpenAll();
  // Only vendor collections are opened, each node once; the receiver without a product
  // string does not match its named entry; interface -1 is an ordinary command interface.
  EXPECT_EQ(backend->OpenedPaths(),
            (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw4", "/dev/hidraw5", "/dev/hidraw7"}));
  const std::vector<HidInterfaceRecord> list = hid.ListInterfaces();
  // hidraw4 is opened but not listed: as the cable's interface 3, it is the live interface.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].path, "/dev/hidraw3");
  EXPECT_EQ(list[1].path, "/dev/hidraw5");
  EXPECT_EQ(list[1].connectionMode, 2);
  EXPECT_FALSE(list[1].wired);
  EXPECT_EQ(list[2].path, "/dev/hidraw7");
  // Indices count listed records only, so hidraw7 is index 2.
  EXPECT_EQ(list[2].index, 2);
  EXPECT_TRUE(hid.HasLiveInterface());
}

// Runs against the real hidapi on this machine; the test expects no cable-matching keyboard to be
// attached, so nothing matches and writes fail.
TEST(HidapiBackendTest, EnumeratesThisMachineWithoutMatchingAKeyboard) {
  auto backend = std::make_shared<HidapiBackend>();
  const std::vector<HidDeviceInfo> found = backend->Enumerate();
  for (const HidDeviceInfo& info : found) EXPECT_FALSE(info.path.empty());
  RecordingSleeper sleeper;
  HidManager hid(backend, sleeper);
  hid.AddFilter(kCable);
  hid.OpenAll();
  EXPECT_TRUE(hid.ListInterfaces().empty());
  EXPECT_FALSE(hid.WriteReport(kLightMode));
  // Opening a node that does not exist yields no handle.
  EXPECT_EQ(backend->Open("/dev/keymora-no-such-node"), nullptr);
}

}  // namespace
