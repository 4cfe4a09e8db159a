// StartupHost: stands in for the main window while it does not exist yet. Loading the
// product configuration through it selects the keyboard model (opening its database and
// loading its layout). Under simulation it also owns the device side the main window will
// own: the device worker, the key filter's monitor and the key handler. The controls the
// main window would feed are not there, so those calls do nothing.
//
// Threads: built and driven on the UI thread. The worker calls IWorkerUi and IWorkerJobs
// on its own thread; what must happen on the UI thread is posted to `uiTasks`.
// m_layoutLock guards the layout while the worker reads key positions.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/comm/DatabaseKeySource.h"
#include "app/comm/FilterMonitor.h"
#include "app/comm/IWorkerJobs.h"
#include "app/comm/IWorkerUi.h"
#include "app/comm/PcKeyHandler.h"
#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"

class CThreadBasic;
class KeyboardProtocol;
class SimulationHarness;
class UdevMonitor;
class UiTaskQueue;

class StartupHost : public IProductConfigHost, public ILayoutHost, public IWorkerUi, public IWorkerJobs {
 public:
  StartupHost(const std::wstring& programFolder, UiTaskQueue& uiTasks);
  ~StartupHost() override;

  // Loads "config.xml", which selects device type 201.
  void LoadProductConfig();

  const ProductConfig& Config() const { return m_config; }
  const KeyboardDef& Layout() const { return m_layout; }

  // The device side: the key handler on the filter that `connector` reaches, and the
  // worker, which checks for updates and then connects. Plug and unplug notices come from
  // the simulated keyboard when there is one, else from udev.
  void StartDeviceSide(FilterMonitor::Connector connector, SimulationHarness* simulation);
  // The one way out: the worker stopped, every key released, the monitor stopped, the
  // filter's table cleared.
  void Shutdown();

  // IProductConfigHost
  void AddKeyboardToDeviceList(const std::wstring&, int) override {}
  // The HID manager matches interfaces against these entries.
  void AddHidFilter(const HidFilterEntry& entry) override;
  void SetVersionLabel(const std::wstring&) override {}
  void SetNoticeLabel(const std::wstring&) override {}
  // Also IWorkerUi's: from the worker it is posted to the UI thread.
  void SelectDeviceType(int deviceType) override;
  void RegisterDeviceNotifications() override {}

  // ILayoutHost
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView) override {}
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView, const KeyItem&) override {}

  // IWorkerUi: no windows yet.
  void ResetDeviceList() override {}
  void MarkDeviceConnected(int) override {}
  void ClosePopups() override {}
  void SetStatusText(TextId) override {}
  void ArrangePages(int) override {}
  void ShowFirstPageOnly() override {}
  void ShowKeyboardPages(const std::wstring&, TextId, KeyboardPage) override {}
  void EnableMainWindow(MainWindowInput) override {}
  void CloseWaitDialog(WaitDialogHandle) override {}

  // IWorkerJobs: what exists so far.
  void CheckSoftwareUpdate() override {}
  void PrepareVisualizer() override {}
  void LoadPages(uint8_t pageFlags) override;
  bool ReadKeyUpload(KeyUploadData& data, KeyPositionMap& positions) override;
  void WriteLight(const WorkerDevice&) override {}
  void WriteKeyColours(const WorkerDevice&) override {}
  void CompareFirmwareVersion(std::optional<uint16_t>) override {}
  void DownloadSoftware() override {}
  void DownloadFirmwareTool() override {}
  void RunLiveLightingFrame(const WorkerDevice&) override {}
  void PlayMacro(int macroId) override;

 private:
  void SelectDeviceTypeOnUiThread(int deviceType);

  std::wstring m_programFolder;
  UiTaskQueue& m_uiTasks;
  std::thread::id m_uiThread;
  ProductConfig m_config;
  std::mutex m_layoutLock;
  KeyboardDef m_layout;  // guarded by m_layoutLock while the worker runs
  std::unique_ptr<DatabaseKeySource> m_keySource;
  std::unique_ptr<FilterMonitor> m_monitor;
  std::unique_ptr<PcKeyHandler> m_keys;
  std::unique_ptr<KeyboardProtocol> m_protocol;
  std::unique_ptr<CThreadBasic> m_worker;
  std::unique_ptr<UdevMonitor> m_udev;
};
