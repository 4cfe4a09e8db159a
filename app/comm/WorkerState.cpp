// The device worker's shared state, all of it under one lock.
#include "app/comm/WorkerState.h"

#include <algorithm>

#include "app/comm/CommandLayout.h"

using Lock = std::lock_guard<std::mutex>;

void WorkerState::QueueJob(int code) {
  Lock lock(m_lock);
  m_jobs.push_back(code);
}

// Only peeks: unlike StartFrontJob, the front job is not marked started.
std::optional<int> WorkerState::FrontJob() const {
  Lock lock(m_lock);
  if (m_jobs.empty()) return std::nullopt;
  return m_jobs.front();
}

std::optional<int> WorkerState::StartFrontJob() {
  Lock lock(m_lock);
  if (m_jobs.empty()) return std::nullopt;
  m_frontStarted = true;
  return m_jobs.front();
}

// The pop and the reset of the started mark happen under one lock, so a producer never sees the
// next front job as started.
void WorkerState::PopJob() {
  Lock lock(m_lock);
  if (!m_jobs.empty()) m_jobs.pop_front();
  m_frontStarted = false;
}

bool WorkerState::QueueJobUnlessWaiting(int code) {
  Lock lock(m_lock);
  // The search skips the front job only while it is started. With jobs [6,7] and 6 started,
  // queuing 6 gives [6,7,6]; before StartFrontJob the same call finds 6 and returns false.
  const auto waiting = m_jobs.begin() + (m_frontStarted && !m_jobs.empty() ? 1 : 0);
  if (std::find(waiting, m_jobs.end(), code) != m_jobs.end()) return false;
  m_jobs.push_back(code);
  return true;
}

std::vector<int> WorkerState::Jobs() const {
  Lock lock(m_lock);
  // A snapshot: later queue changes do not show in it.
  return {m_jobs.begin(), m_jobs.end()};
}

void WorkerState::QueueMacro(int macroId) {
  Lock lock(m_lock);
  m_macros.push_back(macroId);
}

// Reading and removing the front happen under one lock, so two takers never get the same macro id.
std::optional<int> WorkerState::TakeMacro() {
  Lock lock(m_lock);
  if (m_macros.empty()) return std::nullopt;
  const int id = m_macros.front();
  m_macros.pop_front();
  return id;
}

std::vector<int> WorkerState::Macros() const {
  Lock lock(m_lock);
  return {m_macros.begin(), m_macros.end()};
}

ConnectionFlags WorkerState::Flags() const {
  Lock lock(m_lock);
  // All three flags come from one locked read, so Connected() never mixes flags from two different
  // connects.
  return m_flags;
}

void WorkerState::SetKeyboardMatched(bool matched) {
  Lock lock(m_lock);
  m_flags.keyboardMatched = matched;
}

void WorkerState::SetInterfacesPresent(bool present) {
  Lock lock(m_lock);
  m_flags.interfacesPresent = present;
}

void WorkerState::SetConnectionMode(int mode) {
  Lock lock(m_lock);
  m_flags.connectionMode = mode;
}

bool WorkerState::FirstConnectDone() const {
  Lock lock(m_lock);
  return m_firstConnectDone;
}

void WorkerState::SetFirstConnectDone() {
  Lock lock(m_lock);
  m_firstConnectDone = true;
}

int WorkerState::SelectedDeviceType() const {
  Lock lock(m_lock);
  return m_selectedDeviceType;
}

void WorkerState::SetSelectedDeviceType(int deviceType) {
  Lock lock(m_lock);
  m_selectedDeviceType = deviceType;
}

uint8_t WorkerState::PageFlags() const {
  Lock lock(m_lock);
  // For a family B model this returns 0x47 whatever the layout set; for other models it returns
  // the layout's flags, which are 0x7F until SetLayoutPageFlags is called.
  return FamilyOf(m_selectedDeviceType) == ProtocolFamily::B ? kFamilyBPageFlags : m_layoutPageFlags;
}

void WorkerState::SetLayoutPageFlags(uint8_t flags) {
  Lock lock(m_lock);
  m_layoutPageFlags = flags;
}

std::vector<ConnectionRecord> WorkerState::Connections() const {
  Lock lock(m_lock);
  return m_connections;
}

void WorkerState::SetConnections(std::vector<ConnectionRecord> connections) {
  Lock lock(m_lock);
  m_connections = std::move(connections);
}

void WorkerState::SetConnected(size_t index, bool connected) {
  Lock lock(m_lock);
  // An index past the end of the records is ignored.
  if (index < m_connections.size()) m_connections[index].connected = connected;
}

bool WorkerState::MatchNotice(const std::wstring& name, NoticeScope scope) {
  // The scope is read before the lock is taken. Only the first matching record counts. With
  // AnyRecord no flag changes; with ConnectedRecords the records that are not connected are
  // skipped, and the match's flag is cleared, so the same notice does not match that record twice.
  const bool connectedOnly = scope == NoticeScope::ConnectedRecords;
  Lock lock(m_lock);
  for (ConnectionRecord& record : m_connections) {
    if (connectedOnly && !record.connected) continue;
    if (name.find(record.interfacePattern) == std::wstring::npos) continue;
    if (connectedOnly) record.connected = false;
    return true;
  }
  return false;
}

WaitDialogHandle WorkerState::RememberWaitDialog(WaitDialogHandle dialog) {
  Lock lock(m_lock);
  // The swap and the read of the old handle happen under one lock; the caller destroys the handle
  // returned.
  const WaitDialogHandle previous = m_waitDialog;
  m_waitDialog = dialog;
  return previous;
}

void WorkerState::ForgetWaitDialog(WaitDialogHandle dialog) {
  Lock lock(m_lock);
  // Closing an older dialog does not forget a newer one remembered since.
  if (m_waitDialog == dialog) m_waitDialog = 0;
}

WaitDialogHandle WorkerState::CurrentWaitDialog() const {
  Lock lock(m_lock);
  return m_waitDialog;
}

void WorkerState::CloseWaitDialog(IWorkerUi& ui) {
  Lock lock(m_lock);
  if (m_waitDialog == 0) return;
  // The UI call runs while m_lock is held, so a RememberWaitDialog call on another thread waits
  // until the close and the reset are both done.
  ui.CloseWaitDialog(m_waitDialog);
  m_waitDialog = 0;
}
