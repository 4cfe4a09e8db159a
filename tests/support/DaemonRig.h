// keymora-inputd's whole loop for tests and benchmarks: the real Daemon with a fake keyboard
// and fake sessions, a socket pair standing for /dev/uhid (Kernel() is the kernel's end) and
// the filter's real listening socket in a folder of its own. Header-only, so benchmarks use
// it without the test support library.
#pragma once

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <linux/uhid.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "driver/inputd/Daemon.h"
#include "driver/inputd/FilterSocketListener.h"
#include "tests/support/InputdFakes.h"

namespace InputdFakes {

class DaemonRig {
 public:
  static constexpr const char* kKeyboardPath = "/dev/input/event3";
  static constexpr Inputd::InputId kKeyboard{BUS_USB, 0xC0DE, 0x0B01};

  // Plugs the configured keyboard "Keymora KB1" and starts the daemon with it listed. The
  // virtual device's CREATE2 waits on the kernel's end.
  DaemonRig() {
    char folder[] = "/tmp/keymora-inputd-XXXXXX";
    if (!mkdtemp(folder)) return;
    m_folder = folder;
    // As the daemon's: anyone may connect, the daemon decides who stays.
    chmod(folder, 0755);
    m_socketPath = m_folder + "/vhidflt";
    int uhid[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, uhid) != 0) return;
    m_kernel = uhid[1];
    const int listenFd = Inputd::ListenOnFilterSocket(m_socketPath);
    if (listenFd < 0) {
      close(uhid[0]);
      return;
    }
    keyboard = nodes.Plug(kKeyboardPath, kKeyboard, "Keymora KB1");
    m_daemon = std::make_unique<Inputd::Daemon>(listenFd, uhid[0], nodes, sessions);
    if (!m_daemon->Start()) return;
    m_daemon->SetKeyboards({{kKeyboard.vendor, kKeyboard.product}});
    m_ready = m_daemon->GrabbedKeyboards().size() == 1;
  }
  ~DaemonRig() {
    // What the daemon writes while it stops must find room on the kernel's end.
    DrainKernel();
    if (m_loop.joinable()) {
      m_daemon->Stop();
      m_loop.join();
    }
    DrainKernel();
    m_daemon.reset();
    if (m_kernel >= 0) close(m_kernel);
    if (!m_socketPath.empty()) unlink(m_socketPath.c_str());
    if (!m_folder.empty()) rmdir(m_folder.c_str());
  }
  DaemonRig(const DaemonRig&) = delete;
  DaemonRig& operator=(const DaemonRig&) = delete;

  // The daemon runs and has grabbed the keyboard.
  bool Ready() const { return m_ready; }
  Inputd::Daemon& Daemon() { return *m_daemon; }
  void RunOnThread() {
    m_loop = std::thread([this] { m_daemon->Run(); });
  }
  bool OnThread() const { return m_loop.joinable(); }

  int Kernel() const { return m_kernel; }
  // Reads whatever the device wrote and nobody waits for.
  void DrainKernel() {
    uhid_event ev;
    while (m_kernel >= 0 && recv(m_kernel, &ev, sizeof ev, MSG_DONTWAIT) > 0) {
    }
  }

  const std::string& SocketPath() const { return m_socketPath; }
  // A plain client of the filter's socket; -1 when it cannot connect.
  int Connect() const {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, m_socketPath.c_str(), sizeof addr.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }

  FakeNodes nodes;
  FakeSessions sessions;
  std::shared_ptr<KeyboardState> keyboard;

 private:
  std::string m_folder;
  std::string m_socketPath;
  int m_kernel = -1;
  std::unique_ptr<Inputd::Daemon> m_daemon;
  std::thread m_loop;
  bool m_ready = false;
};

}  // namespace InputdFakes
