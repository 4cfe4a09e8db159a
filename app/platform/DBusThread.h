// DBusThread: the program's one connection to the session bus and the thread that serves
// it. Clients of bus services (the file chooser portal, the notification-area icon) run
// their calls and signal handlers here, never on the UI thread, and hand results back with
// PostToUi.
//
// Linux realization: GDBus on a GMainContext of the thread's own, so no other GLib user of
// the process (Pango, gdk-pixbuf) shares its dispatch. The connection is a private one to
// the address of the session bus (DBUS_SESSION_BUS_ADDRESS or the desktop's default), made
// on first use and made again once the bus drops it.
// Provides: a session bus connection, work run on the bus thread, callbacks run on the UI
// thread. Does not provide: the system bus, nor a shared GDBus singleton connection.
//
// Results reach the UI thread as a thread message that every message loop dispatches:
// WM_TIMER without a window and with a callback in lParam, which DispatchMessage calls
// instead of a window procedure (as Win32 does). So the program's main loop, modal
// dialogs and the file dialogs' wait all run them, and none of them needs to know of this
// thread.
//
// Threads: construct, Start, Stop and destroy on the UI thread (the thread whose message
// queue receives the results); Invoke and PostToUi from any thread; SessionBus and Context
// users on the bus thread only.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "vexui/port/PortTypes.h"

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GDBusConnection GDBusConnection;

namespace VexUI::Port {
class MessageQueue;
}

class DBusThread {
 public:
  DBusThread();
  ~DBusThread();
  DBusThread(const DBusThread&) = delete;
  DBusThread& operator=(const DBusThread&) = delete;

  // Starts the bus thread; true when it runs (also when it ran already).
  bool Start();
  // Closes the connection and ends the thread. Work invoked but not yet run is dropped.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  // Runs `work` on the bus thread, soon. False when the thread does not run.
  bool Invoke(std::function<void()> work);
  // Bus thread: the thread's main context, for sources and async calls.
  GMainContext* Context() const { return m_context; }
  // Bus thread: the session bus connection, connecting when there is none or the bus
  // closed it; null when no bus can be reached (unless `quiet`, the reason then goes to
  // standard error).
  GDBusConnection* SessionBus(bool quiet = false);

  // Any thread: queues `callback` for the UI thread, whose message loop runs it when it
  // dispatches the message posted with it. Callbacks still queued when the object goes are
  // dropped.
  void PostToUi(std::function<void()> callback);

 private:
  void Run();
  // UI thread: the callback of the posted WM_TIMER; `id` names the DBusThread.
  static void RunUiCallbacks(VexUI::HWND, VexUI::UINT, uintptr_t id, VexUI::DWORD);

  GMainContext* m_context = nullptr;  // created by the constructor, freed by the destructor
  GMainLoop* m_loop = nullptr;        // likewise
  GDBusConnection* m_bus = nullptr;   // bus thread only
  // Bus thread while it runs (reset by Stop after the join): no work and no connection once
  // set.
  bool m_stopping = false;
  std::thread m_thread;
  std::shared_ptr<VexUI::Port::MessageQueue> m_uiQueue;  // fixed at construction
  uintptr_t m_id = 0;  // this object's key in the registry of live threads, fixed

  std::mutex m_mutex;
  std::vector<std::function<void()>> m_uiCallbacks;  // m_mutex
};
