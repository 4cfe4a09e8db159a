// One screen-sync frame at 1920 × 1080 on an Xvfb of the benchmark's own: the primary
// monitor read (shared memory, then plain reads for comparison), shrunk to 18 × 6 and
// stored into a 6 × 21 key grid.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/lighting/LightingState.h"
#include "app/lighting/ScreenLight.h"

extern char** environ;

namespace {

// An Xvfb on a free display number, stopped by its process id.
class BenchXServer {
 public:
  BenchXServer() {
    int number = 120 + static_cast<int>(getpid() % 60);
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0 ||
           access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0)
      ++number;
    m_name = ":" + std::to_string(number);
    // -noreset: the server would otherwise reset when its last client leaves between two
    // benchmarks, refusing connections meanwhile and forgetting the root's colour.
    std::string args[] = {"Xvfb", m_name, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), args[6].data(), args[7].data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Ready once its socket is there.
    for (int i = 0; i < 100 && m_pid > 0; ++i) {
      if (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Its socket may be there before it answers: ready once a picture can be read.
    for (int i = 0; i < 100 && m_pid > 0; ++i) {
      std::vector<uint32_t> picture;
      if (ScreenCapture(m_name, CaptureMethod::Plain).Grab(picture)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::system(("DISPLAY=" + m_name + " xsetroot -solid '#3060c0' 2>/dev/null").c_str());
  }
  ~BenchXServer() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
  pid_t m_pid = -1;
};

BenchXServer& Server() {
  static BenchXServer server;
  return server;
}

void BM_ScreenFrame1920x1080(benchmark::State& state) {
  const auto method = state.range(0) ? CaptureMethod::SharedMemory : CaptureMethod::Plain;
  LightingState lighting;
  ScreenLight light(lighting, [] { return true; }, nullptr, {Server().Name(), method});
  light.SetGrid(6, 21);
  if (!light.CaptureFrame()) {
    state.SkipWithError("no screen read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(light.CaptureFrame());
  state.SetLabel(light.UsesSharedMemory() ? "shared memory" : "plain");
}
BENCHMARK(BM_ScreenFrame1920x1080)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
