// The key filter's logic.
#include "driver/inputd/FilterCore.h"

#include <chrono>

#include "driver/FilterSocketProtocol.h"

namespace Inputd {

using namespace FilterSocket;

FilterCore::FilterCore(IFilterOutput& output)
    : m_out(output), m_clock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }) {}

bool FilterCore::Connect(int connection, pid_t pid, bool allowed) {
  // The cap bounds the descriptors one process can make the daemon hold.
  if (!allowed || (!m_connections.empty() && pid != m_pid) || m_connections.size() >= kMaxConnections) {
    m_out.Close(connection);
    return false;
  }
  if (m_connections.empty()) {
    m_pid = pid;
    m_lastWaitMs = m_clock();
  }
  m_connections.insert(connection);
  return true;
}

void FilterCore::EndSession() {
  const std::set<int> connections = std::move(m_connections);
  m_connections.clear();
  for (int connection : connections) m_out.Close(connection);
  if (!connections.empty()) ClearSession();
}

void FilterCore::Disconnect(int connection) {
  if (!m_connections.erase(connection)) return;
  if (m_waiting == connection) m_waiting = -1;
  if (m_connections.empty()) ClearSession();
}

void FilterCore::Reject(int connection) {
  Disconnect(connection);
  m_out.Close(connection);
}

void FilterCore::ClearSession() {
  m_table.clear();
  m_queue.clear();
  m_queuedPresses = 0;
  m_delivered.clear();
  m_waiting = -1;
  if (m_suspended) {
    m_suspended = false;
    m_out.InterceptionSuspended(false);
  }
  m_pid = 0;
  // The next session starts active; the daemon tells the core otherwise when it connects.
  m_active = true;
  m_out.ReleaseVirtualKeys();
}

void FilterCore::SetSessionActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  if (!active) {
    // The other user's keys must not reach this session, nor its held keys stay down.
    m_queue.clear();
    m_queuedPresses = 0;
    m_delivered.clear();
    m_out.ReleaseVirtualKeys();
  }
}

void FilterCore::Reply(int connection, uint32_t code, uint32_t status, const uint8_t* payload, size_t length) {
  uint8_t frame[kMaxFrame];
  const size_t size = EncodeFrame(code, status, payload, length, frame);
  m_out.Send(connection, frame, size);
}

void FilterCore::Frame(int connection, const uint8_t* data, size_t size) {
  if (!m_connections.count(connection)) return;
  FilterSocket::Frame f;
  if (!DecodeFrame(data, size, f) || f.status != kOk) return Reject(connection);
  switch (f.code) {
    case kSetTable:
      if (f.length % kTableEntrySize) return Reject(connection);
      m_table.clear();
      for (size_t i = 0; i < f.length; i += kTableEntrySize) {
        const uint16_t usage = GetU16(f.payload + i);
        if (usage != 0 && f.payload[i + 2] == kKeyboardUsagePage) m_table.insert(usage);
      }
      return Reply(connection, f.code, kOk, nullptr, 0);
    case kPrepare:
    case kStart:
      if (f.length) return Reject(connection);
      return Reply(connection, f.code, kOk, nullptr, 0);
    case kWaitKey:
      if (f.length) return Reject(connection);
      if (m_waiting >= 0) Reply(m_waiting, kWaitKey, kCancelled, nullptr, 0);
      m_waiting = connection;
      m_lastWaitMs = m_clock();
      if (m_suspended) {
        m_suspended = false;
        m_out.InterceptionSuspended(false);
      }
      return Deliver();
    default:
      return Reject(connection);
  }
}

void FilterCore::Queue(int usage, bool pressed) {
  if (pressed) {
    if (m_queuedPresses >= kQueueLimit) return;  // dropped with its release
    ++m_queuedPresses;
    m_delivered.insert(usage);
  } else {
    const auto it = m_delivered.find(usage);
    if (it == m_delivered.end()) return;  // its press was dropped or never seen
    m_delivered.erase(it);
  }
  m_queue.push_back({static_cast<uint16_t>(usage), pressed});
  Deliver();
}

void FilterCore::Deliver() {
  if (m_waiting < 0 || m_queue.empty() || !m_active) return;
  const Event e = m_queue.front();
  m_queue.pop_front();
  if (e.pressed) --m_queuedPresses;
  uint8_t event[kEventSize];
  EncodeEvent(KeyEvent{e.usage, kKeyboardUsagePage, static_cast<uint8_t>(e.pressed ? 1 : 0)}, event);
  const int connection = m_waiting;
  m_waiting = -1;
  Reply(connection, kWaitKey, kOk, event, sizeof event);
}

void FilterCore::Key(int device, int code, int usage, int value) {
  auto& routes = m_routes[device];
  // A press of a key that is already down keeps the route of the first press and counts as
  // a repeat: the keyboard filter can report a press twice when it resynchronises with the
  // kernel, and a second route would leave the first press without its release.
  if (value == 1 && routes.count(code)) value = 2;
  if (value == 1) {
    bool intercept = HasSession() && Intercepts(usage);
    if (intercept && m_queuedPresses >= kQueueLimit && SuspendIfHung()) intercept = false;
    routes[code] = Route{usage, intercept};
    if (intercept) Queue(usage, true);
    else m_out.PassThrough(device, code, value);
    return;
  }
  const auto it = routes.find(code);
  const bool intercepted = it != routes.end() && it->second.intercepted;
  if (value == 2) {
    if (!intercepted) m_out.PassThrough(device, code, value);
    return;
  }
  if (intercepted) {
    // The release carries the usage of the press, so the program sees a matching pair.
    usage = it->second.usage;
    routes.erase(it);
    Queue(usage, false);
    return;
  }
  if (it != routes.end()) routes.erase(it);
  m_out.PassThrough(device, code, value);
}

bool FilterCore::SuspendIfHung() {
  // A program that still waits now and then is only slow: its overflow is dropped as before.
  if (m_waiting >= 0 || m_clock() - m_lastWaitMs < kHungMs) return false;
  m_suspended = true;
  m_out.InterceptionSuspended(true);
  return true;
}

void FilterCore::DeviceRemoved(int device) {
  const auto it = m_routes.find(device);
  if (it == m_routes.end()) return;
  const std::map<int, Route> held = it->second;
  for (const auto& [code, route] : held) Key(device, code, route.usage, 0);
  m_routes.erase(device);
}

}  // namespace Inputd
