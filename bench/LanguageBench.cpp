// Text lookup in the language files: one GetText, and a full text refresh of about 250
// lookups as a language switch does.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/platform/Folders.h"
#include "app/shell/Language.h"
#include "app/shell/LanguageText.h"
#include "vexui/port/StringConv.h"

namespace fs = std::filesystem;

namespace {

// A language file of 300 texts beside this program, as the program's own would be.
class LanguageFile {
 public:
  LanguageFile() {
    m_folder = VexUI::Utf8FromWide(ProgramFolder()) + "/language";
    fs::create_directories(m_folder);
    std::ofstream out(m_folder + "/9001.lan", std::ios::binary);
    out << "\xEF\xBB\xBF[KB.DIALOG]\r\n";
    for (int id = 1; id <= 300; ++id) out << id << "=Text number " << id << " of the dialog\r\n";
    SetCurrentLanguageId(9001);
  }
  ~LanguageFile() { fs::remove_all(m_folder); }

 private:
  std::string m_folder;
};

// One file for the whole run: the folder stays (and stays watched) between benchmarks.
LanguageFile& TheFile() {
  static LanguageFile file;
  return file;
}

void BM_GetText(benchmark::State& state) {
  TheFile();
  int id = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetDialogText(id));
    id = id % 300 + 1;
  }
}
BENCHMARK(BM_GetText);

void BM_FullTextRefresh250(benchmark::State& state) {
  TheFile();
  for (auto _ : state)
    for (int id = 1; id <= 250; ++id) benchmark::DoNotOptimize(GetDialogText(id));
}
BENCHMARK(BM_FullTextRefresh250)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
