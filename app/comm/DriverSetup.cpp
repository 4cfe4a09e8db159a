// Finding and installing the virtual HID device.
#include "app/comm/DriverSetup.h"

#include <sys/stat.h>

#include "app/comm/VHidev.h"
#include "app/platform/Folders.h"
#include "app/platform/WindowsCommandLine.h"
#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/SystemMessageBox.h"

namespace {

// stat follows symbolic links, and only a regular file counts; a missing path or a directory gives
// false.
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::wstring DriverFolder() { return VexUI::FormatPath(L"%sdriver", ProgramFolderSlash()); }

bool InstallDrivers(VHidev& vhid, const std::wstring& driverFolder, const ProcessRunnerFn& run) {
  // When the device already exists, no tool is run.
  if (vhid.EnsureVirtualDevice()) return true;
  const std::string tool = VexUI::Utf8FromWide(VexUI::FormatPath(L"%s\\devcon", driverFolder));
  // The result of the remove is ignored; the install below runs in any case.
  run(tool, SplitWindowsCommandLine(" remove root\\vhidev"));
  std::wstring inf = VexUI::FormatPath(L"%s\\vhidflt.inf", driverFolder);
  // vhidflt.inf is preferred; vhidev.inf is chosen without checking that it exists.
  if (!IsRegularFile(VexUI::Utf8FromWide(inf))) inf = VexUI::FormatPath(L"%s\\vhidev.inf", driverFolder);
  const std::string line = " install \"" + VexUI::Utf8FromWide(inf) + "\" root\\vhidev";
  // A result of 0 or more means the tool ran; success still depends on the device being found
  // afterwards.
  const bool started = run(tool, SplitWindowsCommandLine(line)) >= 0;
  return started && vhid.EnsureVirtualDevice();
}

bool PrepareVirtualDevice(VHidev& vhid, const std::wstring& driverFolder, const ProcessRunnerFn& run) {
  // InstallDrivers looks for the device first and answers whether it can be used at the end.
  if (InstallDrivers(vhid, driverFolder, run)) return true;
  VexUI::ShowSystemMessageBox(L"Install Driver", L"InstallDriver Error!");
  return false;
}
