// The recording HID backend for tests.
#include "tests/support/RecordingHidBackend.h"

#include <algorithm>
#include <sstream>

#include "app/platform/HexText.h"

namespace {

// One object exists per opened collection. Its shared pointer keeps the backend alive as long as
// the device, and it sends every transfer through Record tagged with its interface number.
class RecordingDevice : public IHidDevice {
 public:
  RecordingDevice(std::shared_ptr<RecordingHidBackend> backend, int interfaceNumber)
      : m_backend(std::move(backend)), m_interface(interfaceNumber) {}
  int Write(const uint8_t* data, size_t length) override {
    // Record writes into the buffer only for get-feature reads, so the bytes of a write pass
    // through the cast unchanged.
    return m_backend->Record(m_interface, RecordedTransfer::Kind::Output, const_cast<uint8_t*>(data), length);
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return m_backend->Record(m_interface, RecordedTransfer::Kind::SetFeature, const_cast<uint8_t*>(data), length);
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    return m_backend->Record(m_interface, RecordedTransfer::Kind::GetFeature, data, length);
  }
  std::wstring LastError() override { return L"recorded failure"; }

 private:
  std::shared_ptr<RecordingHidBackend> m_backend;
  int m_interface;
};

}  // namespace

RecordingHidBackend::RecordingHidBackend(std::vector<HidDeviceInfo> collections)
    : m_collections(std::move(collections)) {}

std::shared_ptr<RecordingHidBackend> RecordingHidBackend::Keyboard(uint16_t vendorId, uint16_t productId, bool live) {
  std::vector<HidDeviceInfo> c;
  // Both collections share the ids and the other fields and differ only in path and interface
  // number, 2 and 3.
  c.push_back({"cmd", vendorId, productId, L"Keyboard", 0x100, 0xFF01, 1, 2});
  if (live) c.push_back({"live", vendorId, productId, L"Keyboard", 0x100, 0xFF01, 1, 3});
  return std::make_shared<RecordingHidBackend>(c);
}

std::vector<HidDeviceInfo> RecordingHidBackend::Enumerate() { return m_collections; }

// Paths are matched exactly. An unknown path gives nullptr and is not added to OpenedPaths.
// shared_from_this needs the backend to be owned by a shared_ptr, as Keyboard makes it.
std::unique_ptr<IHidDevice> RecordingHidBackend::Open(const std::string& path) {
  for (const HidDeviceInfo& c : m_collections) {
    if (c.path != path) continue;
    std::lock_guard<std::mutex> lock(m_lock);
    m_opened.push_back(path);
    return std::make_unique<RecordingDevice>(shared_from_this(), c.interfaceNumber);
  }
  return nullptr;
}

// Replaces the whole set. The numbers count from the backend's first transfer, and ClearTransfers
// leaves that counter running.
void RecordingHidBackend::FailTransfers(std::set<int> numbers) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_fail = std::move(numbers);
}

void RecordingHidBackend::QueueFeatureReply(std::vector<uint8_t> reply, int result) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_replies.emplace_back(std::move(reply), result);
}

std::vector<RecordedTransfer> RecordingHidBackend::Transfers() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_transfers;
}

std::vector<std::string> RecordingHidBackend::OpenedPaths() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_opened;
}

void RecordingHidBackend::ClearTransfers() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_transfers.clear();
}

// Every transfer, failed or not, advances the counter. A scripted failure returns -1, and a write
// returns its length. A read that is not scripted to fail takes the front queued reply and returns
// that reply's result. A positive result copies min(reply size, length) bytes into the caller's
// buffer. With an empty queue the read returns -1. For example, reply {1, 2} with result 2 read
// into a 64-byte buffer fills the first two bytes and leaves the other 62 as the caller had them.
// A read failed by FailTransfers does not consume a reply.
int RecordingHidBackend::Record(int interfaceNumber, RecordedTransfer::Kind kind, uint8_t* data, size_t length) {
  std::lock_guard<std::mutex> lock(m_lock);
  RecordedTransfer t;
  t.kind = kind;
  t.interfaceNumber = interfaceNumber;
  t.failed = m_fail.count(m_count++) > 0;
  int result = t.failed ? -1 : static_cast<int>(length);
  if (kind == RecordedTransfer::Kind::GetFeature && !t.failed) {
    result = -1;
    if (!m_replies.empty()) {
      const auto [reply, replyResult] = m_replies.front();
      m_replies.pop_front();
      result = replyResult;
      if (result > 0) std::copy_n(reply.begin(), std::min(reply.size(), length), data);
    }
    t.failed = result < 0;
  }
  // The buffer is copied after any reply was written into it, so a read's record shows what the
  // caller received.
  t.bytes.assign(data, data + length);
  m_transfers.push_back(t);
  return result;
}

std::vector<uint8_t> ParseHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  std::istringstream in(hex);
  std::string word;
  while (in >> word) bytes.push_back(static_cast<uint8_t>(std::stoul(word, nullptr, 16)));
  return bytes;
}

testing::AssertionResult ReportIs(const std::vector<uint8_t>& bytes, const std::string& leadingHex) {
  const std::vector<uint8_t> lead = ParseHex(leadingHex);
  // A report shorter than the expected lead fails. An empty `leadingHex` accepts only a report
  // that is all zeros.
  bool ok = bytes.size() >= lead.size() && std::equal(lead.begin(), lead.end(), bytes.begin()) &&
            std::all_of(bytes.begin() + lead.size(), bytes.end(), [](uint8_t b) { return b == 0; });
  if (ok) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "report " << HexBytes(bytes.data(), bytes.size()) << "\n  expected "
                                     << leadingHex << " (then zeros)";
}

// Keeps the input order, so index i is the i-th transfer of that kind.
std::vector<RecordedTransfer> OfKind(const std::vector<RecordedTransfer>& transfers, RecordedTransfer::Kind kind) {
  std::vector<RecordedTransfer> out;
  for (const RecordedTransfer& t : transfers)
    if (t.kind == kind) out.push_back(t);
  return out;
}
