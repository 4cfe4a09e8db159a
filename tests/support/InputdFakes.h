// Fakes of keymora-inputd's kernel seams for tests and benchmarks: a keyboard whose events a
// test pushes, a clone that records its frames, the node list and a session policy. Each is
// safe to drive from the test's thread while the daemon's loop runs on another; readiness
// goes through an eventfd, as the real descriptors would signal it.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/platform/UnixFile.h"
#include "driver/inputd/InputNodes.h"
#include "driver/inputd/SessionPolicy.h"

namespace InputdFakes {

// A descriptor that is readable while something is pending, as a device's would be.
class Readiness {
 public:
  int Fd() const { return m_fd.Get(); }
  void Signal() {
    const uint64_t one = 1;
    if (write(m_fd.Get(), &one, sizeof one) < 0) {
      // The counter cannot overflow at these rates.
    }
  }
  void Take() {
    uint64_t count;
    if (read(m_fd.Get(), &count, sizeof count) < 0) {
      // Nothing was pending.
    }
  }

 private:
  UniqueFd m_fd{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

inline input_event Ev(uint16_t type, uint16_t code, int32_t value) {
  input_event e{};
  e.type = type;
  e.code = code;
  e.value = value;
  return e;
}

// What a keyboard and the kernel share: the events in flight and the keys held.
struct KeyboardState {
  std::mutex lock;
  std::deque<input_event> pending;  // guarded by lock
  Inputd::KeyBits down;             // guarded by lock: the kernel's key state
  bool gone = false;                // guarded by lock
  bool grabbed = false;             // guarded by lock
  std::vector<std::pair<uint16_t, int32_t>> leds;  // guarded by lock: LED writes received
  Readiness ready;

  // A HID keyboard's key: MSC_SCAN with its keyboard-page usage (0: none), the key, a report.
  void Key(uint16_t code, int usage, int value) {
    std::lock_guard<std::mutex> l(lock);
    if (usage) pending.push_back(Ev(EV_MSC, MSC_SCAN, 0x70000 | usage));
    pending.push_back(Ev(EV_KEY, code, value));
    pending.push_back(Ev(EV_SYN, SYN_REPORT, 0));
    down.set(code, value != 0);
    ready.Signal();
  }
  // Raw events as they are, without touching the key state.
  void Push(const std::vector<input_event>& events) {
    std::lock_guard<std::mutex> l(lock);
    pending.insert(pending.end(), events.begin(), events.end());
    ready.Signal();
  }
  void Unplug() {
    std::lock_guard<std::mutex> l(lock);
    gone = true;
    ready.Signal();
  }
};

class FakeKeySource : public Inputd::IKeySource {
 public:
  FakeKeySource(std::shared_ptr<KeyboardState> state, Inputd::InputId id, std::string name)
      : m_state(std::move(state)), m_id(id), m_name(std::move(name)) {}
  int Fd() const override { return m_state->ready.Fd(); }
  Inputd::InputId Id() const override { return m_id; }
  std::string Name() const override { return m_name; }
  bool HasKeys() const override { return true; }
  bool KeysDown(Inputd::KeyBits& down) override {
    std::lock_guard<std::mutex> l(m_state->lock);
    down = m_state->down;
    return true;
  }
  bool Grab() override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->grabbed = true;
    return true;
  }
  ReadResult Read(std::vector<input_event>& events) override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->ready.Take();
    if (m_state->gone) return ReadResult::kGone;
    if (m_state->pending.empty()) return ReadResult::kNothing;
    events.insert(events.end(), m_state->pending.begin(), m_state->pending.end());
    m_state->pending.clear();
    return ReadResult::kEvents;
  }
  void SetLed(uint16_t code, int32_t value) override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->leds.push_back({code, value});
  }

 private:
  std::shared_ptr<KeyboardState> m_state;
  Inputd::InputId m_id;
  std::string m_name;
};

// What the system sees of a clone: the frames written and the LED changes it makes.
struct CloneState {
  std::mutex lock;
  std::string name;                              // guarded by lock
  std::vector<std::vector<input_event>> frames;  // guarded by lock
  std::deque<std::pair<uint16_t, int32_t>> leds;  // guarded by lock: the system's LED changes
  bool alive = true;                             // guarded by lock
  Readiness ready;

  // The key events the clone emitted, as "code:value".
  std::vector<std::string> Keys() {
    std::lock_guard<std::mutex> l(lock);
    std::vector<std::string> keys;
    for (const auto& frame : frames)
      for (const input_event& e : frame)
        if (e.type == EV_KEY) keys.push_back(std::to_string(e.code) + ":" + std::to_string(e.value));
    return keys;
  }
  void SetLed(uint16_t code, int32_t value) {
    std::lock_guard<std::mutex> l(lock);
    leds.push_back({code, value});
    ready.Signal();
  }
};

class FakeSink : public Inputd::IPassThroughSink {
 public:
  explicit FakeSink(std::shared_ptr<CloneState> state) : m_state(std::move(state)) {}
  ~FakeSink() override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->alive = false;
  }
  int Fd() const override { return m_state->ready.Fd(); }
  bool Emit(const std::vector<input_event>& frame) override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->frames.push_back(frame);
    return true;
  }
  bool ReadLed(uint16_t& code, int32_t& value) override {
    std::lock_guard<std::mutex> l(m_state->lock);
    m_state->ready.Take();
    if (m_state->leds.empty()) return false;
    code = m_state->leds.front().first;
    value = m_state->leds.front().second;
    m_state->leds.pop_front();
    return true;
  }

 private:
  std::shared_ptr<CloneState> m_state;
};

// The machine's nodes: a test plugs keyboards in by path.
class FakeNodes : public Inputd::IInputNodes {
 public:
  struct Node {
    std::shared_ptr<KeyboardState> keyboard;
    Inputd::InputId id;
    std::string name;
  };

  std::shared_ptr<KeyboardState> Plug(const std::string& path, Inputd::InputId id, const std::string& name) {
    auto keyboard = std::make_shared<KeyboardState>();
    std::lock_guard<std::mutex> l(m_lock);
    m_nodes[path] = Node{keyboard, id, name};
    m_new.push_back(path);
    m_ready.Signal();
    return keyboard;
  }
  // The clone made of the node at `path`; null when there is none yet.
  std::shared_ptr<CloneState> CloneOf(const std::string& path) {
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_clones.find(path);
    return it == m_clones.end() ? nullptr : it->second;
  }

  int WatchFd() const override { return m_ready.Fd(); }
  std::vector<std::string> TakeNewNodes(bool everyNode) override {
    std::lock_guard<std::mutex> l(m_lock);
    m_ready.Take();
    std::vector<std::string> nodes;
    if (everyNode)
      for (const auto& [path, node] : m_nodes) nodes.push_back(path);
    else
      nodes = m_new;
    m_new.clear();
    return nodes;
  }
  std::unique_ptr<Inputd::IKeySource> Open(const std::string& path) override {
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_nodes.find(path);
    if (it == m_nodes.end()) return nullptr;
    auto source = std::make_unique<FakeKeySource>(it->second.keyboard, it->second.id, it->second.name);
    m_opened[source.get()] = path;
    return source;
  }
  std::unique_ptr<Inputd::IPassThroughSink> Clone(Inputd::IKeySource& source, const std::string& name) override {
    std::lock_guard<std::mutex> l(m_lock);
    auto state = std::make_shared<CloneState>();
    state->name = name;
    m_clones[m_opened[&source]] = state;
    return std::make_unique<FakeSink>(state);
  }

 private:
  std::mutex m_lock;
  std::map<std::string, Node> m_nodes;                          // guarded by m_lock
  std::vector<std::string> m_new;                               // guarded by m_lock
  std::map<const void*, std::string> m_opened;                  // guarded by m_lock
  std::map<std::string, std::shared_ptr<CloneState>> m_clones;  // guarded by m_lock
  Readiness m_ready;
};

// Sessions: which users may connect and which one the seat shows; a change wakes the daemon.
class FakeSessions : public Inputd::ISessionPolicy {
 public:
  void SetActiveUser(uid_t uid) {
    {
      std::lock_guard<std::mutex> l(m_lock);
      m_active = uid;
    }
    m_ready.Signal();
  }
  // Lets a test that runs as root stand for an ordinary user.
  void SetRootAlwaysActive(bool always) {
    std::lock_guard<std::mutex> l(m_lock);
    m_rootAlways = always;
  }
  bool MayConnect(uid_t uid) override { return IsActive(uid); }
  bool IsActive(uid_t uid) override {
    std::lock_guard<std::mutex> l(m_lock);
    return (uid == 0 && m_rootAlways) || uid == m_active;
  }
  int Fd() const override { return m_ready.Fd(); }
  void Flush() override { m_ready.Take(); }

 private:
  std::mutex m_lock;
  uid_t m_active = getuid();  // guarded by m_lock
  bool m_rootAlways = true;   // guarded by m_lock
  Readiness m_ready;
};

}  // namespace InputdFakes
