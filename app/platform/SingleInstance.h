// SingleInstance: one running program per product and user, and the request by which a
// second start raises the first one's main window.
//
// Linux realization of the named mutex and the window-property mark: an flock on
// "<device name>.lock" and a Unix stream socket "<device name>.sock", both in
// $XDG_RUNTIME_DIR (fallback: a private 0700 folder /tmp/keymora-<uid>). The socket is
// bound only while the lock is held, so whoever holds the lock owns the socket; a stale
// socket left by a crash is removed before binding. Both descriptors are close-on-exec, so
// programs that Keymora starts never inherit the lock.
//
// Protocol: the second start connects, sends "raise\n" and reads one line: "raised\n" when
// the first instance raised a marked main window, "no-window\n" when it has none yet.
// Either side gives the other one deadline for the whole exchange, however the bytes
// trickle in: the first instance answers on its UI thread, and a second start must not
// hang on a first instance that has stopped answering.
//
// Threads: everything runs on the UI thread.
#pragma once

#include <functional>
#include <string>

#include "app/platform/UnixFile.h"

class SingleInstance {
 public:
  enum class Role { First, Second };
  // How a raise request ended: Failed when nobody listens or the connection ended without
  // an answer, TimedOut when the first instance did not answer in time.
  enum class RaiseAnswer { Raised, NoWindow, Failed, TimedOut };

  explicit SingleInstance(const std::wstring& deviceName);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock. First when it was taken, and also when it cannot be taken at all (no
  // usable runtime folder, a file error): the program then runs without the socket.
  Role Acquire();

  // Second start: asks the first instance to raise its window. The connection, the request
  // and the answer together take at most `timeoutMs`.
  RaiseAnswer RequestRaise(int timeoutMs = 1000) const;

  // First instance: the listening socket to poll for input (-1 without one), and the
  // handler that raises the marked main window (returns false while there is none).
  int ListenFd() const { return m_listen.Get(); }
  void SetRaiseHandler(std::function<bool()> handler) { m_raise = std::move(handler); }
  // Answers the pending requests, spending at most kServeBudgetMs in all on them however
  // slowly their clients write; requests still waiting then are left for the next call.
  void HandleRequests();
  static constexpr int kServeBudgetMs = 200;

  const std::string& LockPath() const { return m_lockPath; }
  const std::string& SocketPath() const { return m_socketPath; }

 private:
  std::string m_lockPath;
  std::string m_socketPath;
  UniqueFd m_lock;
  UniqueFd m_listen;
  bool m_ownsSocket = false;
  std::function<bool()> m_raise;
};

// The folder for the lock and the socket: $XDG_RUNTIME_DIR when it is an absolute
// directory, else /tmp/keymora-<uid>, created 0700 and accepted only when lstat shows a
// real directory owned by this user that nobody else can enter. Empty when neither works.
std::string RuntimeFolder();
