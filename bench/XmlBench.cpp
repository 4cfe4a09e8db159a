// XmlDocument timings: loading a product configuration and a keyboard layout as the program
// does at start, building and saving a 1000-element export file, and the time and peak
// memory of loading a hostile 3 MB file of start tags that are never closed.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/persistence/XmlDocument.h"
#include "vexui/port/StringConv.h"

namespace {

// A folder for the bench's files, removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    const char* base = getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/keymora-bench-XXXXXX";
    if (mkdtemp(tmpl.data())) m_path = tmpl;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  std::wstring Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(m_path + "/" + name, std::ios::binary) << bytes;
    return PathOf(name);
  }
  std::wstring PathOf(const std::string& name) const { return VexUI::WideFromUtf8(m_path + "/" + name); }

 private:
  std::string m_path;
};

const BenchFolder& Folder() {
  static const BenchFolder folder;
  return folder;
}

// A product configuration of the usual size (~3 KB): software information and a few
// keyboard models with their connections.
std::string ConfigText() {
  std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>\r\n"
                     "<software name=\"Keymora\" version=\"1.0.0\" url=\"https://update.example/keymora/version.txt\" "
                     "fwtool=\"https://update.example/keymora/fwtool.zip\" language=\"1033\"/>\r\n<models>\r\n";
  for (int m = 0; m < 6; ++m) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "<model name=\"K%d Pro\" type=\"%d\" layout=\"k%d\" picture=\"kb\\k%d.png\" light=\"1\" macro=\"1\">\r\n", 100 + m,
                  m < 3 ? 100 + m : 201 + m, m, m);
    text += line;
    for (int c = 0; c < 3; ++c) {
      std::snprintf(line, sizeof line,
                    "<conn mode=\"%d\" pattern=\"\\\\?\\HID#VID_DEED&amp;PID_40%02X&amp;MI_%02X#\" usage_page=\"0xFF0%d\" usage=\"%d\"/>\r\n",
                    c, m * 3 + c, c + 1, c, c + 1);
      text += line;
    }
    text += "</model>\r\n";
  }
  text += "</models>\r\n</config>\r\n";
  return text;
}

// A keyboard layout of the usual size (~50 KB): 110 keys, each with its picture rectangle,
// codes, names and two light positions.
std::string LayoutText() {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<layout name=\"k0\" width=\"1180\" height=\"420\">\r\n";
  for (int k = 0; k < 110; ++k) {
    char line[1024];
    const int left = 20 + (k % 22) * 52;
    const int top = 30 + (k / 22) * 70;
    std::snprintf(line, sizeof line,
                  "<key index=\"%d\" code=\"%d\" vk=\"0x%02X\" name=\"Key %d\" name_cn=\"\xE9\x94\xAE %d\" left=\"%d\" top=\"%d\" "
                  "right=\"%d\" bottom=\"%d\" image=\"key\\key_%d.png\" fn=\"0\" remap=\"1\" light=\"1\">\r\n"
                  "<led row=\"%d\" col=\"%d\" r=\"255\" g=\"128\" b=\"0\"/>\r\n"
                  "<led row=\"%d\" col=\"%d\" r=\"0\" g=\"128\" b=\"255\"/>\r\n</key>\r\n",
                  k, 4 + k, 0x30 + k, k, k, left, top, left + 48, top + 64, k % 4, k / 22, k % 22, k / 22 + 6, k % 22);
    text += line;
  }
  text += "</layout>\r\n";
  // Pad with a comment to the size of the shipped layouts.
  if (text.size() < 50 * 1024) text += "<!--" + std::string(50 * 1024 - text.size(), ' ') + "-->\r\n";
  return text;
}

void BM_LoadConfig(benchmark::State& state) {
  const std::string bytes = ConfigText();
  const std::wstring path = Folder().Write("config.xml", bytes);
  for (auto _ : state) {
    XmlDocument doc;
    if (!doc.LoadFromFile(path) || !doc.IsValid()) state.SkipWithError("config did not load");
    benchmark::DoNotOptimize(doc.GetText().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadConfig)->Unit(benchmark::kMicrosecond);

void BM_LoadLayout(benchmark::State& state) {
  const std::string bytes = LayoutText();
  const std::wstring path = Folder().Write("layout.xml", bytes);
  for (auto _ : state) {
    XmlDocument doc;
    if (!doc.LoadFromFile(path) || !doc.IsValid()) state.SkipWithError("layout did not load");
    benchmark::DoNotOptimize(doc.GetText().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadLayout)->Unit(benchmark::kMicrosecond);

// What start-up and the model selection read: the shipped configuration and the largest
// shipped layout, from the source tree.
void BM_LoadShippedConfigAndLayout(benchmark::State& state) {
  const std::wstring config = VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data/config.xml");
  const std::wstring layout = VexUI::WideFromUtf8(KEYMORA_SOURCE_DIR "/data/layouts/kb2_iso.xml");
  for (auto _ : state) {
    XmlDocument a, b;
    if (!a.LoadFromFile(config) || !a.IsValid() || !b.LoadFromFile(layout) || !b.IsValid())
      state.SkipWithError("shipped files did not load");
  }
}
BENCHMARK(BM_LoadShippedConfigAndLayout)->Unit(benchmark::kMicrosecond);

// An exported macro file of 1000 events: one element per event, three attributes each,
// appended one after another, then saved (temporary file, sync, rename).
void BM_BuildAndSave1000(benchmark::State& state) {
  const std::wstring path = Folder().PathOf("macros.xml");
  for (auto _ : state) {
    XmlDocument doc;
    doc.SetText(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    doc.AppendElement(L"macro");
    doc.SetAttribute(L"name", L"bench");
    doc.EnterElement();
    for (int i = 0; i < 1000; ++i) {
      doc.AppendElement(L"event");
      doc.SetAttribute(L"type", i % 2 ? L"3" : L"2");
      doc.SetAttribute(L"vk", std::to_wstring(0x41 + i % 26));
      doc.SetAttribute(L"delay", std::to_wstring(i * 7 % 200));
    }
    if (!doc.SaveToFile(path)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_BuildAndSave1000)->Unit(benchmark::kMillisecond);

// Peak resident size in MB of a child process that runs `work` and exits; -1 on failure.
// The child starts with this process's resident pages, so its peak includes them; freed
// heap is handed back first, so that the work cannot hide in pages an earlier load left.
template <class F>
double ChildPeakMb(F work) {
  malloc_trim(0);
  const pid_t pid = fork();
  if (pid == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A million start tags "<a>", none of them ever closed: every one would be nested in the
// one before it and reported unended.
void BM_LoadUnclosedTags3MB(benchmark::State& state) {
  std::string bytes;
  bytes.reserve(3000000);
  for (int i = 0; i < 1000000; ++i) bytes += "<a>";
  const std::wstring path = Folder().Write("unclosed.xml", bytes);
  bytes.clear();
  bytes.shrink_to_fit();
  for (auto _ : state) {
    XmlDocument doc;
    doc.LoadFromFile(path);
    if (doc.IsValid()) state.SkipWithError("an ill-formed file parsed as valid");
    benchmark::DoNotOptimize(doc.GetResult().data());
  }
  // Measured in a child each, once without the load for what the process holds anyway.
  const double base = ChildPeakMb([] {});
  const double peak = ChildPeakMb([&] {
    XmlDocument doc;
    doc.LoadFromFile(path);
    benchmark::DoNotOptimize(doc.GetResult().data());
  });
  if (base < 0 || peak < 0) state.SkipWithError("the measuring child failed");
  state.counters["peak_MB"] = peak;
  state.counters["load_MB"] = peak - base;
}
BENCHMARK(BM_LoadUnclosedTags3MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
