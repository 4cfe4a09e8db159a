// The session bus thread.
#include "app/platform/DBusThread.h"

#include <gio/gio.h>

#include <cstdio>
#include <map>

#include "vexui/port/MessageQueue.h"
#include "vexui/port/Messages.h"

namespace {

// The live DBusThread objects by id. A posted result names its object by id rather than by
// address, so one dispatched after the object went finds nothing instead of freed memory.
std::mutex g_registryMutex;
std::map<uintptr_t, DBusThread*> g_registry;  // g_registryMutex
uintptr_t g_nextId = 1;                        // g_registryMutex

}  // namespace

DBusThread::DBusThread()
    : m_context(g_main_context_new()),
      m_loop(g_main_loop_new(m_context, FALSE)),
      m_uiQueue(VexUI::Port::MessageQueue::ForThisThread()) {
  std::lock_guard lock(g_registryMutex);
  m_id = g_nextId++;
  g_registry[m_id] = this;
}

DBusThread::~DBusThread() {
  {
    std::lock_guard lock(g_registryMutex);
    g_registry.erase(m_id);
  }
  Stop();
  g_main_loop_unref(m_loop);
  g_main_context_unref(m_context);
}

bool DBusThread::Start() {
  if (IsRunning()) return true;
  m_thread = std::thread([this] { Run(); });
  return true;
}

void DBusThread::Stop() {
  if (!m_thread.joinable()) return;
  Invoke([this] {
    // Work queued after this point is dropped: it would reconnect or start children.
    m_stopping = true;
    if (m_bus) {
      // Calls still pending end with an error; the drain in Run dispatches their callbacks,
      // which release what they hold.
      g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
      g_object_unref(m_bus);
      m_bus = nullptr;
    }
    g_main_loop_quit(m_loop);
  });
  m_thread.join();
  m_thread = std::thread();
  m_stopping = false;
}

void DBusThread::Run() {
  g_main_context_push_thread_default(m_context);
  g_main_loop_run(m_loop);
  // Callbacks of cancelled calls and closed connections still queued are dispatched, so
  // that the objects they hold are released.
  while (g_main_context_iteration(m_context, FALSE)) {
  }
  g_main_context_pop_thread_default(m_context);
}

namespace {

// One piece of invoked work and the thread that runs it.
struct Invoked {
  std::function<void()> work;
  const bool* stopping;  // the thread's flag, read on the bus thread
};

gboolean RunInvoked(gpointer data) {
  auto* invoked = static_cast<Invoked*>(data);
  if (!*invoked->stopping) invoked->work();
  return G_SOURCE_REMOVE;
}

void FreeInvoked(gpointer data) { delete static_cast<Invoked*>(data); }

}  // namespace

bool DBusThread::Invoke(std::function<void()> work) {
  if (!IsRunning()) return false;
  // An idle source rather than g_main_context_invoke, which would run the work on the
  // calling thread whenever that thread could acquire the context.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, RunInvoked, new Invoked{std::move(work), &m_stopping}, FreeInvoked);
  g_source_attach(source, m_context);
  g_source_unref(source);
  return true;
}

GDBusConnection* DBusThread::SessionBus(bool quiet) {
  if (m_stopping) return nullptr;
  if (m_bus && !g_dbus_connection_is_closed(m_bus)) return m_bus;
  if (m_bus) {
    g_object_unref(m_bus);
    m_bus = nullptr;
  }
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address) {
    m_bus = g_dbus_connection_new_for_address_sync(
        address, static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_free(address);
  }
  if (m_bus) g_dbus_connection_set_exit_on_close(m_bus, FALSE);
  if (!m_bus && !quiet) std::fprintf(stderr, "keymora: no session bus: %s\n", error ? error->message : "unknown");
  if (error) g_error_free(error);
  return m_bus;
}

void DBusThread::PostToUi(std::function<void()> callback) {
  {
    std::lock_guard lock(m_mutex);
    m_uiCallbacks.push_back(std::move(callback));
  }
  VexUI::MSG msg{};
  msg.message = VexUI::WM_TIMER;
  msg.wParam = m_id;
  msg.lParam = reinterpret_cast<VexUI::LPARAM>(&DBusThread::RunUiCallbacks);
  m_uiQueue->Post(msg);
}

void DBusThread::RunUiCallbacks(VexUI::HWND, VexUI::UINT, uintptr_t id, VexUI::DWORD) {
  DBusThread* self = nullptr;
  {
    std::lock_guard lock(g_registryMutex);
    auto it = g_registry.find(id);
    if (it != g_registry.end()) self = it->second;
  }
  // Objects are created and destroyed on this thread, so `self` stays valid meanwhile.
  if (!self) return;
  std::vector<std::function<void()>> callbacks;
  {
    std::lock_guard lock(self->m_mutex);
    callbacks.swap(self->m_uiCallbacks);
  }
  for (auto& callback : callbacks) callback();
}
