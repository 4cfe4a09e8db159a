// Start-up of the real program: from exec until its single-instance socket accepts, and a
// second start's whole round trip (exec, raise request, exit).
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Temporary XDG folders, removed at the end.
struct Sandbox {
  std::string root;
  Sandbox() {
    char tmpl[] = "/tmp/keymora-bench-XXXXXX";
    root = mkdtemp(tmpl);
    for (const char* d : {"/run", "/data", "/config"}) fs::create_directories(root + d);
    // The runtime folder is limited to its owner (0700), as the XDG base directory rules require
    // of XDG_RUNTIME_DIR.
    fs::permissions(root + "/run", fs::perms::owner_all);
    // These variables are set in this process, so every program started through Spawn inherits
    // them via environ.
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("LANG", "en_US.UTF-8", 1);
  }
  ~Sandbox() { fs::remove_all(root); }
  std::string Socket() const { return root + "/run/Keymora.sock"; }
};

pid_t Spawn() {
  const std::string program = std::string(KEYMORA_PROGRAM_DIR) + "/keymora";
  // The program gets no arguments beyond its own path.
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // The child starts with no blocked signals, so a mask inherited from this process cannot hold
  // back the SIGTERM that Stop sends.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  // Stays -1 if posix_spawn does not set it.
  pid_t pid = -1;
  posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  return pid;
}

bool CanConnect(const std::string& path) {
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most sizeof sun_path - 1 bytes, so the zeroed last byte keeps the path terminated.
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(s);
  return ok;
}

void WaitConnectable(const std::string& path) {
  // Polls every 100 µs and gives up after 5 seconds without reporting it, so a start that never
  // accepts counts as about 5 s.
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!CanConnect(path) && Clock::now() < end) usleep(100);
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  // Reaping the child means the next iteration's start never overlaps it.
  waitpid(pid, nullptr, 0);
}

void BM_StartUntilSocketAccepts(benchmark::State& state) {
  Sandbox box;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const pid_t pid = Spawn();
    WaitConnectable(box.Socket());
    // Only the span from spawn to the first accepted connection is timed; stopping the program is
    // outside it.
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    Stop(pid);
    // The connection probe left a pending request; the next start binds afresh anyway.
  }
}
BENCHMARK(BM_StartUntilSocketAccepts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SecondStartRoundTrip(benchmark::State& state) {
  Sandbox box;
  // The first instance keeps the socket for the whole run, so every timed start is a second one.
  const pid_t first = Spawn();
  WaitConnectable(box.Socket());
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const pid_t second = Spawn();
    // The timed span ends when the second start exits, so its whole life is measured.
    waitpid(second, nullptr, 0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  Stop(first);
}
BENCHMARK(BM_SecondStartRoundTrip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
