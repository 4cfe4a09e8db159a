// The recording window class used by the platform-layer tests.
#include "tests/support/PortRecorder.h"

#include <algorithm>

#include "vexui/port/Backend.h"
#include "vexui/port/Clock.h"

using namespace VexUI;

std::mutex PortRecorder::s_mutex;
std::vector<RecordedMessage> PortRecorder::s_messages;
std::function<bool(const RecordedMessage&, LRESULT&)> PortRecorder::s_handler;

void PortRecorder::UseHeadless() {
  // A function-local static is set up only once, even across threads, so the backend and clock are
  // selected a single time.
  static const bool done = [] {
    Port::Backend::Select("headless");
    Port::Clock::SetManual(true);
    return true;
  }();
  (void)done;
}

// The message is recorded before the handler runs. The lock is released first, so a handler may
// call Take or Filter. If no handler is set, or it returns false, the message goes to
// DefWindowProc.
LRESULT PortRecorder::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  RecordedMessage r{hwnd, msg, wParam, lParam, std::this_thread::get_id()};
  {
    std::lock_guard lock(s_mutex);
    s_messages.push_back(r);
  }
  LRESULT result = 0;
  if (s_handler && s_handler(r, result)) return result;
  return Port::DefWindowProc(hwnd, msg, wParam, lParam);
}

void PortRecorder::RegisterClasses() {
  UseHeadless();
  WNDCLASS cls;
  cls.lpfnWndProc = Proc;
  cls.style = CS_DBLCLKS;
  cls.lpszClassName = L"PortRecorder";
  Port::RegisterClass(cls);
  // The same WNDCLASS is reused, so the second class differs only in having no double-click style.
  cls.style = 0;
  cls.lpszClassName = L"PortRecorderNoDbl";
  Port::RegisterClass(cls);
}

std::vector<RecordedMessage> PortRecorder::Take() {
  std::lock_guard lock(s_mutex);
  auto out = std::move(s_messages);
  // The moved-from vector is cleared so that it is known to be empty.
  s_messages.clear();
  return out;
}

void PortRecorder::Clear() { Take(); }

// Takes every recorded message, so those not in ids are thrown away too.
std::vector<RecordedMessage> PortRecorder::Filter(std::initializer_list<UINT> ids) {
  std::vector<RecordedMessage> out;
  for (auto& m : Take())
    if (std::find(ids.begin(), ids.end(), m.message) != ids.end()) out.push_back(m);
  return out;
}

HWND PortRecorder::CreateTop(int x, int y, int w, int h, bool doubleClicks) {
  RegisterClasses();
  return Port::CreateWindowEx(0, doubleClicks ? L"PortRecorder" : L"PortRecorderNoDbl", L"t",
                              WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                              nullptr);
}
