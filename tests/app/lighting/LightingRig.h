// The lighting logic on a test bench: a real database in a temporary data folder, a real
// layout file, the device worker run pass by pass against the simulated keyboard (its
// traffic log kept), and the page faked by a recorder that behaves like the controls:
// radio groups, combo selections, edits that report a change when their text is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/comm/CThreadBasic.h"
#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"
#include "app/lighting/ILightingPage.h"
#include "app/lighting/LightWriter.h"
#include "app/lighting/LightingController.h"
#include "app/lighting/LightingState.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/SimulationLog.h"
#include "tests/support/ProtocolBench.h"
#include "tests/support/TempDir.h"
#include "vexui/port/StringConv.h"

namespace lighting_test {

// The radio groups of the page: checking one button unchecks the others.
inline int GroupOf(int id) {
  // Ids 79-80 form group 1 and 81-82 group 2; the other ranges follow.
  if (id == 79 || id == 80) return 1;
  if (id == 81 || id == 82) return 2;
  if (id >= 84 && id <= 91) return 3;
  if (id >= 93 && id <= 100) return 4;
  if (id >= 117 && id <= 125) return 5;
  // Groups of eight from 10 upward: 149-156 is group 10, 157-164 group 11, and (195-149)/8 = 5
  // puts 189-195, only seven ids, in group 15.
  if (id >= 149 && id <= 195) return 10 + (id - 149) / 8;
  // Zero means no group, so Check then sets only the button's own state.
  return 0;
}

// Every call lands in public maps that tests read directly; operator[] gives unknown ids false, 0
// or empty text.
class FakePage : public ILightingPage {
 public:
  struct Item {
    std::wstring text;
    int data;
  };

  // The slot selector's items come with the page.
  FakePage() {
    // Data 1 to 3 identify the slots; ClearItems(101) would remove these items and the selection.
    for (int slot = 1; slot <= 3; ++slot) items[101].push_back({L"slot " + std::to_wstring(slot), slot});
  }

  void Show(int id) override { hidden.erase(id); }
  void Hide(int id) override { hidden.insert(id); }
  void Enable(int id) override { enabled.insert(id); }
  void Check(int id, CheckState state) override {
    // Only buttons already in the map are unchecked; the loop may also clear id itself, which the
    // next line sets again.
    if (state == CheckState::Checked && GroupOf(id))
      for (auto& [other, on] : checked)
        if (GroupOf(other) == GroupOf(id)) on = false;
    // Unchecked and any other state both record false.
    checked[id] = state == CheckState::Checked;
  }
  // Asking about an unknown id inserts a false entry for it.
  bool IsChecked(int id) override { return checked[id]; }
  void SetColour(int id, uint32_t c) override { colours[id] = c; }
  uint32_t Colour(int id) override { return colours[id]; }
  void SetText(int id, const std::wstring& text) override {
    texts[id] = text;
    // Counted on every call, even one that repeats the current text; for ids 114-116 the
    // controller is then called with code 26, re-entering it from its own SetText.
    ++textSets[id];
    // An edit reports a change however its text changed.
    if (id >= 114 && id <= 116 && onMessage) onMessage(id, 26);
  }
  std::wstring Text(int id) override { return texts[id]; }
  void SetPosition(int id, int position) override { positions[id] = position; }
  int Position(int id) override { return positions[id]; }
  void ClearItems(int id) override {
    items[id].clear();
    selected.erase(id);
  }
  void AddItem(int id, const std::wstring& text, int data) override { items[id].push_back({text, data}); }
  void SelectItemByData(int id, int data) override {
    // A data value with no item leaves the previous selection in place.
    for (const Item& item : items[id])
      if (item.data == data) selected[id] = data;
  }
  // Returns 0 when nothing is selected, for example after ClearItems.
  int SelectedItemData(int id) override { return selected.count(id) ? selected[id] : 0; }
  void SetViewMode(int mode) override { viewModes.push_back(mode); }
  void SetPerKeyEditing(PerKeyEditing e) override { perKeyEditing = e == PerKeyEditing::On; }
  void SetLightModeColor(Multicolour m, uint32_t c) override {
    modeColourMulti = m == Multicolour::On;
    modeColour = c;
  }
  void SetLightSpeed(int speed) override { viewSpeed = speed; }
  void SetCustomColor(uint32_t c) override { customColour = c; }
  void SetKeyColor(int code, uint32_t c) override {
    // Only codes the layout added are kept, so painting never grows the view.
    if (keys.count(code)) keys[code] = c;
  }
  std::vector<LiveKeyColor> KeyItems() override {
    std::vector<LiveKeyColor> out;
    // Keys come out in the order AddKeyItem added them, not in code order.
    for (const int code : keyOrder) out.push_back({code, keys[code]});
    return out;
  }
  // Tests compare against this form, e.g. key 87 gives L"text 87".
  std::wstring DialogText(int key) override { return L"text " + std::to_wstring(key); }
  void ShowWaitDialog() override {
    ++waitDialogs;
    // The handle is the running dialog count, so the first dialog is 1; with no worker the dialog
    // is only counted.
    if (worker) worker->RememberWaitDialog(static_cast<WaitDialogHandle>(waitDialogs));
  }

  // A click on a key of the view in per-key editing: a lit key goes dark, a dark one takes
  // the custom colour.
  void PaintKey(int code) { keys[code] = keys[code] ? 0 : customColour; }
  // An id is visible until hidden; Show just forgets the Hide.
  bool Visible(int id) const { return !hidden.count(id); }
  std::vector<int> ModeListData() {
    std::vector<int> out;
    // Data of combo 71's items in the order they were added.
    for (const Item& item : items[71]) out.push_back(item.data);
    return out;
  }
  // The last mode set wins; 0 before any SetViewMode.
  int ViewMode() const { return viewModes.empty() ? 0 : viewModes.back(); }
  // The checked buttons among [first, last].
  std::vector<int> CheckedIn(int first, int last) {
    std::vector<int> out;
    for (int id = first; id <= last; ++id)
      if (checked[id]) out.push_back(id);
    return out;
  }
  // Joins the three edits 114-116 with commas, e.g. L"1,2,3".
  std::wstring PickerText() { return texts[114] + L"," + texts[115] + L"," + texts[116]; }

  std::set<int> hidden, enabled;
  std::map<int, bool> checked;
  std::map<int, uint32_t> colours;
  std::map<int, std::wstring> texts;
  std::map<int, int> textSets;
  std::map<int, int> positions;
  std::map<int, std::vector<Item>> items;
  std::map<int, int> selected;
  std::vector<int> viewModes;
  bool perKeyEditing = false;
  bool modeColourMulti = false;
  uint32_t modeColour = 0;
  // -1 marks that SetLightSpeed was never called.
  int viewSpeed = -1;
  uint32_t customColour = 0;
  std::map<int, uint32_t> keys;
  std::vector<int> keyOrder;
  int waitDialogs = 0;
  // Set by Rig to the worker's state.
  WorkerState* worker = nullptr;
  // When empty, edits report no change.
  std::function<void(int, int)> onMessage;
};

// The layout feeds the lighting view's keys into the page.
class LayoutHost : public ILayoutHost {
 public:
  // Holds the page by reference; in Rig the page is declared before this host, so it is built
  // first.
  explicit LayoutHost(FakePage& page) : m_page(page) {}
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView view) override {
    // Calls for other views are ignored, so only the lighting view's keys reach the page.
    if (view != KeyboardView::Lighting) return;
    m_page.keys.clear();
    m_page.keyOrder.clear();
  }
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView view, const KeyItem& item) override {
    if (view != KeyboardView::Lighting) return;
    // Each key starts dark and its position in the view's order is kept.
    m_page.keys[item.code] = 0;
    m_page.keyOrder.push_back(item.code);
  }

 private:
  FakePage& m_page;
};

// The main window's worker side: jobs 7 and 8 go to the light writer.
class WorkerHost : public IWorkerJobs, public IWorkerUi {
 public:
  explicit WorkerHost(LightWriter& writer) : m_writer(writer) {}
  void CheckSoftwareUpdate() override {}
  void PrepareVisualizer() override {}
  void LoadPages(uint8_t) override {}
  bool ReadKeyUpload(KeyUploadData&, KeyPositionMap&) override { return false; }
  // Counted before the writer runs, so a failing write still counts.
  void WriteLight(const WorkerDevice& device) override {
    ++lightWrites;
    m_writer.WriteLight(device);
  }
  void WriteKeyColours(const WorkerDevice& device) override { m_writer.WriteKeyColours(device); }
  void CompareFirmwareVersion(std::optional<uint16_t>) override {}
  void DownloadSoftware() override {}
  void DownloadFirmwareTool() override {}
  void RunLiveLightingFrame(const WorkerDevice&) override {}
  void PlayMacro(int) override {}
  void ResetDeviceList() override {}
  void MarkDeviceConnected(int) override {}
  void ClosePopups() override {}
  void SelectDeviceType(int) override {}
  void SetStatusText(TextId) override {}
  void ArrangePages(int) override {}
  void ShowFirstPageOnly() override {}
  void ShowKeyboardPages(const std::wstring&, TextId, KeyboardPage) override {}
  void EnableMainWindow(MainWindowInput) override {}
  // Only the number of closes is kept; the handle is ignored.
  void CloseWaitDialog(WaitDialogHandle) override { ++waitClosed; }

  int lightWrites = 0;
  int waitClosed = 0;

 private:
  LightWriter& m_writer;
};

inline std::string LayoutPath(const std::string& name) {
  // KEYMORA_SOURCE_DIR comes from the build; the path is not checked here.
  return std::string(KEYMORA_SOURCE_DIR) + "/data/layouts/" + name + ".xml";
}

// Everything of the lighting page for a keyboard of `deviceType` on link `connectionMode`.
class Rig {
 public:
  // Members are built in declaration order, not in this list's order: tmp first, so the log, the
  // layout and the database all get their folder before use.
  explicit Rig(int deviceType, int connectionMode = 0, const std::string& layoutFile = LayoutPath("ka1_ansi"))
      : log(tmp.Sub("traffic.log")),
        bench(deviceType, connectionMode, 0x0A01, L"Keymora", &log),
        layoutHost(page),
        layout(layoutHost, config, tmp.WPath()),
        writer(bench.protocol, layout, state),
        host(writer),
        worker(bench.hid, bench.protocol, host, host, bench.sleeper),
        controller(page, layout, worker.State(), bench.protocol, state) {
    // The database opens under tmp, which needs its db subfolder first.
    std::filesystem::create_directories(tmp.Sub("db"));
    // The database is one instance per process; ~Rig closes it so the next Rig can open its own
    // folder.
    EXPECT_TRUE(DeviceDatabase::Instance().OpenForDevice(tmp.WPath() + L"/", L"Lighting"));
    // False when the layout file is missing or unreadable; construction goes on either way.
    layoutLoaded = layout.LoadLayout(VexUI::WideFromUtf8(layoutFile));
    WorkerState& s = worker.State();
    s.SetSelectedDeviceType(deviceType);
    s.SetInterfacesPresent(true);
    s.SetKeyboardMatched(true);
    s.SetConnectionMode(connectionMode);
    // Lets ShowWaitDialog hand its handles to the worker.
    page.worker = &s;
    // The lambda holds this, so edit changes reach this Rig's controller.
    page.onMessage = [this](int id, int code) { controller.OnMessage(id, code); };
  }
  ~Rig() { DeviceDatabase::Instance().Close(); }

  // Runs passes until the job queue is empty.
  void RunJobs() {
    // At most 100 passes, so a job that keeps queueing more cannot hang a test; jobs may remain
    // afterwards.
    for (int i = 0; i < 100 && !worker.State().Jobs().empty(); ++i) worker.RunPass();
  }
  int QueuedLightWrites() {
    int n = 0;
    // Each bool adds 0 or 1.
    for (const int job : worker.State().Jobs()) n += job == kJobWriteLight;
    return n;
  }
  LightData Record(int mode, int profile = 1) {
    LightData light;
    // A missing record fails the test with its mode and returns a default LightData.
    EXPECT_TRUE(DeviceDatabase::Instance().GetLight(profile, mode, light)) << "mode " << mode;
    return light;
  }
  // The record for the state's active mode in its current profile.
  LightData Active() { return Record(state.activeMode, state.currentProfile); }
  // The command interface's traffic since the last call: "out 00 88 00 03" with trailing
  // zero bytes dropped.
  std::vector<std::string> TakeTraffic() {
    std::vector<std::string> out;
    std::istringstream in(ReadFileBytes(tmp.Sub("traffic.log")));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
      // Skips every line returned before, kbd or not.
      if (n++ < m_seenLines) continue;
      // Drops the first word; with no space, npos + 1 is 0 and the whole line stays.
      line = line.substr(line.find(' ') + 1);
      if (line.rfind("kbd ", 0) != 0) continue;
      // Trailing " 00" pairs are then cut: "out 00 88 00 03 00 00" becomes "out 00 88 00 03".
      line = line.substr(4);
      while (line.size() > 3 && line.compare(line.size() - 3, 3, " 00") == 0) line.resize(line.size() - 3);
      out.push_back(line);
    }
    // All lines read are counted, so the next call starts after them.
    m_seenLines = n;
    return out;
  }
  // Code 2 is the click message the controller receives.
  void Click(int id) { controller.OnMessage(id, 2); }

  // Declared first, so the folder outlives every member that writes into it.
  TempDir tmp;
  SimulationLog log;
  SimulatedProtocolBench bench;
  FakePage page;
  LayoutHost layoutHost;
  ProductConfig config;
  KeyboardDef layout;
  LightingState state;
  LightWriter writer;
  WorkerHost host;
  CThreadBasic worker;
  LightingController controller;
  bool layoutLoaded = false;

 private:
  // Lines of the traffic log already returned by TakeTraffic.
  int m_seenLines = 0;
};

}  // namespace lighting_test
