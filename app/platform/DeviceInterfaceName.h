// Device interface names for hot-plug notices, built like the system's own so that the
// "hid_interface" patterns of the product configuration ("VID_C0DE&PID_0B01&MI_02") match.
//
// Linux realization: a hidraw node's devpath names its HID device
// ("/devices/.../1-2:1.3/0003:C0DE:0B01.0004/hidraw/hidraw3"): the bus, vendor and product
// ids come from the HID id segment and the interface number from the USB interface segment
// before it. Removal events carry no attributes, so the devpath is all there is.
#pragma once

#include <string>

// The interface name of a hidraw devpath:
//   USB:           \\?\HID#VID_C0DE&PID_0B01&MI_03#hidraw3#{4d1e55b2-f16f-11cf-88cb-001111000030}
//                  (no "&MI_xx" when no USB interface segment is found)
//   Bluetooth LE:  \\?\HID#{00001812-0000-1000-8000-00805f9b34fb}_Dev_VID&02C0DE_PID&0B01#...
//   Bluetooth:     \\?\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002C0DE_PID&0B01#...
// Empty when the devpath holds no HID id segment.
std::wstring InterfaceNameFromDevpath(const std::string& devpath);
