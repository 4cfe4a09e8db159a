// keymora-inputd: the root daemon that owns the virtual HID device and the key filter.
//   keymora-inputd [--socket PATH] [--devices FILE] [--uhid PATH] [--uinput PATH]
//                  [--input-dir DIR]
// Provides: options, signals, readiness for systemd. Does not provide: daemonizing or
// privilege dropping (systemd's unit confines it).
// It logs to stderr (the journal under systemd), tells systemd when it is ready, re-reads
// the keyboard list on SIGHUP and ends cleanly on SIGTERM and SIGINT.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/Daemon.h"
#include "driver/inputd/FilterSocketListener.h"
#include "driver/inputd/KeyboardList.h"
#include "driver/inputd/linux/EvdevNodes.h"
#include "driver/inputd/linux/LoginSessions.h"

namespace {

struct Options {
  std::string socket = FilterSocket::kSocketPath;
  std::string devices = "/etc/keymora/inputd-devices";
  std::string uhid = "/dev/uhid";
  std::string uinput = "/dev/uinput";
  std::string inputDir = "/dev/input";
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* target = arg == "--socket"      ? &o.socket
                          : arg == "--devices"   ? &o.devices
                          : arg == "--uhid"      ? &o.uhid
                          : arg == "--uinput"    ? &o.uinput
                          : arg == "--input-dir" ? &o.inputDir
                                                 : nullptr;
    if (!target || i + 1 >= argc) return false;
    *target = argv[++i];
  }
  return true;
}

Inputd::KeyboardIds ReadKeyboards(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "keymora-inputd: no keyboard list at %s; no keyboard is filtered\n", path.c_str());
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<int> bad;
  Inputd::KeyboardIds ids = Inputd::ParseKeyboardList(text.str(), &bad);
  for (int line : bad) std::fprintf(stderr, "keymora-inputd: %s:%d is no vvvv:pppp pair\n", path.c_str(), line);
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: keymora-inputd [--socket PATH] [--devices FILE] [--uhid PATH] [--uinput PATH] "
                 "[--input-dir DIR]\n");
    return 2;
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  // A client that goes away mid-reply must not end the daemon.
  signal(SIGPIPE, SIG_IGN);

  const int uhid = open(options.uhid.c_str(), O_RDWR | O_CLOEXEC);
  if (uhid < 0) {
    std::fprintf(stderr, "keymora-inputd: cannot open %s: %s\n", options.uhid.c_str(), std::strerror(errno));
    return 1;
  }
  const int listenFd = Inputd::ListenOnFilterSocket(options.socket);
  if (listenFd < 0) {
    std::fprintf(stderr, "keymora-inputd: cannot listen on %s: %s\n", options.socket.c_str(), std::strerror(errno));
    close(uhid);
    return 1;
  }
  Inputd::EvdevNodes nodes(options.inputDir, options.uinput);
  Inputd::LoginSessions sessions;
  Inputd::Daemon daemon(listenFd, uhid, nodes, sessions);
  if (!daemon.Start()) {
    std::fprintf(stderr, "keymora-inputd: cannot create the virtual device\n");
    return 1;
  }
  daemon.SetKeyboards(ReadKeyboards(options.devices));
  daemon.Watch(signalFd, [&] {
    signalfd_siginfo info;
    while (read(signalFd, &info, sizeof info) == sizeof info) {
      if (info.ssi_signo == SIGHUP) daemon.SetKeyboards(ReadKeyboards(options.devices));
      else daemon.Stop();
    }
  });
  std::fprintf(stderr, "keymora-inputd: ready\n");
  sd_notify(0, "READY=1");
  const bool stopped = daemon.Run();
  sd_notify(0, "STOPPING=1");
  unlink(options.socket.c_str());
  return stopped ? 0 : 1;
}
