// ctest-label: shell
// The program's platform base: folders, the settings key, the UI language and the
// single-instance lock with its raise request.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <thread>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/platform/Folders.h"
#include "app/platform/SettingsStore.h"
#include "app/platform/SingleInstance.h"
#include "app/platform/UiLanguage.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "vexui/core/Manager.h"
#include "vexui/port/StringConv.h"

namespace fs = std::filesystem;
extern char** environ;
using VexUI::WideFromUtf8;

namespace {

// Sets an environment variable for one scope (unset when value is null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old, m_had = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { m_had ? setenv(m_name.c_str(), m_old.c_str(), 1) : unsetenv(m_name.c_str()); }

 private:
  std::string m_name, m_old;
  bool m_had = false;
};

}  // namespace

TEST(Folders, DataFolderFollowsXdgAndDeviceName) {
  TempDir tmp;
  ScopedEnv data("XDG_DATA_HOME", tmp.Path().c_str());
  VexUI::Manager::SetDeviceName(L"Foo");
  EXPECT_EQ(DataFolder(), tmp.WPath() + L"/Foo Files/");
  VexUI::Manager::SetDeviceName(L"Keymora");
  EXPECT_EQ(DataFolder(), tmp.WPath() + L"/Keymora Files/");
  {
    // A relative XDG_DATA_HOME is not valid and falls back to HOME.
    ScopedEnv rel("XDG_DATA_HOME", "relative/dir");
    ScopedEnv home("HOME", tmp.Path().c_str());
    EXPECT_EQ(LocalAppDataFolder(), tmp.WPath() + L"/.local/share");
  }
}

TEST(Folders, ProgramFolderHoldsTheExecutable) {
  const std::wstring folder = ProgramFolder();
  EXPECT_EQ(ProgramFolderSlash(), folder + L"/");
  EXPECT_TRUE(fs::exists(VexUI::Utf8FromWide(folder) + "/PlatformTest"));
}

TEST(Folders, CreateFolderWithParents) {
  TempDir tmp;
  const std::string deep = tmp.Sub("a/b/c");
  EXPECT_TRUE(CreateFolderWithParents(WideFromUtf8(deep)));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(CreateFolderWithParents(WideFromUtf8(deep)));  // already there
  EXPECT_TRUE(CreateFolderWithParents(WideFromUtf8(tmp.Sub("x/y/"))));  // trailing slash
  EXPECT_TRUE(fs::is_directory(tmp.Sub("x/y")));
  // A file in the way of an ancestor: the last creation fails.
  WriteFileBytes(tmp.Sub("file"), "x");
  EXPECT_FALSE(CreateFolderWithParents(WideFromUtf8(tmp.Sub("file/sub/leaf"))));
}

TEST(SettingsStore, KeyLifecycleAndValues) {
  TempDir tmp;
  ScopedEnv cfg("XDG_CONFIG_HOME", tmp.Path().c_str());
  SettingsStore key(L"Foo");
  EXPECT_EQ(key.FilePath(), tmp.Sub("Foo/settings.conf"));
  EXPECT_EQ(key.Open(), SettingsStore::KeyState::Missing);
  // A write never creates the key.
  EXPECT_FALSE(key.Write(L"LCID", L"1033"));
  EXPECT_FALSE(fs::exists(key.FilePath()));
  ASSERT_TRUE(key.Create());
  EXPECT_EQ(key.Open(), SettingsStore::KeyState::Exists);
  EXPECT_FALSE(key.Read(L"LCID").has_value());

  EXPECT_TRUE(key.Write(L"LCID", L"2052"));
  EXPECT_TRUE(key.Write(L"exit_mode", L"1"));
  EXPECT_TRUE(key.Write(L"LCID", L"1033"));  // replaced, not duplicated
  EXPECT_EQ(ReadFileBytes(key.FilePath()), "LCID=1033\nexit_mode=1\n");
  // Any text survives the line format; names that cannot be stored are refused.
  EXPECT_TRUE(key.Write(L"odd", L"a=b\nc\\d 中"));
  EXPECT_EQ(key.Read(L"odd").value_or(L"?"), L"a=b\nc\\d 中");
  EXPECT_FALSE(key.Write(L"a=b", L"1"));
  EXPECT_FALSE(key.Write(L"", L"1"));
  EXPECT_TRUE(key.Remove(L"exit_mode"));
  EXPECT_FALSE(key.Read(L"exit_mode").has_value());
  EXPECT_EQ(key.Read(L"LCID").value_or(L""), L"1033");
  // No temporary files stay behind after the atomic replacements.
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Sub("Foo")), fs::directory_iterator()), 1);
}

TEST(SettingsStore, UnreadableKeyFailsAndSlashStaysInside) {
  TempDir tmp;
  ScopedEnv cfg("XDG_CONFIG_HOME", tmp.Path().c_str());
  EXPECT_EQ(SettingsStore(L"a/../b").FilePath(), tmp.Sub("a_.._b/settings.conf"));
  // The configuration folder is a file: the key can be neither opened nor created.
  ScopedEnv bad("XDG_CONFIG_HOME", (tmp.Sub("plain")).c_str());
  WriteFileBytes(tmp.Sub("plain"), "");
  SettingsStore key(L"Foo");
  EXPECT_EQ(key.Open(), SettingsStore::KeyState::Failed);
  EXPECT_FALSE(key.Create());
}

TEST(UiLanguage, LocaleVariablesInOrder) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int expected;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", 1033},
      {nullptr, nullptr, "en_GB.UTF-8", 1033},  // every English locale is English
      {nullptr, nullptr, "de_DE.UTF-8", 2052},
      {nullptr, nullptr, "zh_CN.UTF-8", 2052},
      {nullptr, nullptr, "C", 1033},
      {nullptr, nullptr, "POSIX", 1033},
      {nullptr, nullptr, nullptr, 1033},
      {"", "", "", 1033},
      {"fr_FR.UTF-8", nullptr, "en_US.UTF-8", 2052},  // LC_ALL first
      {nullptr, "en_US.UTF-8", "de_DE.UTF-8", 1033},  // then LC_MESSAGES
      {"", "de_DE@euro", "en_US", 2052},              // empty values are skipped
      {nullptr, nullptr, "english", 2052},            // only the language code counts
  };
  for (const Case& c : cases) {
    ScopedEnv a("LC_ALL", c.lcAll), m("LC_MESSAGES", c.lcMessages), l("LANG", c.lang);
    EXPECT_EQ(DefaultUiLanguageId(), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  TempDir m_runtime;
  ScopedEnv m_env{"XDG_RUNTIME_DIR", m_runtime.Path().c_str()};
};

using RaiseAnswer = SingleInstance::RaiseAnswer;

// Runs one raise request from a client thread while this thread serves the socket, as the
// first instance's UI thread does.
RaiseAnswer AskToRaise(SingleInstance& first, const SingleInstance& second) {
  std::atomic<bool> done{false};
  RaiseAnswer raised = RaiseAnswer::Failed;
  std::thread client([&] {
    raised = second.RequestRaise(2000);
    done = true;
  });
  while (!done) {
    first.HandleRequests();
    usleep(1000);
  }
  client.join();
  return raised;
}

TEST_F(SingleInstanceTest, SecondInstanceRaisesFirst) {
  SingleInstance first(L"Foo");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
  EXPECT_EQ(first.LockPath(), m_runtime.Sub("Foo.lock"));
  ASSERT_GE(first.ListenFd(), 0);
  int raises = 0;
  bool haveWindow = false;
  first.SetRaiseHandler([&] {
    ++raises;
    return haveWindow;
  });

  SingleInstance second(L"Foo");
  EXPECT_EQ(second.Acquire(), SingleInstance::Role::Second);
  EXPECT_EQ(AskToRaise(first, second), RaiseAnswer::NoWindow);
  haveWindow = true;
  EXPECT_EQ(AskToRaise(first, second), RaiseAnswer::Raised);
  EXPECT_EQ(raises, 2);

  // Another product is its own single instance.
  SingleInstance other(L"Bar");
  EXPECT_EQ(other.Acquire(), SingleInstance::Role::First);
}

TEST_F(SingleInstanceTest, StaleSocketIsReplacedAndReleasedLockIsFree) {
  // A socket file left by a crashed instance does not stop the next first instance.
  WriteFileBytes(m_runtime.Sub("Foo.sock"), "");
  {
    SingleInstance first(L"Foo");
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    EXPECT_GE(first.ListenFd(), 0);
  }
  EXPECT_FALSE(fs::exists(m_runtime.Sub("Foo.sock")));
  SingleInstance again(L"Foo");
  EXPECT_EQ(again.Acquire(), SingleInstance::Role::First);
  // A second start while the first has no socket yet asks nobody and gets no answer.
  SingleInstance second(L"Foo");
  ASSERT_EQ(second.Acquire(), SingleInstance::Role::Second);
  unlink(again.SocketPath().c_str());
  EXPECT_EQ(second.RequestRaise(100), RaiseAnswer::Failed);
}

// A client of the first instance's socket, as any program of the same user can open.
UniqueFd ConnectTo(const std::string& path, bool nonBlocking = false) {
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0));
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fd.Reset();
  return fd;
}

// Writes one byte every 150 ms, never a whole line, until told to stop.
class Trickler {
 public:
  explicit Trickler(int fd)
      : m_thread([this, fd] {
          while (!m_stop && send(fd, "r", 1, MSG_NOSIGNAL) == 1) {
            m_sent = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
          }
        }) {}
  ~Trickler() {
    m_stop = true;
    m_thread.join();
  }
  bool Started() const { return m_sent; }

 private:
  std::atomic<bool> m_stop{false}, m_sent{false};
  std::thread m_thread;
};

TEST_F(SingleInstanceTest, TricklingClientsGetOneDeadlineBetweenThem) {
  SingleInstance first(L"Foo");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
  first.SetRaiseHandler([] { return true; });
  {
    std::vector<UniqueFd> clients;
    std::vector<std::unique_ptr<Trickler>> tricklers;
    for (int i = 0; i < 3; ++i) {
      clients.push_back(ConnectTo(first.SocketPath()));
      ASSERT_TRUE(clients.back().Valid());
      tricklers.push_back(std::make_unique<Trickler>(clients.back().Get()));
    }
    ASSERT_TRUE(WaitUntil(2000, [&] {
      for (const auto& t : tricklers)
        if (!t->Started()) return false;
      return true;
    }));
    // Each would hold the UI thread for seconds with a wait that starts again at every
    // byte, and for one budget each with a deadline per request.
    const auto t0 = std::chrono::steady_clock::now();
    first.HandleRequests();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2 * SingleInstance::kServeBudgetMs + 100));
  }
  // The instance still answers once they have gone.
  SingleInstance second(L"Foo");
  ASSERT_EQ(second.Acquire(), SingleInstance::Role::Second);
  EXPECT_EQ(AskToRaise(first, second), RaiseAnswer::Raised);
}

TEST_F(SingleInstanceTest, SecondStartGivesUpOnAFirstInstanceThatDoesNotAnswer) {
  enum class Hang { Silent, QueueFull, TrickledAnswer };
  for (Hang hang : {Hang::Silent, Hang::QueueFull, Hang::TrickledAnswer}) {
    SCOPED_TRACE(static_cast<int>(hang));
    SingleInstance first(L"Foo");
    ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
    std::vector<UniqueFd> queued;
    if (hang == Hang::QueueFull) {
      // Earlier starts fill the listening queue of a first instance that never accepts;
      // connect then waits for room.
      for (;;) {
        UniqueFd c = ConnectTo(first.SocketPath(), true);
        if (!c.Valid()) break;
        queued.push_back(std::move(c));
        ASSERT_LT(queued.size(), 1000u);
      }
      ASSERT_EQ(errno, EAGAIN);
    }
    SingleInstance second(L"Foo");
    ASSERT_EQ(second.Acquire(), SingleInstance::Role::Second);
    // The first instance accepts and answers a byte at a time, never a whole line.
    UniqueFd accepted;
    std::unique_ptr<Trickler> answer;
    std::thread acceptor([&] {
      pollfd p{first.ListenFd(), POLLIN, 0};
      if (hang != Hang::TrickledAnswer || poll(&p, 1, 2000) != 1) return;
      accepted.Reset(accept4(first.ListenFd(), nullptr, nullptr, SOCK_CLOEXEC));
      if (accepted.Valid()) answer = std::make_unique<Trickler>(accepted.Get());
    });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(second.RequestRaise(300), RaiseAnswer::TimedOut);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(290));
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    acceptor.join();
    if (hang == Hang::TrickledAnswer) {
      EXPECT_TRUE(answer && answer->Started());
    }
    answer.reset();
  }
}

TEST_F(SingleInstanceTest, ChildProcessDoesNotInheritTheLock) {
  SingleInstance first(L"Foo");
  ASSERT_EQ(first.Acquire(), SingleInstance::Role::First);
  // A child that outlives the lock's owner must not keep the lock or the socket.
  pid_t child;
  const char* argv[] = {"/bin/sleep", "3", nullptr};
  ASSERT_EQ(posix_spawn(&child, "/bin/sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  std::string fds;
  for (const auto& e : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd")) {
    std::error_code ec;
    fds += fs::read_symlink(e.path(), ec).string() + "\n";
  }
  EXPECT_EQ(fds.find("Foo.lock"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

TEST_F(SingleInstanceTest, OddAndLongNames) {
  SingleInstance slash(L"a/b%");
  EXPECT_EQ(slash.LockPath(), m_runtime.Sub("a%2Fb%25.lock"));
  EXPECT_EQ(slash.Acquire(), SingleInstance::Role::First);
  // A socket path past sun_path is shortened with a hash of the name and still works.
  const std::wstring longName(120, L'k');
  SingleInstance a(longName);
  EXPECT_LT(a.SocketPath().size(), 108u);
  ASSERT_EQ(a.Acquire(), SingleInstance::Role::First);
  SingleInstance b(longName);
  ASSERT_EQ(b.Acquire(), SingleInstance::Role::Second);
  a.SetRaiseHandler([] { return true; });
  EXPECT_EQ(AskToRaise(a, b), RaiseAnswer::Raised);
}

TEST(SingleInstanceFallback, PrivateTmpFolderWithoutRuntimeDir) {
  ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
  const std::string folder = RuntimeFolder();
  ASSERT_EQ(folder, "/tmp/keymora-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}
