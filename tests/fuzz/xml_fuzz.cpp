// Feeds raw bytes to XmlDocument through its file path, so that byte-order marks, declared
// encodings and conversions run as they do for real files; then navigates, edits and saves.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/persistence/XmlDocument.h"
#include "vexui/port/StringConv.h"

namespace {

// The input lives in a memory file reached through /proc, so every run reads a real path
// without touching the disk.
int InputFile() {
  static const int fd = memfd_create("xml-fuzz-input", MFD_CLOEXEC);
  return fd;
}

// Saves go to a private folder in shared memory, where the sync of a save costs nothing.
const std::wstring& OutputPath() {
  static const std::wstring path = [] {
    char tmpl[] = "/dev/shm/xml-fuzz-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return VexUI::WideFromUtf8(std::string(dir ? dir : "/tmp") + "/out.xml");
  }();
  return path;
}

// The first few distinct tag names of the text, to navigate with.
std::vector<std::wstring> TagNames(const std::wstring& text) {
  std::vector<std::wstring> names;
  for (size_t pos = text.find(L'<'); pos != std::wstring::npos && names.size() < 4; pos = text.find(L'<', pos + 1)) {
    size_t end = pos + 1;
    while (end < text.size() && end - pos < 32 && (iswalnum(static_cast<wint_t>(text[end])) || text[end] == L'_' || text[end] == L'-' || text[end] >= 0x80)) ++end;
    if (end == pos + 1) continue;
    std::wstring name = text.substr(pos + 1, end - pos - 1);
    bool known = false;
    for (const auto& n : names) known = known || n == name;
    if (!known) names.push_back(name);
  }
  return names;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  XmlDocument doc;
  std::wstring result;
  Check(doc.LoadFromFile(L"/proc/self/fd/" + std::to_wstring(fd), &result));

  const std::vector<std::wstring> names = TagNames(doc.GetText());
  for (const std::wstring& name : names) {
    if (!doc.FindNext(name)) continue;
    Check(doc.GetTagName() == name);
    doc.GetAttribute(L"a");
    doc.GetAttribute(L"encoding");
    Check(doc.SetAttribute(L"k", L"v\"&<'"));
    Check(doc.GetAttribute(L"k") == L"v\"&<'");
    doc.EnterElement();
  }
  Check(doc.AppendElement(L"n", L"d&<>"));
  Check(doc.GetTagName() == L"n");
  Check(doc.EnterElement());
  Check(doc.AppendElement(L"m"));
  Check(doc.SetAttribute(L"x", L"1"));
  Check(doc.GetAttribute(L"x") == L"1");
  while (doc.LeaveElement()) {
    doc.AppendElement(L"t");
  }
  // The edited text must still parse, and its saved form must load again.
  XmlDocument reparsed;
  reparsed.SetText(doc.GetText());
  if (doc.SaveToFile(OutputPath())) {
    XmlDocument reloaded;
    Check(reloaded.LoadFromFile(OutputPath()));
  }
  return 0;
}
