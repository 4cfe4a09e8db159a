// DeviceConnection: decides when the keyboard counts as connected. Connect (jobs 1, 2 and 3)
// reopens the HID manager, matches what it found against the configured connections and
// tells the main window what to show; OnDeviceChange turns plug and unplug notices into
// reconnect jobs.
//
// Threads: Connect runs on the device worker only. OnDeviceChange runs on the UI thread
// (the main window posts the udev monitor's and the simulation's notices there). Both touch
// the shared state only through WorkerState, under its lock.
#pragma once

#include <vector>

#include "app/platform/DeviceChangeNotice.h"

class HidManager;
class IWorkerUi;
class WorkerState;

class DeviceConnection {
 public:
  // The interface name fragment of the Bluetooth HID-over-GATT service: such interfaces
  // come and go with the keyboard's Bluetooth link and never mean a plug or unplug.
  static constexpr const wchar_t* kGattHidService = L"00001812-0000-1000-8000-00805F9B34FB";
  static constexpr const wchar_t* kKeyboardPicture = L"icon\\icon_keyboard.png";

  DeviceConnection(WorkerState& state, HidManager& hid, IWorkerUi& ui);

  // Reopens every interface and refreshes the connection flags, records and window; queues
  // jobs 13 and 5 when a usable keyboard is present.
  void Connect();
  // A device-change notice: queues job 2 for an arrival and job 3 for a removal of a
  // configured connection. False when the notice is not a device interface arrival or
  // removal (the window passes such messages on).
  bool OnDeviceChange(const DeviceChangeNotice& notice);

 private:
  // The device type to serve: the selected one when one of its connections was found,
  // otherwise the model of the first connection found, which then becomes the selected one.
  int ServedDeviceType(const std::vector<int>& foundTypes);

  WorkerState& m_state;
  HidManager& m_hid;
  IWorkerUi& m_ui;
};
