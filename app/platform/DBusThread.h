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
// Threads: construct, Start, Stop and HandleUiMessage on the UI thread (the thread whose
// message queue receives the results); Invoke and PostToUi from any thread; SessionBus and
// Context users on the bus thread only.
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
  // The thread message that tells the UI thread that posted callbacks wait. It carries no
  // window, so a loop that does not know it dispatches it to nobody.
  static constexpr VexUI::UINT kMsgPostedCallbacks = 0x8000 + 0x1DB;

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
  // closed it; null when no bus can be reached (the reason goes to standard error once per
  // failed attempt only when `quiet` is false).
  GDBusConnection* SessionBus(bool quiet = false);

  // Any thread: queues `callback` for the UI thread and wakes its message queue.
  void PostToUi(std::function<void()> callback);
  // UI thread: when `msg` is the wake-up of PostToUi, runs every queued callback and returns
  // true. A message loop that wants bus results passes each message here first.
  bool HandleUiMessage(const VexUI::MSG& msg);

 private:
  void Run();

  GMainContext* m_context = nullptr;  // created by the constructor, freed by the destructor
  GMainLoop* m_loop = nullptr;        // likewise
  GDBusConnection* m_bus = nullptr;   // bus thread only
  bool m_stopping = false;            // bus thread only: no new connection once set
  std::thread m_thread;
  std::shared_ptr<VexUI::Port::MessageQueue> m_uiQueue;  // fixed at construction

  std::mutex m_mutex;
  std::vector<std::function<void()>> m_uiCallbacks;  // m_mutex
};
