// The window registry: every window's data in a slot table addressed by handle, and the
// registered window classes. Internal to the platform layer.
//
// Threads: one mutex (Lock()) guards the whole registry and every WindowData field, except
// `surface` and `frame`, which only the window's own thread touches. Window procedures are
// never called with the registry lock held. Lock order: input lock, then registry lock,
// then a queue lock.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vexui/port/PortTypes.h"
#include "vexui/port/Surface.h"
#include "vexui/port/Window.h"

namespace VexUI::Port {

class MessageQueue;

struct ClassData {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  void* instance = nullptr;
};

struct WindowTimer {
  UINT period = 0;
  TIMERPROC callback = nullptr;
};

struct WindowData {
  HWND hwnd = nullptr;
  std::shared_ptr<ClassData> cls;
  WNDPROC proc = nullptr;
  std::shared_ptr<MessageQueue> queue;
  std::thread::id thread;
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // popup and top-level windows only
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;              // screen coordinates, or the parent's client coordinates for a child
  RECT restoreRect;
  LPARAM userData = 0;
  std::wstring text;
  std::map<std::wstring, void*> props;
  RECT update;            // update region, kept as its bounding rectangle
  bool native = false;    // a backend window exists
  bool mapped = false;    // the backend window is shown
  OutsidePress outsidePress = OutsidePress::Activate;
  bool destroying = false;
  std::vector<HWND> children;  // z-order: last is on top
  std::map<uintptr_t, WindowTimer> timers;
  Surface surface;        // the window's drawing surface (window thread)
  Surface frame;          // the composed frame of a top-level window (window thread)
  Surface icon;           // the large icon, given to the native window when it exists
};

class WindowRegistry {
 public:
  static WindowRegistry& Get();
  std::mutex& Lock() { return m_mutex; }

  // All below: registry lock held.
  WindowData* Find(HWND hwnd);
  HWND Add(std::unique_ptr<WindowData> data);
  void Remove(HWND hwnd);
  std::vector<HWND> TopLevels() const { return m_zOrder; }
  void RaiseTopLevel(HWND hwnd);
  void RemoveTopLevel(HWND hwnd);
  std::vector<HWND> OwnedBy(HWND owner);
  HWND Root(HWND hwnd);  // the top-level or popup window that holds hwnd
  // Screen position of a window's client origin.
  POINT ClientOrigin(HWND hwnd);
  // The deepest visible child of `w` (or `w` itself) under `p`, a point in `w`'s client
  // coordinates; `p` ends in the returned window's client coordinates.
  WindowData* DeepestVisibleChild(WindowData* w, POINT& p);
  std::vector<HWND> WindowsOfThread(std::thread::id thread);

  std::shared_ptr<ClassData> FindClass(const std::wstring& name, bool systemOnly);
  ATOM AddClass(const ClassData& cls, bool system);
  bool RemoveClass(const std::wstring& name);

 private:
  struct Slot {
    uint32_t generation = 1;
    std::unique_ptr<WindowData> data;
  };
  std::mutex m_mutex;
  std::vector<Slot> m_slots;
  std::vector<uint32_t> m_free;
  std::vector<HWND> m_zOrder;  // top-level and popup windows, last is on top
  std::map<std::wstring, std::shared_ptr<ClassData>> m_systemClasses;
  std::map<std::wstring, std::shared_ptr<ClassData>> m_classes;
  ATOM m_nextAtom = 0xC000;
};

}  // namespace VexUI::Port
