// ctest-label: worker
// The device worker against simulated keyboards: starting without a keyboard, plugging in
// and out (cable and receiver), hot-plug notice matching, unknown wireless devices, serving
// a model other than the one selected at start, the job table, and the real thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/comm/CThreadBasic.h"
#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/platform/DeviceInterfaceName.h"
#include "app/platform/RecordingSleeper.h"
#include "app/platform/TimerSlackScope.h"

namespace {

using Calls = std::vector<std::string>;

// Records every call as one line, from any thread.
class CallLog {
 public:
  void Add(std::string line) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(std::move(line));
  }
  Calls Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    return std::exchange(m_calls, {});
  }

 private:
  std::mutex m_lock;
  Calls m_calls;
};

class RecordingWorkerUi : public IWorkerUi {
 public:
  void ResetDeviceList() override { log.Add("ResetDeviceList"); }
  void MarkDeviceConnected(int deviceType) override { log.Add("Connected " + std::to_string(deviceType)); }
  void ClosePopups() override { log.Add("ClosePopups"); }
  void SelectDeviceType(int deviceType) override { log.Add("Select " + std::to_string(deviceType)); }
  void SetStatusText(TextId text) override { log.Add("Status " + std::to_string(text)); }
  void ArrangePages(int deviceType) override { log.Add("Arrange " + std::to_string(deviceType)); }
  void ShowFirstPageOnly() override { log.Add("FirstPageOnly"); }
  void ShowKeyboardPages(const std::wstring& picture, TextId label, KeyboardPage page) override {
    const bool ok = picture == L"icon\\icon_keyboard.png" && label == kTextTabKeys;
    log.Add(std::string("Pages") + (ok ? "" : " (wrong picture or label)") +
            (page == KeyboardPage::Select ? " select" : ""));
  }
  void EnableMainWindow(MainWindowInput input) override {
    log.Add(input == MainWindowInput::Enabled ? "Enable" : "Disable");
  }
  void CloseWaitDialog(WaitDialogHandle dialog) override { log.Add("CloseWait " + std::to_string(dialog)); }
  CallLog log;
};

class RecordingWorkerJobs : public IWorkerJobs {
 public:
  static std::string Of(const WorkerDevice& d) {
    return std::to_string(d.deviceType) + "/" + std::to_string(d.connectionMode);
  }
  void CheckSoftwareUpdate() override { log.Add("UpdateCheck"); }
  void PrepareVisualizer() override { log.Add("Visualizer"); }
  void LoadPages(uint8_t pageFlags) override {
    char text[24];
    std::snprintf(text, sizeof text, "LoadPages %02X", pageFlags);
    log.Add(text);
    slackDuringPass = TimerSlackScope::Current();
  }
  bool ReadKeyUpload(KeyUploadData& data, KeyPositionMap& positions) override {
    log.Add("ReadKeyUpload");
    KeyMacroData remap;
    remap.key_code = 0x04;
    remap.macro_type = kKeyFunctionRemap;
    remap.macro_value = 0x05;
    data.assignments = {remap};
    positions = {{0x04, 0}};
    return true;
  }
  void WriteLight(const WorkerDevice& d) override { log.Add("WriteLight " + Of(d)); }
  void WriteKeyColours(const WorkerDevice& d) override { log.Add("WriteKeyColours " + Of(d)); }
  void CompareFirmwareVersion(std::optional<uint16_t> version) override {
    char text[24];
    std::snprintf(text, sizeof text, "Firmware %04X", version ? *version : 0xFFFF);
    log.Add(text);
  }
  void DownloadSoftware() override { log.Add("DownloadSoftware"); }
  void DownloadFirmwareTool() override { log.Add("DownloadFirmwareTool"); }
  void RunLiveLightingFrame(const WorkerDevice& d) override { log.Add("LiveFrame " + Of(d)); }
  void PlayMacro(int macroId) override { log.Add("PlayMacro " + std::to_string(macroId)); }
  CallLog log;
  std::atomic<unsigned long> slackDuringPass{0};
};

// Several independently pluggable keyboards (or links of one keyboard) behind one backend.
class PluggableBackend : public IHidBackend {
 public:
  void Add(std::shared_ptr<SimulatedKeyboard> keyboard) { m_keyboards.push_back(std::move(keyboard)); }
  std::vector<HidDeviceInfo> Enumerate() override {
    std::vector<HidDeviceInfo> all;
    for (auto& k : m_keyboards)
      for (HidDeviceInfo& info : k->Enumerate()) all.push_back(info);
    return all;
  }
  std::unique_ptr<IHidDevice> Open(const std::string& path) override {
    for (auto& k : m_keyboards)
      if (auto device = k->Open(path)) return device;
    return nullptr;
  }

 private:
  std::vector<std::shared_ptr<SimulatedKeyboard>> m_keyboards;
};

ConnectionRecord Mode(int deviceType, int mode, int pid, std::wstring product, std::wstring pattern) {
  ConnectionRecord r;
  r.deviceType = deviceType;
  r.mode = mode;
  r.vid = 0xC0DE;
  r.pid = pid;
  r.productName = std::move(product);
  r.interfacePattern = std::move(pattern);
  return r;
}

// The shipped configuration's first two models: KA1 (family A) and KB1 (family B, selected
// at start), and a Bluetooth entry of KB1 as a configuration could name it.
const std::vector<ConnectionRecord> kConnections = {
    Mode(101, 0, 0x0A01, L"Keymora KA1", L"VID_C0DE&PID_0A01&MI_02"),
    Mode(101, 1, 0x0A81, L"Keymora 2.4G Receiver", L"VID_C0DE&PID_0A81&MI_02"),
    Mode(201, 0, 0x0B01, L"Keymora KB1", L"VID_C0DE&PID_0B01&MI_02"),
    Mode(201, 1, 0x0B81, L"Keymora 2.4G Receiver", L"VID_C0DE&PID_0B81&MI_02"),
    Mode(201, 2, 0x0B82, L"", L"VID_C0DE&PID_0B82&MI_02"),
    Mode(201, 2, 0x0B83, L"", L"_PID&0B01#"),
};
constexpr size_t kKb1Cable = 2;

const SimLink kKa1Cable{0, 0xC0DE, 0x0A01, L"Keymora KA1"};
const SimLink kKb1CableLink{0, 0xC0DE, 0x0B01, L"Keymora KB1"};
const SimLink kKb1Receiver{1, 0xC0DE, 0x0B81, L"Keymora 2.4G Receiver"};

struct WorkerBench {
  explicit WorkerBench(const std::vector<ConnectionRecord>& connections = kConnections) {
    for (const ConnectionRecord& r : connections)
      hid.AddFilter({r.vid, r.pid, r.productName, r.deviceType, r.mode, r.interfacePattern});
    worker.State().SetConnections(connections);
  }
  ~WorkerBench() { worker.Stop(); }

  // A keyboard of `deviceType` on `link`, unplugged unless `plugged`; its notices land in
  // `notices` as the UI thread would receive them.
  std::shared_ptr<SimulatedKeyboard> Attach(int deviceType, const SimLink& link, bool plugged = true) {
    auto keyboard = SimulatedKeyboard::Create(deviceType, {link});
    if (!plugged) keyboard->Unplug();
    keyboard->SetDeviceChangeListener([this](const DeviceChangeNotice& n) { notices.push_back(n); });
    backend->Add(keyboard);
    return keyboard;
  }
  // Hands the collected notices to the worker, as the main window does on its UI thread.
  void DeliverNotices() {
    for (const DeviceChangeNotice& n : std::exchange(notices, {})) worker.OnDeviceChange(n);
  }
  void Passes(int count) {
    for (int i = 0; i < count; ++i) worker.RunPass();
  }

  RecordingSleeper sleeper;
  std::shared_ptr<PluggableBackend> backend = std::make_shared<PluggableBackend>();
  HidManager hid{backend, sleeper};
  KeyboardProtocol protocol{hid};
  RecordingWorkerUi ui;
  RecordingWorkerJobs jobs;
  CThreadBasic worker{hid, protocol, jobs, ui, sleeper};
  std::vector<DeviceChangeNotice> notices;
};

TEST(WorkerTest, StartsWithoutKeyboardDropsDeviceJobsAndConnectsWhenPluggedIn) {
  WorkerBench b;
  auto keyboard = b.Attach(201, kKb1CableLink, /*plugged=*/false);
  b.worker.QueueJob(kJobSoftwareUpdateCheck);
  b.worker.QueueJob(kJobFirstConnect);
  b.worker.QueueJob(kJobWriteLight);
  b.worker.QueueJob(kJobWriteKeys);
  b.worker.QueueMacro(9);
  b.worker.State().RememberWaitDialog(77);

  b.Passes(2);
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"UpdateCheck", "Visualizer"}));
  EXPECT_EQ(b.ui.log.Take(), (Calls{"ResetDeviceList", "ClosePopups", "Status 61", "FirstPageOnly"}));
  EXPECT_EQ(b.worker.State().Flags().connectionMode, -1);

  // The write jobs are dropped one per pass; the first drop closes the wait dialog its
  // producer showed, which would otherwise block the window for good.
  b.Passes(2);
  EXPECT_EQ(b.ui.log.Take(), (Calls{"CloseWait 77"}));
  EXPECT_TRUE(b.worker.State().Jobs().empty());
  b.Passes(3);
  EXPECT_EQ(b.jobs.log.Take(), Calls{}) << "no job ran, no macro played without interfaces";

  // Only the command interface's arrival matches the cable's pattern: one job 2.
  keyboard->Plug();
  ASSERT_EQ(b.notices.size(), 4u);
  b.DeliverNotices();
  EXPECT_EQ(b.worker.State().Jobs(), (std::vector<int>{kJobReconnectAfterPlug}));

  b.Passes(1);
  EXPECT_EQ(b.ui.log.Take(), (Calls{"ResetDeviceList", "Connected 201", "ClosePopups", "Status 60", "Arrange 201",
                                    "Pages select"}));
  EXPECT_EQ(b.worker.State().Jobs(), (std::vector<int>{kJobFirmwareCheck, kJobLoadPages}));
  const ConnectionFlags flags = b.worker.State().Flags();
  EXPECT_TRUE(flags.Connected());
  EXPECT_EQ(flags.connectionMode, 0);
  EXPECT_TRUE(b.worker.State().Connections()[kKb1Cable].connected);

  // The queued macro played at the end of the connecting pass. Job 13 reads the firmware
  // version from the keyboard; job 5 reloads by the family B page flags. Idle passes of a
  // family B keyboard run no live-lighting frame, and a second job 1 does not connect again.
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"PlayMacro 9"}));
  b.worker.QueueJob(kJobFirstConnect);
  b.Passes(4);
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"Firmware 0105", "LoadPages 47"}));
  EXPECT_EQ(b.ui.log.Take(), (Calls{"Disable", "Enable", "Disable", "Enable"}));
  EXPECT_TRUE(b.sleeper.Pauses().size() >= 1u) << "the firmware read pauses before its request";
}

TEST(WorkerTest, UnpluggingTheCableReconnectsOverTheReceiver) {
  WorkerBench b;
  auto cable = b.Attach(201, kKb1CableLink);
  auto receiver = b.Attach(201, kKb1Receiver);
  b.worker.QueueJob(kJobFirstConnect);
  b.Passes(1);
  EXPECT_EQ(b.worker.State().Flags().connectionMode, 0);
  b.worker.State().PopJob();
  b.worker.State().PopJob();
  b.ui.log.Take();

  cable->Unplug();
  b.DeliverNotices();
  EXPECT_EQ(b.worker.State().Jobs(), (std::vector<int>{kJobReconnectAfterUnplug}));
  EXPECT_FALSE(b.worker.State().Connections()[kKb1Cable].connected);
  b.Passes(1);
  const ConnectionFlags flags = b.worker.State().Flags();
  EXPECT_TRUE(flags.Connected());
  EXPECT_EQ(flags.connectionMode, 1);
  EXPECT_EQ(b.ui.log.Take(), (Calls{"ResetDeviceList", "Connected 201", "ClosePopups", "Status 60", "Arrange 201",
                                    "Pages select"}));

  // The commands now go over the receiver.
  b.Passes(1);
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"Visualizer", "Firmware 0105"}));
  EXPECT_GT(receiver->TransferCount(), 0);

  // A second removal of the cable finds no connected record: no job.
  b.worker.State().PopJob();
  cable->Plug();
  b.notices.clear();
  cable->Unplug();
  b.DeliverNotices();
  EXPECT_TRUE(b.worker.State().Jobs().empty());
}

TEST(WorkerTest, TwoQuickPlugInsConnectTwice) {
  WorkerBench b;
  auto keyboard = b.Attach(201, kKb1CableLink, /*plugged=*/false);
  keyboard->Plug();
  keyboard->Unplug();
  keyboard->Plug();
  b.notices.erase(b.notices.begin() + 4, b.notices.begin() + 8);  // two arrivals in a row
  b.DeliverNotices();
  EXPECT_EQ(b.worker.State().Jobs(), (std::vector<int>{kJobReconnectAfterPlug, kJobReconnectAfterPlug}));
  b.Passes(2);
  Calls ui = b.ui.log.Take();
  EXPECT_EQ(std::count(ui.begin(), ui.end(), "ResetDeviceList"), 2);
  EXPECT_EQ(b.worker.State().Jobs(),
            (std::vector<int>{kJobFirmwareCheck, kJobLoadPages, kJobFirmwareCheck, kJobLoadPages}));
  EXPECT_TRUE(b.worker.State().Flags().Connected());
}

// Notices straight to the matching: the event and broadcast checks, upper-casing, the GATT
// rule and the removal's connected-only rule.
TEST(WorkerTest, DeviceChangeNoticesQueueReconnectsOnlyForConfiguredConnections) {
  const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/";
  const std::wstring kb1Command = InterfaceNameFromDevpath(usb + "1-2/1-2:1.2/0003:C0DE:0B01.0004/hidraw/hidraw3");
  const std::wstring kb1Boot = InterfaceNameFromDevpath(usb + "1-2/1-2:1.0/0003:C0DE:0B01.0002/hidraw/hidraw1");
  const std::wstring bleKb1 = InterfaceNameFromDevpath("/devices/virtual/misc/uhid/0005:C0DE:0B01.0007/hidraw/hidraw6");
  const std::wstring classicKb1 =
      InterfaceNameFromDevpath(usb + "1-9/1-9:1.0/bluetooth/hci0/hci0:256/0005:C0DE:0B01.0008/hidraw/hidraw7");
  std::wstring lowerCase = kb1Command;
  for (wchar_t& c : lowerCase) c = static_cast<wchar_t>(std::towlower(c));

  struct Case {
    const char* what;
    DeviceChangeNotice notice;
    bool cableConnected;
    bool handled;
    std::vector<int> jobs;
  };
  const Case cases[] = {
      {"arrival of the command interface", {kDeviceArrival, 5, kb1Command}, false, true, {2}},
      {"names are compared upper-cased", {kDeviceArrival, 5, lowerCase}, false, true, {2}},
      {"another interface of the keyboard", {kDeviceArrival, 5, kb1Boot}, false, true, {}},
      {"Bluetooth LE (GATT) is ignored", {kDeviceArrival, 5, bleKb1}, false, true, {}},
      {"Bluetooth LE removal is ignored", {kDeviceRemoveComplete, 5, bleKb1}, true, true, {}},
      {"classic Bluetooth matches its pattern", {kDeviceArrival, 5, classicKb1}, false, true, {2}},
      {"removal of a connected record", {kDeviceRemoveComplete, 5, kb1Command}, true, true, {3}},
      {"removal of a record not connected", {kDeviceRemoveComplete, 5, kb1Command}, false, true, {}},
      {"other events pass on", {0x8001, 5, kb1Command}, false, false, {}},
      {"other broadcast types pass on", {kDeviceArrival, 3, kb1Command}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkerBench b;
    b.worker.State().SetConnected(kKb1Cable, c.cableConnected);
    EXPECT_EQ(b.worker.OnDeviceChange(c.notice), c.handled);
    EXPECT_EQ(b.worker.State().Jobs(), c.jobs);
    if (!c.jobs.empty() && c.jobs[0] == 3) {
      EXPECT_FALSE(b.worker.State().Connections()[kKb1Cable].connected);
    }
  }
}

// A receiver whose ids two models share, listed under different links: the HID manager opens
// it for the second entry but gives it the first entry's link, so no configured connection
// claims it.
TEST(WorkerTest, UnknownWirelessDeviceIsShownAsNotUsable) {
  WorkerBench b({Mode(201, 1, 0x0B81, L"Keymora 2.4G Receiver", L"VID_C0DE&PID_0B81&MI_02"),
                 Mode(202, 2, 0x0B81, L"Another Receiver", L"VID_C0DE&PID_0B81&MI_02")});
  b.Attach(202, {2, 0xC0DE, 0x0B81, L"Another Receiver"});
  b.worker.QueueJob(kJobReconnectAfterPlug);
  b.worker.QueueJob(kJobWriteLight);
  b.worker.State().RememberWaitDialog(5);
  b.Passes(2);
  EXPECT_EQ(b.ui.log.Take(), (Calls{"ResetDeviceList", "ClosePopups", "Status 60", "Arrange 201", "Status 61",
                                    "FirstPageOnly", "CloseWait 5"}));
  const ConnectionFlags flags = b.worker.State().Flags();
  EXPECT_TRUE(flags.interfacesPresent);
  EXPECT_FALSE(flags.keyboardMatched);
  EXPECT_EQ(flags.connectionMode, 1);
  EXPECT_TRUE(b.worker.State().Jobs().empty());
  EXPECT_EQ(b.jobs.log.Take(), Calls{});
}

// Only a family A keyboard is plugged in while family B's model is selected: the worker
// selects the family A model before the pages are arranged and serves it (the HID manager's
// device type, the key upload through family A commands, the write jobs' wait dialog and
// pause, and the live-lighting frames of idle passes).
TEST(WorkerTest, ServesAKeyboardOfAnotherConfiguredModel) {
  WorkerBench b;
  auto keyboard = b.Attach(101, kKa1Cable);
  b.worker.State().SetLayoutPageFlags(0x07);
  b.worker.QueueJob(kJobReconnectAfterPlug);
  b.Passes(1);
  EXPECT_EQ(b.ui.log.Take(), (Calls{"ResetDeviceList", "Connected 101", "ClosePopups", "Select 101", "Status 60",
                                    "Arrange 101", "Pages select"}));
  EXPECT_EQ(b.hid.CurrentDeviceType(), 101);
  EXPECT_EQ(b.worker.State().SelectedDeviceType(), 101);

  b.Passes(2);
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"Firmware 0105", "LoadPages 07"}));
  b.ui.log.Take();
  b.sleeper.Clear();

  const auto keyMapBefore = keyboard->State().keyMap;
  for (int job : {kJobWriteKeys, kJobWriteLight, kJobNothing, kJobWriteKeyColours}) {
    b.worker.State().RememberWaitDialog(static_cast<WaitDialogHandle>(job));
    b.worker.QueueJob(job);
    b.Passes(1);
  }
  EXPECT_NE(keyboard->State().keyMap, keyMapBefore) << "job 6 uploads through the family A commands";
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"ReadKeyUpload", "WriteLight 101/0", "WriteKeyColours 101/0"}));
  EXPECT_EQ(b.ui.log.Take(), (Calls{"Disable", "CloseWait 6", "Enable", "Disable", "CloseWait 7", "Enable", "Disable",
                                    "CloseWait 8", "Enable"}));
  const std::vector<int> pauses = b.sleeper.Pauses();
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 100), 3) << "job 4 is no write job: no pause, no close";

  b.worker.QueueMacro(3);
  b.Passes(2);
  EXPECT_EQ(b.jobs.log.Take(), (Calls{"LiveFrame 101/0", "PlayMacro 3", "LiveFrame 101/0"}));
}

TEST(WorkerTest, PassRunsWithOneMillisecondTimerSlackAndRestoresIt) {
  WorkerBench b;
  b.Attach(201, kKb1CableLink);
  b.worker.QueueJob(kJobReconnectAfterPlug);
  b.Passes(2);
  {
    TimerSlackScope coarse(200000);
    b.Passes(1);  // job 5
    EXPECT_EQ(TimerSlackScope::Current(), 200000u);
  }
  EXPECT_EQ(b.jobs.slackDuringPass.load(), TimerSlackScope::kPassSlackNs);
}

// The real thread: jobs queued from the UI thread and macros from a monitor-like thread
// while notices arrive; every macro is played once, in order.
TEST(WorkerTest, ThreadPlaysMacrosQueuedFromAnotherThreadInOrder) {
  WorkerBench b;
  auto keyboard = b.Attach(101, kKa1Cable);
  b.worker.Start();
  b.worker.Start();  // a second start changes nothing
  b.worker.QueueJob(kJobFirstConnect);
  constexpr int kMacros = 40;
  std::thread monitor([&] {
    for (int i = 0; i < kMacros; ++i) {
      b.worker.QueueMacro(i);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  for (int i = 0; i < 3; ++i) {
    keyboard->Unplug();
    keyboard->Plug();
    b.DeliverNotices();
  }
  monitor.join();

  Calls played;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (played.size() < static_cast<size_t>(kMacros) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const std::string& call : b.jobs.log.Take())
      if (call.rfind("PlayMacro ", 0) == 0) played.push_back(call);
  }
  b.worker.Stop();
  EXPECT_FALSE(b.worker.IsRunning());
  ASSERT_EQ(played.size(), static_cast<size_t>(kMacros));
  for (int i = 0; i < kMacros; ++i) EXPECT_EQ(played[i], "PlayMacro " + std::to_string(i));
  EXPECT_TRUE(b.worker.State().Flags().Connected());
}

}  // namespace
