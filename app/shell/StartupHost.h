// StartupHost: stands in for the main window while it does not exist yet. Loading the
// product configuration through it selects the keyboard model (opening its database and
// loading its layout); the controls the main window would feed are not there, so those
// calls do nothing.
#pragma once

#include <memory>
#include <string>

#include "app/comm/DatabaseKeySource.h"
#include "app/comm/FilterMonitor.h"
#include "app/comm/PcKeyHandler.h"

#include "app/device/KeyboardDef.h"
#include "app/device/ProductConfig.h"

class StartupHost : public IProductConfigHost, public ILayoutHost {
 public:
  explicit StartupHost(const std::wstring& programFolder);

  // Loads "config.xml", which selects device type 201.
  void LoadProductConfig();

  const ProductConfig& Config() const { return m_config; }

  // The PC side of key assignments: opens the filter through `connector` and applies the
  // active profile's assignments.
  void StartKeyHandling(FilterMonitor::Connector connector);
  // The one way out: every key released, the monitor stopped, the filter's table cleared.
  void Shutdown();
  const KeyboardDef& Layout() const { return m_layout; }

  // IProductConfigHost
  void AddKeyboardToDeviceList(const std::wstring&, int) override {}
  // The HID manager matches interfaces against these entries.
  void AddHidFilter(const HidFilterEntry& entry) override;
  void SetVersionLabel(const std::wstring&) override {}
  void SetNoticeLabel(const std::wstring&) override {}
  void SelectDeviceType(int deviceType) override { m_layout.SelectDeviceType(deviceType); }
  void RegisterDeviceNotifications() override {}

  // ILayoutHost
  void ShowPageTabs(uint8_t) override {}
  void ShowUpgradeButton(bool) override {}
  void SetLightSliderMaxima(int, int) override {}
  void ClearKeyItems(KeyboardView) override {}
  void SetKeyboardPicture(KeyboardView, const LayoutRect&, const std::wstring&, int, int) override {}
  void AddKeyItem(KeyboardView, const KeyItem&) override {}

 private:
  std::wstring m_programFolder;
  ProductConfig m_config;
  KeyboardDef m_layout;
  std::unique_ptr<DatabaseKeySource> m_keySource;
  std::unique_ptr<FilterMonitor> m_monitor;
  std::unique_ptr<PcKeyHandler> m_keys;
};
