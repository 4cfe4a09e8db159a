// File dialogs through the desktop portal or zenity.
#include "app/platform/FileDialogs.h"

#include <gio/gio.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/platform/DBusThread.h"
#include "vexui/port/Backend.h"
#include "vexui/port/StringConv.h"
#include "vexui/port/Window.h"

namespace {

namespace Port = VexUI::Port;

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

using Answer = std::optional<std::string>;

// One dialog on the bus thread: the portal call, its signal subscriptions, the zenity
// child. Everything but the constructor's fields is touched on the bus thread only; the UI
// thread keeps a reference to ask for a cancel through DBusThread::Invoke.
class DialogCall : public std::enable_shared_from_this<DialogCall> {
 public:
  DialogCall(DBusThread& dbus, FileDialogRequest request, std::string zenity,
             std::function<void(Answer)> deliver)
      : m_dbus(dbus), m_request(std::move(request)), m_zenity(std::move(zenity)), m_deliver(std::move(deliver)) {}

  void Begin();
  void Cancel();

 private:
  void CallPortal(GDBusConnection* bus);
  void OnPortalReply(GVariant* reply);
  void OnResponse(GVariant* parameters);
  void StartZenity();
  void OnZenityDone(GBytes* output, GError* error);
  void Finish(Answer answer);
  void Unsubscribe();
  guint Subscribe(GDBusConnection* bus, const char* sender, const char* iface, const char* member,
                  const char* path, const char* arg0, void (*handler)(DialogCall&, GVariant*));

  DBusThread& m_dbus;
  const FileDialogRequest m_request;
  const std::string m_zenity;
  std::function<void(Answer)> m_deliver;

  bool m_finished = false;
  GDBusConnection* m_bus = nullptr;  // a reference while subscriptions exist
  std::vector<guint> m_subscriptions;
  gulong m_closedHandler = 0;  // the connection's "closed" signal
  std::string m_handle;  // the portal's request object, once known
  GSubprocess* m_child = nullptr;
  GCancellable* m_cancellable = g_cancellable_new();

 public:
  ~DialogCall() {
    if (m_child) g_object_unref(m_child);
    g_object_unref(m_cancellable);
  }
};

// A strong reference for a GLib callback's user data.
gpointer Hold(const std::shared_ptr<DialogCall>& call) { return new std::shared_ptr<DialogCall>(call); }
DialogCall& Held(gpointer data) { return **static_cast<std::shared_ptr<DialogCall>*>(data); }
void Release(gpointer data) { delete static_cast<std::shared_ptr<DialogCall>*>(data); }
void ReleaseClosure(gpointer data, GClosure*) { Release(data); }

std::atomic<unsigned> g_tokenCounter{0};

GVariant* FilterVariant(const FileDialogRequest& request) {
  // (sa(us)): a name and its glob patterns (kind 0).
  const std::string name = VexUI::Utf8FromWide(request.filterName);
  GVariantBuilder patterns;
  g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
  g_variant_builder_add(&patterns, "(us)", 0u, request.pattern.c_str());
  return g_variant_new("(sa(us))", name.c_str(), &patterns);
}

void DialogCall::Begin() {
  GDBusConnection* bus = m_dbus.SessionBus(true);
  if (!bus) {
    StartZenity();
    return;
  }
  CallPortal(bus);
}

guint DialogCall::Subscribe(GDBusConnection* bus, const char* sender, const char* iface, const char* member,
                            const char* path, const char* arg0, void (*handler)(DialogCall&, GVariant*)) {
  // The handler and a strong reference to the call, for as long as the subscription lasts.
  using Entry = std::pair<std::shared_ptr<DialogCall>, void (*)(DialogCall&, GVariant*)>;
  struct Thunk {
    static void Run(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                    gpointer data) {
      auto* entry = static_cast<Entry*>(data);
      entry->second(*entry->first, parameters);
    }
    static void Free(gpointer data) { delete static_cast<Entry*>(data); }
  };
  auto* entry = new Entry(shared_from_this(), handler);
  const guint id = g_dbus_connection_signal_subscribe(bus, sender, iface, member, path, arg0, G_DBUS_SIGNAL_FLAGS_NONE,
                                                      Thunk::Run, entry, Thunk::Free);
  m_subscriptions.push_back(id);
  return id;
}

void DialogCall::CallPortal(GDBusConnection* bus) {
  m_bus = G_DBUS_CONNECTION(g_object_ref(bus));
  const std::string token = "keymora" + std::to_string(++g_tokenCounter);
  m_handle = FileDialogs::RequestPath(g_dbus_connection_get_unique_name(bus), token);
  // Both subscriptions exist before the call, so neither a quick answer nor a portal that
  // goes away at once can slip past. Only the portal's answer counts: the bus matches the
  // sender against the name's current owner, so another client cannot answer for it.
  Subscribe(bus, kPortalName, "org.freedesktop.portal.Request", "Response", m_handle.c_str(), nullptr,
            [](DialogCall& call, GVariant* parameters) { call.OnResponse(parameters); });
  Subscribe(bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
            kPortalName, [](DialogCall& call, GVariant* parameters) {
              const gchar* newOwner = nullptr;
              g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
              // The portal went away while the call or its dialog ran: no answer will come.
              if (newOwner && !*newOwner) call.Finish(std::nullopt);
            });

  // A bus that drops the connection (it ended, or the bus thread stops) takes the answer
  // with it.
  m_closedHandler = g_signal_connect_data(
      bus, "closed",
      G_CALLBACK(+[](GDBusConnection*, gboolean, GError*, gpointer data) { Held(data).Finish(std::nullopt); }),
      Hold(shared_from_this()), ReleaseClosure, static_cast<GConnectFlags>(0));

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  g_variant_builder_add_value(&filters, FilterVariant(m_request));
  g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
  g_variant_builder_add(&options, "{sv}", "current_filter", FilterVariant(m_request));

  const std::string parent = FileDialogs::PortalParent(m_request.parentXid);
  const std::string title = VexUI::Utf8FromWide(m_request.title);
  const char* method = m_request.kind == FileDialogKind::Save ? "SaveFile" : "OpenFile";
  g_dbus_connection_call(
      bus, kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser", method,
      g_variant_new("(ssa{sv})", parent.c_str(), title.c_str(), &options), G_VARIANT_TYPE("(o)"),
      G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        Held(data).OnPortalReply(reply);
        if (reply) g_variant_unref(reply);
        if (error) g_error_free(error);
        Release(data);
      },
      Hold(shared_from_this()));
}

void DialogCall::OnPortalReply(GVariant* reply) {
  if (m_finished) return;
  if (!reply) {
    // No portal on this bus (or one without a file chooser): the fallback takes over.
    m_handle.clear();
    Unsubscribe();
    StartZenity();
    return;
  }
  const gchar* handle = nullptr;
  g_variant_get(reply, "(&o)", &handle);
  // Portals before version 0.9 choose the path themselves; the answer then comes there.
  if (handle && m_handle != handle) {
    m_handle = handle;
    Subscribe(m_bus, kPortalName, "org.freedesktop.portal.Request", "Response", handle, nullptr,
              [](DialogCall& call, GVariant* parameters) { call.OnResponse(parameters); });
  }
}

void DialogCall::OnResponse(GVariant* parameters) {
  guint32 response = 2;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  Answer answer;
  if (response == 0) {
    const gchar** uris = nullptr;
    if (g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
      gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr);
      if (path)
        answer = std::string(path);
      else
        std::printf("keymora: the file dialog chose %s, which is not a local file\n", uris[0]);
      g_free(path);
    }
    g_free(uris);
  }
  if (results) g_variant_unref(results);
  Finish(std::move(answer));
}

void DialogCall::StartZenity() {
  std::vector<std::string> args = {m_zenity, "--file-selection",
                                   "--title=" + VexUI::Utf8FromWide(m_request.title),
                                   "--file-filter=" + VexUI::Utf8FromWide(m_request.filterName) + " | " +
                                       m_request.pattern};
  if (m_request.kind == FileDialogKind::Save) {
    args.push_back("--save");
    args.push_back("--confirm-overwrite");
  }
  std::vector<const gchar*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  GError* error = nullptr;
  m_child = g_subprocess_newv(argv.data(),
                              static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE |
                                                            G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                              &error);
  if (!m_child) {
    std::printf("keymora: no file dialog: no desktop portal on the session bus and no %s (%s)\n", m_zenity.c_str(),
                error ? error->message : "");
    std::fflush(stdout);
    if (error) g_error_free(error);
    Finish(std::nullopt);
    return;
  }
  g_subprocess_communicate_async(
      m_child, nullptr, m_cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GBytes* output = nullptr;
        GError* error = nullptr;
        g_subprocess_communicate_finish(G_SUBPROCESS(source), result, &output, nullptr, &error);
        Held(data).OnZenityDone(output, error);
        if (output) g_bytes_unref(output);
        if (error) g_error_free(error);
        Release(data);
      },
      Hold(shared_from_this()));
}

void DialogCall::OnZenityDone(GBytes* output, GError* error) {
  if (m_finished) return;
  if (error) {
    Finish(std::nullopt);
    return;
  }
  // communicate has read to the end of output, so the child has ended or is about to;
  // the exit status needs the wait.
  g_subprocess_wait(m_child, nullptr, nullptr);
  Answer answer;
  if (g_subprocess_get_if_exited(m_child) && g_subprocess_get_exit_status(m_child) == 0 && output) {
    gsize size = 0;
    const char* bytes = static_cast<const char*>(g_bytes_get_data(output, &size));
    std::string path(bytes ? bytes : "", size);
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (!path.empty()) answer = std::move(path);
  } else if (!g_subprocess_get_if_exited(m_child) || g_subprocess_get_exit_status(m_child) != 1) {
    std::printf("keymora: %s ended without an answer (status %d)\n", m_zenity.c_str(),
                g_subprocess_get_status(m_child));
    std::fflush(stdout);
  }
  Finish(std::move(answer));
}

void DialogCall::Cancel() {
  if (m_finished) return;
  if (m_bus && !m_handle.empty()) {
    g_dbus_connection_call(m_bus, kPortalName, m_handle.c_str(), "org.freedesktop.portal.Request", "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  }
  Finish(std::nullopt);
}

void DialogCall::Unsubscribe() {
  if (!m_bus) return;
  for (guint id : m_subscriptions) g_dbus_connection_signal_unsubscribe(m_bus, id);
  m_subscriptions.clear();
  // The subscriptions and the handler hold this call, and this call holds the connection:
  // both go here, so neither outlives the portal's part of the dialog.
  g_signal_handler_disconnect(m_bus, m_closedHandler);
  m_closedHandler = 0;
  g_object_unref(m_bus);
  m_bus = nullptr;
}

void DialogCall::Finish(Answer answer) {
  if (m_finished) return;
  m_finished = true;
  g_cancellable_cancel(m_cancellable);
  // A zenity still open is closed with the dialog (the program ends, or the bus thread).
  if (m_child) g_subprocess_force_exit(m_child);
  Unsubscribe();
  m_dbus.PostToUi(
      [deliver = std::move(m_deliver), answer = std::move(answer)]() mutable { deliver(std::move(answer)); });
}

}  // namespace

FileDialogs::FileDialogs(DBusThread& dbus, std::string zenity) : m_dbus(dbus), m_zenity(std::move(zenity)) {}

std::string FileDialogs::PortalParent(uint64_t xid) {
  if (!xid) return {};
  char text[32];
  std::snprintf(text, sizeof text, "x11:%" PRIx64, xid);
  return text;
}

std::string FileDialogs::RequestPath(const std::string& uniqueName, const std::string& token) {
  std::string sender = uniqueName.empty() || uniqueName[0] != ':' ? uniqueName : uniqueName.substr(1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
}

std::optional<std::string> FileDialogs::OpenFile(VexUI::HWND owner, const std::wstring& title,
                                                 const std::wstring& filterName, const std::string& pattern) {
  return Show(owner, {FileDialogKind::Open, 0, title, filterName, pattern});
}

std::optional<std::string> FileDialogs::SaveFile(VexUI::HWND owner, const std::wstring& title,
                                                 const std::wstring& filterName, const std::string& pattern) {
  return Show(owner, {FileDialogKind::Save, 0, title, filterName, pattern});
}

std::optional<std::string> FileDialogs::Show(VexUI::HWND owner, const FileDialogRequest& given) {
  FileDialogRequest request = given;
  if (!request.parentXid && owner)
    request.parentXid = Port::Backend::Get().GetNativeWindowId(Port::GetRootWindow(owner));
  // Set by the delivered answer, on this thread, from inside the loop below.
  struct Outcome {
    bool done = false;
    Answer answer;
  };
  auto outcome = std::make_shared<Outcome>();
  auto call = std::make_shared<DialogCall>(m_dbus, request, m_zenity, [outcome](Answer answer) {
    outcome->done = true;
    outcome->answer = std::move(answer);
  });
  if (!m_dbus.Invoke([call] { call->Begin(); })) {
    std::printf("keymora: no file dialog: the session bus thread does not run\n");
    std::fflush(stdout);
    return std::nullopt;
  }
  if (owner) Port::EnableWindow(owner, false);
  bool quit = false;
  int quitCode = 0;
  VexUI::MSG msg;
  // A handler that stops the bus thread meanwhile ends the dialog as a cancel: no answer
  // would come.
  while (!outcome->done && m_dbus.IsRunning()) {
    if (!Port::PeekMessage(msg, nullptr, 0, 0, VexUI::PM_REMOVE)) {
      Port::WaitMessage();
      continue;
    }
    if (msg.message == VexUI::WM_QUIT) {
      // The program is ending: the dialog goes as a cancel, and the outer loop still sees
      // the quit.
      if (!quit) m_dbus.Invoke([call] { call->Cancel(); });
      quit = true;
      quitCode = static_cast<int>(msg.wParam);
      continue;
    }
    Port::TranslateMessage(msg);
    Port::DispatchMessage(msg);
  }
  if (owner) {
    Port::EnableWindow(owner, true);
    Port::SetFocus(owner);
  }
  if (quit) Port::PostQuitMessage(quitCode);
  return std::move(outcome->answer);
}
