// Checking and installing the virtual HID device at start.
//
// Linux realization: "devcon" in the program's "driver" folder installs or removes
// keymora-inputd (through pkexec when not root); its command lines are the system's own,
// split into arguments by the system's quoting rules.
#pragma once

#include <string>

#include "app/platform/ProcessRunner.h"

class VHidev;

// The driver folder: the program folder's "driver".
std::wstring DriverFolder();

// Finds the virtual device, else removes and reinstalls it with the driver tool and looks
// again. True when the device can be used afterwards.
bool InstallDrivers(VHidev& vhid, const std::wstring& driverFolder, const ProcessRunnerFn& run = RunAndWait);

// The start rule: the virtual device must be there or be installable; when it stays
// missing the user is told ("Install Driver", "InstallDriver Error!") and the result is
// false, upon which the program ends.
bool PrepareVirtualDevice(VHidev& vhid, const std::wstring& driverFolder, const ProcessRunnerFn& run = RunAndWait);
