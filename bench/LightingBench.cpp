// The lighting page's costs on the real disk (the build folder): a parameter handler (read
// the active record, write it, queue the light write), and the key-colour write of job 8
// against the simulated keyboard, once with pauses that return at once (its CPU time) and
// once with the system's pauses (its wall time against the 8 ms the protocol waits).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/comm/HidManager.h"
#include "app/comm/KeyboardProtocol.h"
#include "app/comm/WorkerState.h"
#include "app/comm/sim/SimulatedKeyboard.h"
#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"
#include "app/lighting/ILightingPage.h"
#include "app/lighting/LightWriter.h"
#include "app/lighting/LightingController.h"
#include "app/lighting/LightingState.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "app/platform/Sleeper.h"
#include "app/platform/SystemSleeper.h"
#include "vexui/port/StringConv.h"

namespace {

class NoPause : public Sleeper {
 public:
  void SleepMs(int) override {}
};

// A page that keeps only what the handlers read back.
class BenchPage : public ILightingPage {
 public:
  void Show(int) override {}
  void Hide(int) override {}
  void Enable(int) override {}
  void Check(int id, CheckState s) override { m_checked[id] = s == CheckState::Checked; }
  bool IsChecked(int id) override { return m_checked[id]; }
  void SetColour(int, uint32_t) override {}
  uint32_t Colour(int) override { return 0; }
  void SetText(int, const std::wstring&) override {}
  std::wstring Text(int) override { return L"0"; }
  void SetPosition(int id, int position) override { m_positions[id] = position; }
  int Position(int id) override { return m_positions[id]; }
  void ClearItems(int) override {}
  void AddItem(int, const std::wstring&, int) override {}
  void SelectItemByData(int, int) override {}
  int SelectedItemData(int) override { return 0; }
  void SetViewMode(int) override {}
  void SetPerKeyEditing(PerKeyEditing) override {}
  void SetLightModeColor(Multicolour, uint32_t) override {}
  void SetLightSpeed(int) override {}
  void SetCustomColor(uint32_t) override {}
  void SetKeyColor(int, uint32_t) override {}
  std::vector<LiveKeyColor> KeyItems() override { return {}; }
  std::wstring DialogText(int) override { return L""; }
  void ShowWaitDialog() override {}

 private:
  std::map<int, bool> m_checked;
  std::map<int, int> m_positions;
};

class NoLayoutHost : public ILayoutHost {
 public:
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView) override {}
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView, const KeyItem&) override {}
};

// A data folder of its own in the build folder, a family A keyboard of the ka1 layout and
// its simulated twin.
class Bench {
 public:
  explicit Bench(Sleeper& sleeper)
      : keyboard(SimulatedKeyboard::Create(kDeviceType, {{0, 0xC0DE, 0x0A01, L"Keymora KA1"}})),
        hid(keyboard, sleeper),
        protocol(hid),
        layout(layoutHost, config, L"") {
    std::string pattern = std::string(KEYMORA_PROGRAM_DIR) + "/lighting-bench-XXXXXX";
    if (mkdtemp(pattern.data())) m_path = pattern;
    setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    CreateFolderWithParents(DataFolder() + L"db");
    hid.AddFilter({0xC0DE, 0x0A01, L"", kDeviceType, 0, L""});
    hid.OpenAll();
    hid.SetCurrentDeviceType(kDeviceType);
    worker.SetSelectedDeviceType(kDeviceType);
    m_ok = !m_path.empty() && DeviceDatabase::Instance().OpenForDevice(DataFolder(), L"Bench") &&
           layout.LoadLayout(VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data/layouts/ka1_ansi.xml"));
  }
  ~Bench() {
    DeviceDatabase::Instance().Close();
    std::error_code error;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
  }
  bool Ok() const { return m_ok; }

  static constexpr int kDeviceType = 101;
  std::shared_ptr<SimulatedKeyboard> keyboard;
  HidManager hid;
  KeyboardProtocol protocol;
  NoLayoutHost layoutHost;
  ProductConfig config;
  KeyboardDef layout;
  WorkerState worker;
  LightingState state;
  BenchPage page;

 private:
  std::string m_path;
  bool m_ok = false;
};

void ParameterHandlerOnDisk(benchmark::State& state) {
  NoPause sleeper;
  Bench bench(sleeper);
  if (!bench.Ok()) {
    state.SkipWithError("cannot set up");
    return;
  }
  LightingController controller(bench.page, bench.layout, bench.worker, bench.protocol, bench.state);
  controller.LoadModes();
  controller.SelectMode(3);
  int position = 0;
  for (auto _ : state) {
    bench.page.SetPosition(75, position++ % 5);
    controller.OnMessage(75, 2);
    bench.worker.PopJob();  // the worker took it, so the next step queues again
  }
}
BENCHMARK(ParameterHandlerOnDisk)->Unit(benchmark::kMicrosecond);

// Every key of the layout stored with a colour.
void StoreKeyColours(Bench& bench) {
  std::vector<KeyLightData> rows;
  for (const auto& [code, position] : bench.layout.KeyPositions())
    rows.push_back({0, 1, 128, code, 0x010203 * (position % 80)});
  DeviceDatabase::Instance().ReplaceKeyLights(128, rows);
}

void KeyColourWrite(benchmark::State& state, Sleeper& sleeper) {
  Bench bench(sleeper);
  if (!bench.Ok()) {
    state.SkipWithError("cannot set up");
    return;
  }
  StoreKeyColours(bench);
  LightWriter writer(bench.protocol, bench.layout, bench.state);
  const WorkerDevice device{Bench::kDeviceType, 0};
  for (auto _ : state) writer.WriteKeyColours(device);
  if (bench.keyboard->State().keyColors[3] != 0xFF) state.SkipWithError("the table did not arrive");
}

void KeyColourWriteCpu(benchmark::State& state) {
  NoPause sleeper;
  KeyColourWrite(state, sleeper);
}
BENCHMARK(KeyColourWriteCpu)->Unit(benchmark::kMicrosecond);

void KeyColourWriteWall(benchmark::State& state) { KeyColourWrite(state, SystemSleeper::Instance()); }
BENCHMARK(KeyColourWriteWall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
