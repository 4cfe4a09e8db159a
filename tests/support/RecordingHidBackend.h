// A HID backend for tests: it presents the collections it is given, records every transfer
// in order (failed ones too), answers get-feature reads from a script and fails the
// transfers it is told to. Byte-level protocol checks compare its records with hex texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/comm/HidBackend.h"

struct RecordedTransfer {
  enum class Kind { Output, SetFeature, GetFeature };
  Kind kind = Kind::Output;
  int interfaceNumber = -1;
  std::vector<uint8_t> bytes;  // as sent; for a read, the reply
  bool failed = false;
};

class RecordingHidBackend : public IHidBackend, public std::enable_shared_from_this<RecordingHidBackend> {
 public:
  explicit RecordingHidBackend(std::vector<HidDeviceInfo> collections);
  // A keyboard with the vendor collection on interface 2 ("cmd") and, when `live`, the
  // live-colour interface 3 ("live").
  static std::shared_ptr<RecordingHidBackend> Keyboard(uint16_t vendorId, uint16_t productId, bool live = true);

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<IHidDevice> Open(const std::string& path) override;

  // Transfers are numbered from 0 in the order they arrive.
  void FailTransfers(std::set<int> numbers);
  // The next get-feature read returns `result` (a length or -1) and, when it is above 0,
  // the reply's first bytes. Reads without a queued reply fail.
  void QueueFeatureReply(std::vector<uint8_t> reply, int result);

  std::vector<RecordedTransfer> Transfers() const;
  std::vector<std::string> OpenedPaths() const;
  void ClearTransfers();

  int Record(int interfaceNumber, RecordedTransfer::Kind kind, uint8_t* data, size_t length);

 private:
  std::vector<HidDeviceInfo> m_collections;
  mutable std::mutex m_lock;
  std::vector<RecordedTransfer> m_transfers;
  std::vector<std::string> m_opened;
  std::set<int> m_fail;
  int m_count = 0;
  std::deque<std::pair<std::vector<uint8_t>, int>> m_replies;
};

// "00 8E 3B" -> {0x00, 0x8E, 0x3B}.
std::vector<uint8_t> ParseHex(const std::string& hex);
// Success when `bytes` begins with the bytes of `leadingHex` and every later byte is zero.
testing::AssertionResult ReportIs(const std::vector<uint8_t>& bytes, const std::string& leadingHex);
// The transfers of one kind, in order.
std::vector<RecordedTransfer> OfKind(const std::vector<RecordedTransfer>& transfers, RecordedTransfer::Kind kind);
