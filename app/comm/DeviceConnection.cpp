// The connect algorithm and hot-plug matching.
#include "app/comm/DeviceConnection.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "app/comm/HidManager.h"
#include "app/comm/IWorkerUi.h"
#include "app/comm/WorkerState.h"

namespace {

// Wireless device types at or above this bound keep the current page instead of selecting the
// keyboard page.
constexpr int kWirelessPageLimit = 300;

}  // namespace

DeviceConnection::DeviceConnection(WorkerState& state, HidManager& hid, IWorkerUi& ui)
    : m_state(state), m_hid(hid), m_ui(ui) {}

int DeviceConnection::ServedDeviceType(const std::vector<int>& foundTypes) {
  const int selected = m_state.SelectedDeviceType();
  // When nothing matched (foundTypes empty), the selected type is still served, unchanged.
  if (foundTypes.empty() || std::find(foundTypes.begin(), foundTypes.end(), selected) != foundTypes.end())
    return selected;
  // Serving the selected model here would leave a keyboard of another configured model
  // unusable for good; the window selects that model before it arranges the pages (its
  // calls are posted in order).
  const int other = foundTypes.front();
  // The state is updated before the window is told, so anything that reads the selected type
  // afterwards sees the new model.
  m_state.SetSelectedDeviceType(other);
  m_ui.SelectDeviceType(other);
  return other;
}

void DeviceConnection::Connect() {
  // The matched flag is cleared before the rescan; it stays false unless some record is found
  // again.
  m_state.SetKeyboardMatched(false);
  m_hid.CloseAll();
  m_hid.OpenAll();
  // Type 0 applies during the scan; the served type is set only once it is known.
  m_hid.SetCurrentDeviceType(0);
  // Present means any interface at all, even one that matches no configured record.
  const bool present = !m_hid.ListInterfaces().empty();

  m_ui.ResetDeviceList();
  const std::vector<ConnectionRecord> records = m_state.Connections();
  std::vector<int> foundTypes;
  for (size_t i = 0; i < records.size(); ++i) {
    const ConnectionRecord& r = records[i];
    if (m_hid.FindInterface(r.vid, r.pid, r.productName, r.mode) < 0) continue;
    m_state.SetKeyboardMatched(true);
    // The record index i is passed on. Every matching record is marked, and foundTypes keeps
    // record order, so the first match is the fallback model.
    m_state.SetConnected(i, true);
    m_ui.MarkDeviceConnected(r.deviceType);
    foundTypes.push_back(r.deviceType);
  }
  m_state.SetInterfacesPresent(present);
  m_ui.ClosePopups();

  if (!present) {
    // Mode -1 stands for nothing present.
    m_state.SetConnectionMode(-1);
    m_ui.SetStatusText(kTextNotConnected);
    m_ui.ShowFirstPageOnly();
    return;
  }
  const int deviceType = ServedDeviceType(foundTypes);
  m_hid.SetCurrentDeviceType(deviceType);
  // The mode is read only after the current device type is set, so it refers to the served model.
  const int mode = m_hid.ConnectionMode();
  m_state.SetConnectionMode(mode);
  m_ui.SetStatusText(kTextConnected);
  m_ui.ArrangePages(deviceType);

  // Modes 1 and 2 count as wireless links; every other mode is treated as wired.
  const bool wireless = mode == 1 || mode == 2;
  if (wireless && foundTypes.empty()) {
    // Present over a wireless link, but not a keyboard the program knows.
    m_ui.SetStatusText(kTextNotConnected);
    m_ui.ShowFirstPageOnly();
    return;
  }
  const bool selectPage = !wireless || deviceType < kWirelessPageLimit;
  m_ui.ShowKeyboardPages(kKeyboardPicture, kTextTabKeys, selectPage ? KeyboardPage::Select : KeyboardPage::Keep);
  // The firmware check is queued ahead of the page load, and the worker runs them in that order.
  m_state.QueueJob(kJobFirmwareCheck);
  m_state.QueueJob(kJobLoadPages);
}

bool DeviceConnection::OnDeviceChange(const DeviceChangeNotice& notice) {
  const bool arrival = notice.event == kDeviceArrival;
  // Any event other than arrival or removal-complete, and any broadcast that is not a device
  // interface, returns false.
  if ((!arrival && notice.event != kDeviceRemoveComplete) || notice.broadcastType != kBroadcastDeviceInterface)
    return false;
  std::wstring name = notice.interfaceName;
  // Uppercasing makes the search case-insensitive against the uppercase GATT fragment.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towupper(c)); });
  // A GATT interface is reported as handled but queues nothing.
  if (name.find(kGattHidService) != std::wstring::npos) return true;
  // An arrival may match any configured record; a removal matches only connected ones, so
  // unplugging an unconnected configured device queues nothing.
  if (m_state.MatchNotice(name, arrival ? NoticeScope::AnyRecord : NoticeScope::ConnectedRecords))
    m_state.QueueJob(arrival ? kJobReconnectAfterPlug : kJobReconnectAfterUnplug);
  return true;
}
