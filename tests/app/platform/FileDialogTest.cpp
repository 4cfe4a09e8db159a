// ctest-label: shell
// The open and save dialogs: the portal client against a fake FileChooser on a private bus,
// the zenity fallback with a fake zenity on PATH, and neither.
#include <gio/gio.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/platform/DBusThread.h"
#include "app/platform/FileDialogs.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PortRecorder.h"
#include "tests/support/TempDir.h"
#include "vexui/port/Window.h"

namespace Port = VexUI::Port;
using VexUI::HWND;

namespace {

// A message number above WM_USER, posted to the owner only so it can be counted among the recorded
// messages afterwards.
constexpr VexUI::UINT kTestPosted = VexUI::WM_USER + 77;

// The bus listens in a temporary directory (@DIR@ is replaced by the constructor) and its policy
// lets any client own any name, send anywhere and eavesdrop. This lets the fake portal claim the
// portal's name and lets a second client emit a Response signal under the portal's request path.
const char kBusConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// A session bus of the test's own, without service files, so nothing is started on demand.
class PrivateBus {
 public:
  // Writes the config with the directory filled in, then starts dbus-daemon printing its address
  // into a file. If dbus-daemon is not on PATH, fails to start, or never prints a line, m_address
  // stays empty, and FileDialogTest::SetUp fails on that.
  PrivateBus() {
    std::string config = kBusConfig;
    // 5 is the length of "@DIR@", so exactly the placeholder is replaced by the directory path.
    config.replace(config.find("@DIR@"), 5, m_dir.Path());
    WriteFileBytes(m_dir.Sub("bus.conf"), config);
    const std::string out = m_dir.Sub("address");
    gchar* program = g_find_program_in_path("dbus-daemon");
    if (!program) return;
    const std::string daemon = program;
    g_free(program);
    if (!m_daemon.Start(daemon, {"--config-file=" + m_dir.Sub("bus.conf"), "--print-address", "--nofork",
                                        "--nopidfile"},
                        {}, out))
      return;
    // Only a full line counts, so an address the daemon is still writing is never taken.
    WaitUntil(5000, [&] {
      const std::string text = ReadFileBytes(out);
      const size_t end = text.find('\n');
      if (end == std::string::npos) return false;
      m_address = text.substr(0, end);
      return true;
    });
  }
  const std::string& Address() const { return m_address; }
  // Ends the bus as a crash would.
  void Kill() {
    // SIGKILL gives the daemon no chance to close connections in order, so clients see the socket
    // simply end; Wait then reaps the child.
    m_daemon.Signal(SIGKILL);
    m_daemon.Wait(5000, nullptr);
  }

 private:
  TempDir m_dir;
  ChildProcess m_daemon;  // stopped by its pid when the bus goes
  std::string m_address;
};

// Both methods share the portal's signature: parent window and title strings plus an options
// dictionary in, the request object path out.
const char kChooserXml[] = R"(<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="SaveFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
</node>)";

// The portal's side of a dialog: answers at once, leaves the bus, or waits for Respond().
enum class PortalAnswer { Now, Leave, OnRequest };

// Plays org.freedesktop.portal.Desktop on its own thread and GLib main context, records each
// FileChooser call under the mutex, and answers the way m_mode says.
class FakePortal {
 public:
  // Blocks until the thread has connected and requested the name, so `owned` is final when the
  // constructor returns. The thread captures ready, cv and started by reference, which is sound
  // only because the constructor does not return before started is set.
  FakePortal(const std::string& address, PortalAnswer mode, guint32 response, std::string uri, HWND owner)
      : m_mode(mode), m_response(response), m_uri(std::move(uri)), m_owner(owner) {
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    std::mutex ready;
    std::condition_variable cv;
    bool started = false;
    m_thread = std::thread([&, address] {
      // Making m_context the thread default means the connection's method calls and signals are
      // dispatched by this thread's loop.
      g_main_context_push_thread_default(m_context);
      Connect(address);
      {
        // Notified under the lock: the constructor's cv goes as soon as it returns.
        std::lock_guard lock(ready);
        started = true;
        cv.notify_one();
      }
      g_main_loop_run(m_loop);
      // After the loop quits, the connection is closed and pending sources are drained without
      // blocking, so no callback runs once the destructor has joined.
      if (m_bus) {
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
      }
      while (g_main_context_iteration(m_context, FALSE)) {
      }
      g_main_context_pop_thread_default(m_context);
    });
    std::unique_lock lock(ready);
    cv.wait(lock, [&] { return started; });
  }
  ~FakePortal() {
    // The quit is invoked in the portal's context, so the loop is stopped from its own thread
    // before join.
    g_main_context_invoke(
        m_context,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        m_loop);
    m_thread.join();
    g_main_loop_unref(m_loop);
    g_main_context_unref(m_context);
  }

  // Sends the answer of a dialog that waits for it (any thread).
  void Respond() {
    // Runs SendResponse on the portal thread, where m_handle and the flags live. Called before the
    // method call has arrived, it only sets m_wanted, and OnCall answers later.
    g_main_context_invoke(
        m_context,
        [](gpointer self) {
          static_cast<FakePortal*>(self)->SendResponse();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // Set on the portal thread before the constructor's wait ends, so reading it after construction
  // needs no lock.
  bool owned = false;  // the portal's name was granted (set before the constructor returns)
  // What the last call brought, written on the portal's thread before its reply.
  std::mutex mutex;
  std::string method, parent, title, options, handle, caller;
  // Starts true, so a test expecting false also fails when no call reached the portal.
  bool ownerEnabledDuringCall = true;

 private:
  void Connect(const std::string& address) {
    // A message-bus connection sends Hello itself; on failure m_bus stays null, no object is
    // registered and owned stays false.
    m_bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!m_bus) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kChooserXml, nullptr);
    // Static because the vtable must outlive the registration; only method calls are handled.
    static const GDBusInterfaceVTable vtable = {&FakePortal::OnCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(m_bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, this,
                                      nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    // owned is set whenever RequestName replied; the returned code is not inspected.
    if (reply) {
      owned = true;
      g_variant_unref(reply);
    }
  }

  // Takes parent, title and options, derives the request path from the caller's unique name and
  // its handle_token, records everything, replies with that path, then answers according to the
  // mode.
  static void OnCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* methodName,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakePortal*>(data);
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    const gchar* token = "none";
    // If the options carry no handle_token, token keeps "none".
    g_variant_lookup(options, "handle_token", "&s", &token);
    self->m_handle = FileDialogs::RequestPath(sender, token);
    self->m_caller = sender;
    {
      std::lock_guard lock(self->mutex);
      self->method = methodName;
      self->handle = self->m_handle;
      self->caller = sender;
      self->parent = parent;
      self->title = title;
      gchar* text = g_variant_print(options, FALSE);
      self->options = text;
      g_free(text);
      // Read on the portal thread while the client is waiting, to see whether the owner window is
      // disabled during the dialog.
      self->ownerEnabledDuringCall = Port::IsWindowEnabled(self->m_owner);
    }
    g_variant_unref(options);
    // The reply carrying the handle goes out before any Response, and both use the same
    // connection, so the client learns the path before the signal arrives.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", self->m_handle.c_str()));
    if (self->m_mode == PortalAnswer::Now) {
      self->SendResponse();
    } else if (self->m_mode == PortalAnswer::Leave) {
      // Flushing first lets the method reply leave before the connection closes, so the client has
      // a handle but never gets a Response.
      g_dbus_connection_flush_sync(self->m_bus, nullptr, nullptr);
      g_dbus_connection_close_sync(self->m_bus, nullptr, nullptr);
    } else if (self->m_wanted) {
      self->SendResponse();
    } else {
      // A test that never asks still ends after a while, with a cancel it does not expect.
      GSource* timeout = g_timeout_source_new_seconds(10);
      g_source_set_callback(timeout, [](gpointer portal) {
        static_cast<FakePortal*>(portal)->m_timedOut = true;
        static_cast<FakePortal*>(portal)->SendResponse();
        return G_SOURCE_REMOVE;
      }, self, nullptr);
      g_source_attach(timeout, self->m_context);
      g_source_unref(timeout);
    }
  }

  // Answers at most once per FakePortal. Example: Respond() before the call sets m_wanted and
  // returns on the empty handle; OnCall then sees m_wanted and sends.
  void SendResponse() {
    m_wanted = true;  // a request made before the call is answered when the call comes
    if (m_handle.empty() || m_responded) return;
    m_responded = true;
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // An empty m_uri sends results with no "uris" key, the case of success without a file.
    if (!m_uri.empty()) {
      const gchar* uris[] = {m_uri.c_str(), nullptr};
      g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
    }
    const guint32 response = m_timedOut ? 1u : m_response;
    // Emitted to the caller's unique name only, on the request path it was given.
    g_dbus_connection_emit_signal(m_bus, m_caller.c_str(), m_handle.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", response, &results), nullptr);
  }

  const PortalAnswer m_mode;
  const guint32 m_response;
  const std::string m_uri;
  const HWND m_owner;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  GDBusConnection* m_bus = nullptr;  // portal thread
  std::string m_handle, m_caller;    // portal thread
  bool m_responded = false;          // portal thread
  bool m_wanted = false;             // portal thread
  bool m_timedOut = false;           // portal thread
  std::thread m_thread;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // Keeps the name pointer, not a copy, so the string must outlive the object; every caller here
  // passes a literal.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // Restores the earlier value, or unsets the variable if it had none.
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

// Declaration order matters: m_bus starts before SetUp points the environment at it, m_dialogs is
// built on m_dbus, and destruction runs in reverse, so the bus is stopped and the address restored
// last.
class FileDialogTest : public ::testing::Test {
 protected:
  // The environment is set before m_dbus.Start, so the dialog code reads the private bus address
  // and not the desktop's.
  void SetUp() override {
    PortRecorder::RegisterClasses();
    PortRecorder::Clear();
    m_owner = PortRecorder::CreateTop(10, 10, 200, 100);
    ASSERT_TRUE(m_owner);
    ASSERT_FALSE(m_bus.Address().empty()) << "dbus-daemon did not start";
    m_env.emplace("DBUS_SESSION_BUS_ADDRESS", m_bus.Address());
    ASSERT_TRUE(m_dbus.Start());
  }
  void TearDown() override {
    m_dbus.Stop();
    PortRecorder::s_handler = nullptr;
    Port::DestroyWindow(m_owner);
    Port::PumpPending();
  }

  // The headless backend has no native windows: the owner's id is given.
  std::optional<std::string> Open() {
    // 0x4a0002f stands in as the native window id and becomes the parent text "x11:4a0002f".
    return m_dialogs.Show(m_owner,
                          {FileDialogKind::Open, 0x4a0002f, L"Import profile «A»", L"Profile files", "*.xml"});
  }

  PrivateBus m_bus;
  std::optional<ScopedEnv> m_env;
  DBusThread m_dbus;
  FileDialogs m_dialogs{m_dbus};
  HWND m_owner = nullptr;
};

TEST(FileDialogPaths, PortalTexts) {
  // Id 0 gives an empty parent. In the request path the caller ":1.42" appears as "1_42": the
  // colon is dropped and dots become underscores.
  EXPECT_EQ(FileDialogs::PortalParent(0x4a0002f), "x11:4a0002f");
  EXPECT_EQ(FileDialogs::PortalParent(0), "");
  EXPECT_EQ(FileDialogs::RequestPath(":1.42", "keymora3"), "/org/freedesktop/portal/desktop/request/1_42/keymora3");
}

// Results of the bus thread reach a plain message loop (the program's own), and those of a
// thread that went are dropped.
TEST(DBusThreadResults, ReachAnyMessageLoop) {
  // Invoke runs the lambda on the bus thread, which posts back to the UI. The GetMessage loop runs
  // until the closure has executed on this thread.
  PortRecorder::UseHeadless();
  std::thread::id ranOn;
  bool late = false;
  {
    DBusThread dbus;
    ASSERT_TRUE(dbus.Start());
    std::thread::id busThread;
    dbus.Invoke([&] {
      busThread = std::this_thread::get_id();
      dbus.PostToUi([&] { ranOn = std::this_thread::get_id(); });
    });
    VexUI::MSG msg;
    while (ranOn == std::thread::id() && Port::GetMessage(msg, nullptr, 0, 0)) {
      Port::TranslateMessage(msg);
      Port::DispatchMessage(msg);
    }
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_NE(busThread, ranOn);

    // Posted after its last use. Once dbus is destroyed, PumpPending still dispatches the message,
    // but `late` stays false.
    dbus.PostToUi([&] { late = true; });
  }
  EXPECT_GE(Port::PumpPending(), 1);
  EXPECT_FALSE(late);
}

TEST_F(FileDialogTest, ChosenFileComesBackAsPathForOpenAndSave) {
  for (FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::Save}) {
    // Percent-decoding turns %20 into a space and the escaped UTF-8 bytes into 配置, giving the
    // expected path.
    const char* uri = "file:///tmp/My%20Profiles/%E9%85%8D%E7%BD%AE%201.xml";
    FakePortal portal(m_bus.Address(), PortalAnswer::Now, 0, uri, m_owner);
    ASSERT_TRUE(portal.owned);
    const auto path = m_dialogs.Show(m_owner, {kind, 0x4a0002f, L"Export profile «A»", L"Profile files", "*.xml"});
    EXPECT_EQ(path, std::optional<std::string>("/tmp/My Profiles/配置 1.xml"));
    std::lock_guard lock(portal.mutex);
    EXPECT_EQ(portal.method, kind == FileDialogKind::Open ? "OpenFile" : "SaveFile");
    EXPECT_EQ(portal.parent, "x11:4a0002f");
    EXPECT_EQ(portal.title, "Export profile «A»");
    EXPECT_NE(portal.options.find("'filters': <[('Profile files', [(uint32 0, '*.xml')])]>"), std::string::npos)
        << portal.options;
    EXPECT_NE(portal.options.find("'current_filter': <('Profile files', [(uint32 0, '*.xml')])>"), std::string::npos);
    // The owner is disabled while the portal handles the call and enabled again once Show returns.
    EXPECT_FALSE(portal.ownerEnabledDuringCall);
    EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
  }
}

TEST_F(FileDialogTest, CancelledEndedOrForeignAnswersAreACancel) {
  struct Case {
    guint32 response;
    const char* uri;
  } cases[] = {
      {1, ""},                                    // the user cancelled
      {2, ""},                                    // the dialog ended another way
      {2, "file:///tmp/a.xml"},                   // uris beside a non-zero response
      {0, ""},                                    // success without a file
      {0, "sftp://host/tmp/profile.xml"},         // not a local file
  };
  // Only response 0 together with a file: URI yields a path; every row here lacks one or the
  // other.
  for (const Case& c : cases) {
    FakePortal portal(m_bus.Address(), PortalAnswer::Now, c.response, c.uri, m_owner);
    EXPECT_EQ(Open(), std::nullopt) << c.response << " " << c.uri;
    EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
  }
}

TEST_F(FileDialogTest, PortalLeavingMidDialogIsACancel) {
  // The portal replies with a handle and then leaves the bus, so no Response ever comes.
  FakePortal portal(m_bus.Address(), PortalAnswer::Leave, 0, "file:///tmp/a.xml", m_owner);
  EXPECT_EQ(Open(), std::nullopt);
  EXPECT_EQ(portal.method, "OpenFile");
}

TEST_F(FileDialogTest, BusEndingMidDialogIsACancel) {
  FakePortal portal(m_bus.Address(), PortalAnswer::OnRequest, 0, "file:///tmp/late.xml", m_owner);
  Port::InvalidateRect(m_owner, nullptr, false);
  bool killed = false;
  // The paint is dispatched by the dialog's own wait loop, so this handler runs while Show is
  // blocked.
  PortRecorder::s_handler = [&](const RecordedMessage& m, VexUI::LRESULT&) {
    if (m.message == VexUI::WM_PAINT && !killed) {
      // The call must have reached the portal, so the dialog is open when the bus goes.
      WaitUntil(5000, [&] {
        std::lock_guard lock(portal.mutex);
        return !portal.method.empty();
      });
      m_bus.Kill();
      killed = true;
    }
    return false;
  };
  EXPECT_EQ(Open(), std::nullopt);
  EXPECT_TRUE(killed);
  EXPECT_TRUE(Port::IsWindowEnabled(m_owner));

  // The next dialog connects to the bus that is there now.
  PrivateBus next;
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", next.Address());
  FakePortal nextPortal(next.Address(), PortalAnswer::Now, 0, "file:///tmp/next.xml", m_owner);
  EXPECT_EQ(Open(), std::optional<std::string>("/tmp/next.xml"));
}

TEST_F(FileDialogTest, OnlyThePortalAnswers) {
  // Only the client's paint handler makes this portal answer, so a forged Response can arrive
  // first.
  FakePortal portal(m_bus.Address(), PortalAnswer::OnRequest, 0, "file:///tmp/genuine.xml", m_owner);
  Port::InvalidateRect(m_owner, nullptr, false);
  PortRecorder::s_handler = [&](const RecordedMessage& m, VexUI::LRESULT&) {
    if (m.message != VexUI::WM_PAINT) return false;
    std::string handle, caller;
    WaitUntil(5000, [&] {
      std::lock_guard lock(portal.mutex);
      handle = portal.handle;
      caller = portal.caller;
      return !handle.empty();
    });
    // Another client of the bus answers first, in the portal's words.
    GDBusConnection* other = g_dbus_connection_new_for_address_sync(
        m_bus.Address().c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (other) {
      GVariantBuilder results;
      g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
      const gchar* uris[] = {"file:///tmp/forged.xml", nullptr};
      g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
      // The forged signal carries the caller's destination, the request path and a success with a
      // file. Show must ignore it because the sender is not the portal, and return the genuine
      // file instead.
      g_dbus_connection_emit_signal(other, caller.c_str(), handle.c_str(), "org.freedesktop.portal.Request",
                                    "Response", g_variant_new("(ua{sv})", 0u, &results), nullptr);
      g_dbus_connection_flush_sync(other, nullptr, nullptr);
      g_dbus_connection_close_sync(other, nullptr, nullptr);
      g_object_unref(other);
    }
    // Calls Respond() on every paint; SendResponse sends only once.
    portal.Respond();
    return false;
  };
  EXPECT_EQ(Open(), std::optional<std::string>("/tmp/genuine.xml"));
}

TEST_F(FileDialogTest, OwnerPaintsAndPostedMessagesRunMeanwhile) {
  FakePortal portal(m_bus.Address(), PortalAnswer::OnRequest, 0, "file:///tmp/late.xml", m_owner);
  // Pending messages are cleared first so the count below sees only what this test posts.
  Port::PumpPending();
  PortRecorder::Clear();
  // The posted message comes first; the paint after it makes the portal answer, so the
  // dialog ends only if the loop dispatched both.
  Port::PostMessage(m_owner, kTestPosted, 7, 0);
  Port::InvalidateRect(m_owner, nullptr, false);
  PortRecorder::s_handler = [&](const RecordedMessage& m, VexUI::LRESULT&) {
    if (m.message == VexUI::WM_PAINT) portal.Respond();
    return false;
  };
  EXPECT_EQ(Open(), std::optional<std::string>("/tmp/late.xml"));
  EXPECT_EQ(PortRecorder::Filter({kTestPosted}).size(), 1u);
}

TEST_F(FileDialogTest, QuitEndsTheDialogAndReachesTheOuterLoop) {
  FakePortal portal(m_bus.Address(), PortalAnswer::OnRequest, 0, "file:///tmp/late.xml", m_owner);
  // The quit is posted before the dialog starts. Show returns a cancel and leaves WM_QUIT with
  // wParam 3 for the outer loop.
  Port::PostQuitMessage(3);
  EXPECT_EQ(Open(), std::nullopt);
  VexUI::MSG msg;
  bool quit = false;
  while (Port::PeekMessage(msg, nullptr, 0, 0, VexUI::PM_REMOVE))
    if (msg.message == VexUI::WM_QUIT) quit = msg.wParam == 3;
  EXPECT_TRUE(quit);
  EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
}

// Without a portal on the bus: a fake zenity that records its arguments and answers as told.
TEST_F(FileDialogTest, ZenityAnswersWithoutAPortal) {
  TempDir bin;
  const std::string script = bin.Sub("zenity");
  // The fake writes each argument on its own line into "zenity.args" beside itself, prints
  // ZENITY_OUT if it is set, and exits with ZENITY_STATUS.
  WriteFileBytes(script,
                 "#!/bin/sh\n"
                 "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                 "[ -n \"$ZENITY_OUT\" ] && printf '%s\\n' \"$ZENITY_OUT\"\n"
                 "exit $ZENITY_STATUS\n");
  chmod(script.c_str(), 0755);
  // The fake comes first on PATH; no FakePortal exists here, so the portal call fails and zenity
  // is used.
  ScopedEnv path("PATH", bin.Path() + ":/usr/bin:/bin");
  struct Case {
    FileDialogKind kind;
    const char* out;
    const char* status;
    std::optional<std::string> expected;
    bool line;  // a line on standard output
  } cases[] = {
      {FileDialogKind::Open, "/tmp/My Profiles/配置.xml", "0", "/tmp/My Profiles/配置.xml", false},
      {FileDialogKind::Save, "/tmp/new", "0", "/tmp/new", false},  // no extension added
      {FileDialogKind::Open, "", "1", std::nullopt, false},
      {FileDialogKind::Open, "", "5", std::nullopt, true},
  };
  // Status 1 gives a silent cancel; status 5 still gives a cancel, but a line is also printed to
  // standard output.
  for (const Case& c : cases) {
    ScopedEnv out("ZENITY_OUT", c.out);
    ScopedEnv status("ZENITY_STATUS", c.status);
    testing::internal::CaptureStdout();
    const auto chosen = m_dialogs.Show(m_owner, {c.kind, 0x4a0002f, L"Import «A»", L"Profile files", "*.xml"});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chosen, c.expected) << c.out << " " << c.status;
    EXPECT_EQ(!printed.empty(), c.line) << printed;
    // The args file is rewritten on every run, so each case checks its own arguments.
    const std::string args = ReadFileBytes(script + ".args");
    EXPECT_NE(args.find("--file-selection\n--title=Import «A»\n--file-filter=Profile files | *.xml\n"),
              std::string::npos)
        << args;
    EXPECT_EQ(args.find("--save\n") != std::string::npos, c.kind == FileDialogKind::Save);
  }
}

TEST_F(FileDialogTest, NeitherPortalNorZenityIsACancelAndALine) {
  TempDir empty;
  // With an empty PATH there is no zenity, and the bus has no portal.
  ScopedEnv path("PATH", empty.Path());
  testing::internal::CaptureStdout();
  EXPECT_EQ(Open(), std::nullopt);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("no file dialog"), std::string::npos) << printed;
  EXPECT_TRUE(Port::IsWindowEnabled(m_owner));
}

TEST_F(FileDialogTest, NoBusAtAllFallsBackToZenity) {
  TempDir empty;
  ScopedEnv path("PATH", empty.Path());
  // The address names a socket that does not exist, so the bus cannot be reached at all.
  ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + empty.Sub("nobus"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(Open(), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("no file dialog"), std::string::npos);
}

}  // namespace
