// ctest-label: shell
// The window id that file dialogs of other programs are parented to: the sdl backend gives
// the X11 window of a top-level window, as the window system knows it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/platform/FileDialogs.h"
#include "tests/support/XvfbServer.h"
#include "vexui/port/Backend.h"
#include "vexui/port/Window.h"

namespace {

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

TEST(FileDialogParent, SdlWindowIdIsTheMappedX11Window) {
  XvfbServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start: run scripts/setup";
  setenv("DISPLAY", server.Display().c_str(), 1);
  namespace Port = VexUI::Port;
  Port::Backend::Select("sdl");
  ASSERT_STREQ(Port::Backend::Get().GetName(), "sdl");
  VexUI::WNDCLASS cls;
  cls.lpfnWndProc = Port::DefWindowProc;
  cls.lpszClassName = L"DialogParentProbe";
  Port::RegisterClass(cls);
  VexUI::HWND top = Port::CreateWindowEx(0, L"DialogParentProbe", L"dialog parent probe",
                                         VexUI::WS_POPUP | VexUI::WS_VISIBLE, 40, 40, 120, 80, nullptr, nullptr,
                                         nullptr, nullptr);
  ASSERT_TRUE(top);
  Port::PumpPending();
  const std::string found = Output("timeout 5 xdotool search --sync --name 'dialog parent probe'");
  ASSERT_FALSE(found.empty());
  const uint64_t id = Port::Backend::Get().GetNativeWindowId(top);
  EXPECT_EQ(id, std::stoull(found));
  char expected[32];
  std::snprintf(expected, sizeof expected, "x11:%llx", static_cast<unsigned long long>(id));
  EXPECT_EQ(FileDialogs::PortalParent(id), expected);
  Port::DestroyWindow(top);
  // The sdl backend closes its display before the server goes.
  Port::Backend::Select("headless");
}

}  // namespace
