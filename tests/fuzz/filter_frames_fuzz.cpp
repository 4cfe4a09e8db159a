// Drives the key filter's core with what a hostile or confused program and odd keyboards can
// produce: raw socket frames, well-formed requests, connections of two processes coming and
// going, keys of three keyboards and session switches, in any order. A recording output
// holds the core to the protocol as the program sees it: every reply decodes, answers a
// request of its connection, and at most one wait is open; the system sees every key it got
// released; and once every keyboard is gone the program holds no key either.
//
// Input: a sequence of operations, each an opcode byte whose low three bits pick the kind:
//   0, 1  a raw frame: a 2-byte little-endian length, then that many bytes (fewer at the end)
//   2     a well-formed request (code and connection from the opcode; a table takes a count
//         byte and one usage byte per entry)
//   3     connect, 4 disconnect, 5 a key (two more bytes: key code, usage), 6 a keyboard
//         unplugged, 7 the session switched away or back
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "driver/FilterSocketProtocol.h"
#include "driver/inputd/FilterCore.h"

namespace {

using namespace FilterSocket;

constexpr int kConnections = 4;
constexpr int kDevices = 3;
constexpr pid_t kPids[2] = {100, 200};
constexpr uint32_t kCodes[4] = {kSetTable, kPrepare, kStart, kWaitKey};

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "filter_frames: %s\n", what);
  std::abort();
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_pos >= m_size; }
  uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
  // Up to `count` bytes in place; fewer at the end of the input.
  const uint8_t* Take(size_t count, size_t& got) {
    got = std::min(count, m_size - m_pos);
    const uint8_t* p = m_data + m_pos;
    m_pos += got;
    return p;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Whether the core must accept `frame` as a request, by the protocol's rules alone.
bool IsValidRequest(const uint8_t* data, size_t size, Frame& f) {
  if (!DecodeFrame(data, size, f) || f.status != kOk) return false;
  switch (f.code) {
    case kSetTable: return f.length % kTableEntrySize == 0;
    case kPrepare:
    case kStart:
    case kWaitKey: return f.length == 0;
    default: return false;
  }
}

// A decoded frame encodes back to the very same bytes, and any header fields with any payload
// encode to a frame that decodes to them.
void CheckRoundTrip(const uint8_t* data, size_t size) {
  uint8_t again[kMaxFrame];
  Frame f;
  if (DecodeFrame(data, size, f)) {
    const size_t n = EncodeFrame(f.code, f.status, f.payload, f.length, again);
    Require(n == size && std::memcmp(again, data, size) == 0, "a decoded frame does not encode to its bytes");
  }
  if (size < kHeaderSize) return;
  const size_t length = size - kHeaderSize;
  const size_t n = EncodeFrame(GetU32(data + 4), GetU32(data + 8), data + kHeaderSize, length, again);
  if (length > kMaxPayload) return Require(n == 0, "an oversized payload was encoded");
  Require(n == size && DecodeFrame(again, n, f), "an encoded frame does not decode");
  Require(f.code == GetU32(data + 4) && f.status == GetU32(data + 8) && f.length == length &&
              (length == 0 || std::memcmp(f.payload, data + kHeaderSize, length) == 0),
          "a frame decodes to other fields than it was encoded with");
}

class Harness : private Inputd::IFilterOutput {
 public:
  void Run(Input& in) {
    while (!in.Empty()) {
      const uint8_t op = in.Byte();
      const int connection = (op >> 3) % kConnections;
      switch (op & 7) {
        case 0:
        case 1: {
          size_t got;
          const size_t low = in.Byte();
          const size_t length = std::min<size_t>(low | in.Byte() << 8, kMaxFrame + 1);
          const uint8_t* frame = in.Take(length, got);
          CheckRoundTrip(frame, got);
          FeedFrame(connection, frame, got);
          break;
        }
        case 2: Request(connection, kCodes[(op >> 5) & 3], in); break;
        case 3: Connect(connection, kPids[(op >> 5) & 1], !(op & 0x40)); break;
        case 4:
          m_open.erase(connection);
          m_outstanding.erase(connection);
          m_core.Disconnect(connection);
          break;
        case 5: {
          const int code = in.Byte();
          const int usage = in.Byte();
          m_core.Key((op >> 3) % kDevices, code, usage, (op >> 5) % 3);
          break;
        }
        case 6: m_core.DeviceRemoved((op >> 3) % kDevices); break;
        case 7: m_core.SetSessionActive(op & 8); break;
      }
      CheckState();
    }
    Finish();
  }

 private:
  // A well-formed request, so that deep states need no luck with headers.
  void Request(int connection, uint32_t code, Input& in) {
    uint8_t payload[kMaxPayload] = {};
    size_t length = 0;
    if (code == kSetTable) {
      const size_t entries = in.Byte();
      for (size_t i = 0; i < entries; ++i, length += kTableEntrySize) {
        PutU16(payload + length, in.Byte());
        payload[length + 2] = kKeyboardUsagePage;
        payload[length + 3] = 0x02;
      }
    }
    uint8_t frame[kMaxFrame];
    FeedFrame(connection, frame, EncodeFrame(code, kOk, payload, length, frame));
  }

  void FeedFrame(int connection, const uint8_t* data, size_t size) {
    if (!m_open.count(connection)) {
      const size_t before = m_outputs;
      m_core.Frame(connection, data, size);
      Require(m_outputs == before, "a frame of an unknown connection had an effect");
      return;
    }
    Frame f;
    const bool valid = IsValidRequest(data, size, f);
    if (valid && f.code == kWaitKey) ++m_outstanding[connection];
    m_current = connection;
    m_currentCode = valid ? f.code : 0;
    m_replied = false;
    m_core.Frame(connection, data, size);
    m_current = -1;
    if (!valid) {
      Require(!m_open.count(connection), "a malformed frame left its connection open");
      return;
    }
    Require(m_open.count(connection), "a valid request closed its connection");
    if (f.code != kWaitKey) Require(m_replied, "a request went unanswered");
    if (f.code == kSetTable) {
      std::set<int> table;
      for (size_t i = 0; i < f.length; i += kTableEntrySize)
        if (GetU16(f.payload + i) && f.payload[i + 2] == kKeyboardUsagePage) table.insert(GetU16(f.payload + i));
      Require(m_core.Table() == table, "the table differs from the one sent");
    }
  }

  void Connect(int connection, pid_t pid, bool allowed) {
    if (m_open.count(connection)) return;  // a descriptor is never accepted twice
    const bool expected = allowed && (m_open.empty() || pid == m_pid);
    m_connecting = connection;
    const bool accepted = m_core.Connect(connection, pid, allowed);
    m_connecting = -1;
    Require(accepted == expected, "one session at a time of allowed peers only");
    if (!accepted) {
      Require(!m_open.count(connection) && m_closedRefused, "a refused connection was not closed");
      m_closedRefused = false;
      return;
    }
    if (m_open.empty()) m_pid = pid;
    m_open.insert(connection);
  }

  void CheckState() {
    size_t open = 0;
    for (const auto& [connection, count] : m_outstanding) {
      Require(m_open.count(connection), "a closed connection still has a wait");
      open += count;
    }
    Require(open <= 1, "more than one wait is open");
    Require(m_core.WaitOpen() == (open == 1), "the core's open wait disagrees with the replies");
    Require(m_core.HasSession() == !m_open.empty(), "the session outlived its connections or ended early");
    // Queued presses are bounded by the limit; a queued release belongs to a queued press or
    // to one the program holds.
    Require(m_core.QueuedEvents() <= 2 * Inputd::FilterCore::kQueueLimit + m_programHeld.size(),
            "the event queue outgrew its bound");
  }

  // Every keyboard goes away: nothing may stay held at the system, and the program, waiting
  // until the queue is empty, must have heard the release of every press it heard.
  void Finish() {
    for (int device = 0; device < kDevices; ++device) m_core.DeviceRemoved(device);
    CheckState();
    for (const auto& [device, held] : m_systemHeld) Require(held.empty(), "a passed key stays down at the system");
    if (m_open.empty() || !m_core.SessionActive()) return;
    const int connection = *m_open.begin();
    uint8_t wait[kMaxFrame];
    const size_t size = EncodeFrame(kWaitKey, kOk, nullptr, 0, wait);
    // Unplugging queued only releases, so every press still queued was there before.
    m_pressesHeard = 0;
    while (m_core.QueuedEvents() > 0) {
      FeedFrame(connection, wait, size);
      CheckState();
      Require(!m_core.WaitOpen(), "a wait left a queued event waiting");
    }
    Require(m_pressesHeard <= Inputd::FilterCore::kQueueLimit, "more presses were queued than the limit");
    Require(m_programHeld.empty(), "the program holds a key whose release never came");
  }

  // IFilterOutput
  void PassThrough(int device, int code, int value) override {
    ++m_outputs;
    Require(device >= 0 && device < kDevices && value >= 0 && value <= 2, "a pass-through of an unknown key");
    if (value == 1) m_systemHeld[device].insert(code);
    else if (value == 0) m_systemHeld[device].erase(code);
  }

  void Send(int connection, const uint8_t* data, size_t size) override {
    ++m_outputs;
    Require(m_open.count(connection), "a reply to a connection that is not open");
    Frame f;
    Require(DecodeFrame(data, size, f), "a reply does not decode");
    if (f.code != kWaitKey) {
      Require(connection == m_current && f.code == m_currentCode && !m_replied, "a reply nobody asked for");
      Require(f.status == kOk && f.length == 0, "a request's reply is not a plain kOk");
      m_replied = true;
      return;
    }
    Require(m_outstanding[connection] > 0, "a wait's reply without a wait");
    if (--m_outstanding[connection] == 0) m_outstanding.erase(connection);
    if (f.status == kCancelled) {
      Require(f.length == 0, "a cancelled wait carries a payload");
      return;
    }
    Require(f.status == kOk && f.length == kEventSize, "a wait's reply is neither an event nor cancelled");
    const KeyEvent e = DecodeEvent(f.payload);
    Require(e.usagePage == kKeyboardUsagePage && (e.flags & ~1) == 0 && e.keyCode != 0, "a malformed key event");
    Require(m_core.SessionActive(), "an event reached a session that is switched away");
    if (e.Pressed()) {
      m_programHeld.insert(e.keyCode);
      ++m_pressesHeard;
    } else {
      const auto it = m_programHeld.find(e.keyCode);
      Require(it != m_programHeld.end(), "a release reached the program without its press");
      m_programHeld.erase(it);
    }
  }

  void Close(int connection) override {
    ++m_outputs;
    if (connection == m_connecting) {
      m_closedRefused = true;
      return;
    }
    Require(m_open.count(connection), "a close of a connection that is not open");
    m_open.erase(connection);
    m_outstanding.erase(connection);
  }

  void ReleaseVirtualKeys() override {
    ++m_outputs;
    m_programHeld.clear();
  }

  Inputd::FilterCore m_core{*this};
  std::set<int> m_open;
  pid_t m_pid = 0;
  std::map<int, int> m_outstanding;  // waits sent and not answered, by connection
  int m_current = -1;                // the connection whose frame is being handled
  uint32_t m_currentCode = 0;
  bool m_replied = false;
  int m_connecting = -1;
  bool m_closedRefused = false;
  size_t m_outputs = 0;
  std::multiset<int> m_programHeld;           // usages pressed and not released, as the program heard
  size_t m_pressesHeard = 0;
  std::map<int, std::set<int>> m_systemHeld;  // key codes down at the system, by device
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  Harness harness;
  harness.Run(input);
  return 0;
}
