// ProductConfig: the product configuration "config.xml" of the program folder: which
// product this is (software name, version, addresses, notice line) and which keyboards it
// serves, with the USB identities of each keyboard's connections.
//
// The file is read by forward search among siblings: "device.info" must come before
// "software", and the children of "software" are looked for in the order website, store,
// upgrade, copyright. Integers use the C conversions, so malformed values read as 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

// One "keyboard" element.
struct KeyboardRecord {
  std::wstring name;        // display name; also names the database file
  int deviceType = 0;       // chooses the protocol family and selects the keyboard
  std::wstring layoutName;  // base name of the layout file ("device_info")
};

// One "mode" element, with its keyboard's device type and layout.
struct ConnectionRecord {
  std::wstring productName;  // USB product string an interface must carry; empty matches any
  int deviceType = 0;
  std::wstring layoutName;
  int mode = 0;  // 0 cable, 1 and 2 the wireless links
  int vid = 0;
  int pid = 0;
  std::wstring desc;
  std::wstring interfacePattern;  // upper-case fragment of the interface name
  bool connected = false;
};

// What the HID manager gets for each "mode" element.
struct HidFilterEntry {
  int vid = 0;
  int pid = 0;
  std::wstring productName;
  int deviceType = 0;
  int mode = 0;
  std::wstring interfacePattern;
};

struct ProductStrings {
  std::wstring version;
  std::wstring website;
  std::wstring store;
  std::wstring upgrade;
  std::wstring notice;  // the copyright "info" shown at the foot of the main window
};

// The windows, controls and services that loading the configuration feeds. The main window
// implements it; tests record what reaches it.
class IProductConfigHost {
 public:
  virtual ~IProductConfigHost() = default;
  virtual void AddKeyboardToDeviceList(const std::wstring& name, int deviceType) = 0;
  virtual void AddHidFilter(const HidFilterEntry& entry) = 0;
  virtual void SetVersionLabel(const std::wstring& text) = 0;  // "Ver: %s"
  virtual void SetNoticeLabel(const std::wstring& text) = 0;
  virtual void SelectDeviceType(int deviceType) = 0;
  virtual void RegisterDeviceNotifications() = 0;
};

class ProductConfig {
 public:
  // Fills the lists from "<programFolder>/config.xml" and feeds the host. A missing or
  // ill-formed file leaves the lists empty; device type 201 is selected and notifications
  // are registered in every case.
  void Load(const std::wstring& programFolder, IProductConfigHost& host);

  const std::vector<KeyboardRecord>& Keyboards() const { return m_keyboards; }
  std::vector<ConnectionRecord>& Connections() { return m_connections; }
  const std::vector<ConnectionRecord>& Connections() const { return m_connections; }
  const ProductStrings& Strings() const { return m_strings; }

  // The first keyboard in file order with this device type; null when none.
  const KeyboardRecord* FindKeyboard(int deviceType) const;

 private:
  std::vector<KeyboardRecord> m_keyboards;
  std::vector<ConnectionRecord> m_connections;
  ProductStrings m_strings;
};

// The software name of "<programFolder>/config.xml" (config/software/@name), searched from
// the first child of "config". Nothing when the file, either element or a non-empty name is
// missing: an empty name would leave the settings, lock and data folder nameless.
std::optional<std::wstring> ReadSoftwareName(const std::wstring& programFolder);
