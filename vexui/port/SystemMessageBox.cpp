// The system message box through the sdl plugin, or standard error without a display.
#include "vexui/port/SystemMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "vexui/port/SdlPluginLoader.h"
#include "vexui/port/StringConv.h"

namespace VexUI {
namespace {
std::mutex g_lock;
std::function<void(const std::wstring&, const std::wstring&)> g_recorder;  // guarded by g_lock
}  // namespace

void SetSystemMessageBoxRecorder(std::function<void(const std::wstring&, const std::wstring&)> recorder) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_recorder = std::move(recorder);
}

void ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text) {
  {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_recorder) {
      g_recorder(caption, text);
      return;
    }
  }
  const std::string c = Utf8FromWide(caption), t = Utf8FromWide(text);
  const char* display = std::getenv("DISPLAY");
  if (display && *display && Port::ShowSdlMessageBox(c.c_str(), t.c_str()))
    return;
  std::fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}

}  // namespace VexUI
