// Start-up: the sequence from process start until the main window runs, the single-instance
// rule, and the exit code after the main window's loop.
//
// Linux realization of the steps that have no counterpart here: the debug privilege, GDI+,
// COM and OLE need nothing and are skipped. The module instance given to the toolkit is the
// main program's dlopen handle.
#include "app/shell/Startup.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "app/comm/DriverSetup.h"
#include "app/comm/VHidev.h"
#include "app/device/ProductConfig.h"
#include "app/persistence/DeviceDatabase.h"
#include "app/platform/Folders.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/UnixFile.h"
#include "app/shell/Language.h"
#include "app/shell/SimulationHarness.h"
#include "app/shell/StartupHost.h"
#include "app/shell/UiTaskQueue.h"
#include "driver/FilterSocketProtocol.h"
#include "vexui/core/Manager.h"

namespace {

// How long a second start waits for the running instance to raise its window.
constexpr int kRaiseTimeoutMs = 1000;

// Until the main window exists the program waits here: it answers the single-instance
// socket and ends on SIGTERM or SIGINT with the exit code of a closed main window.
int WaitForTermination(SingleInstance& instance, int signalFd, UiTaskQueue& uiTasks) {
  instance.SetRaiseHandler([] {
    std::printf("keymora: a second start asked to raise the main window; there is none yet\n");
    std::fflush(stdout);
    return false;
  });
  for (;;) {
    pollfd fds[3] = {{signalFd, POLLIN, 0}, {uiTasks.Fd(), POLLIN, 0}, {instance.ListenFd(), POLLIN, 0}};
    const int n = poll(fds, instance.ListenFd() >= 0 ? 3 : 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 1;
    if (fds[0].revents & POLLIN) return 1;
    if (fds[1].revents & POLLIN) uiTasks.RunPending();
    if (fds[2].revents & POLLIN) instance.HandleRequests();
  }
}

}  // namespace

int RunKeymora(int, char**) {
  // 1. The device name names everything below, so it is final before anything else.
  if (auto name = ReadSoftwareName(ProgramFolder())) VexUI::Manager::SetDeviceName(*name);

  // Termination requests are read through a signalfd; blocking them before any thread
  // exists keeps every later thread from taking them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  UniqueFd signalFd(signalfd(-1, &signals, SFD_CLOEXEC));

  // 2. One instance per product and user; a second start raises the first and leaves.
  SingleInstance instance(VexUI::Manager::GetDeviceName());
  if (instance.Acquire() == SingleInstance::Role::Second) {
    // A first instance that holds the lock but does not answer (stopped, or busy for good)
    // must not keep this start waiting: it gives up after a second and says why.
    if (instance.RequestRaise(kRaiseTimeoutMs) == SingleInstance::RaiseAnswer::TimedOut)
      std::fprintf(stderr, "keymora: the running instance did not answer within %d ms; exiting\n", kRaiseTimeoutMs);
    return 0;
  }

  // 5. The language: stored, or on a first run the user's UI language, then stored.
  InitLanguageId();

  // 6. The toolkit reads the program's resources through its instance.
  void* self = dlopen(nullptr, RTLD_LAZY);
  VexUI::Manager::SetInstance(self);

  // 7. The database folder, with the data folder on the way; failures show up later.
  CreateFolderWithParents(DataFolder() + L"db");

  // Until the main window exists, its stand-in reads the product configuration, which
  // selects the keyboard model and opens its database.
  UiTaskQueue uiTasks;
  StartupHost host(ProgramFolder(), uiTasks);
  host.LoadProductConfig();

  // KEYMORA_SIMULATE attaches a simulated keyboard, virtual device and key filter. Without
  // it the virtual device of keymora-inputd must be there or be installable, or the program
  // ends after telling the user.
  std::unique_ptr<SimulationHarness> simulation = SimulationHarness::FromEnvironment(host.Config());
  if (simulation) {
    host.StartDeviceSide(simulation->FilterConnector(), simulation.get());
  } else if (PrepareVirtualDevice(VHidev::Instance(), DriverFolder())) {
    host.StartDeviceSide(FilterMonitor::SocketConnector(FilterSocket::kSocketPath), nullptr);
  } else {
    DeviceDatabase::Instance().Close();
    return 1;
  }

  const int code = WaitForTermination(instance, signalFd.Get(), uiTasks);
  host.Shutdown();
  DeviceDatabase::Instance().Close();
  VexUI::Manager::SetInstance(nullptr);
  if (self) dlclose(self);
  return code;
}
