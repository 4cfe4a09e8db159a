// Test support for the platform layer: a window class whose procedure records every
// message it receives, and a fixture setup that selects the headless backend and the
// manual clock.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "vexui/port/Window.h"

struct RecordedMessage {
  VexUI::HWND hwnd;
  VexUI::UINT message;
  VexUI::WPARAM wParam;
  VexUI::LPARAM lParam;
  std::thread::id thread;
};

class PortRecorder {
 public:
  // Selects the headless backend and the manual clock (idempotent).
  static void UseHeadless();
  // Registers the recording class "PortRecorder" (CS_DBLCLKS) and "PortRecorderNoDbl".
  static void RegisterClasses();

  static std::vector<RecordedMessage> Take();
  static void Clear();
  // Messages of the given ids only, in order.
  static std::vector<RecordedMessage> Filter(std::initializer_list<VexUI::UINT> ids);
  // Called for every message before it is recorded; its result is returned when set.
  static std::function<bool(const RecordedMessage&, VexUI::LRESULT&)> s_handler;

  static VexUI::HWND CreateTop(int x, int y, int w, int h, bool doubleClicks = true);

 private:
  static VexUI::LRESULT Proc(VexUI::HWND, VexUI::UINT, VexUI::WPARAM, VexUI::LPARAM);
  static std::mutex s_mutex;
  static std::vector<RecordedMessage> s_messages;
};
