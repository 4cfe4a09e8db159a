// The key filter's socket protocol, shared by the program and keymora-inputd.
//
// The filter device is the daemon's Unix socket kSocketPath (SOCK_SEQPACKET): one frame per
// message, little-endian, a 16-byte header followed by at most 1024 bytes of payload:
//
//   offset 0  u16 version (1)      offset 2  u16 reserved (0)
//   offset 4  u32 control code     offset 8  u32 status (requests: 0)
//   offset 12 u32 payload length   offset 16 payload
//
// Requests and their one reply each (the reply carries the request's code):
//   0x22A000 set the intercepted keys: payload a table of 4-byte entries (key code u16,
//            usage page u8, flags u8), a multiple of 4 and at most 1024 bytes; missing
//            entries count as zero, entries of another usage page are ignored.
//   0x226008, 0x22600C  no payload; sent in this order before monitoring starts.
//   0x226044 wait for the next key event: the reply is one 4-byte event (key code u16,
//            usage page u8, flags u8 with bit 0 = pressed) with status kOk, or no payload
//            with status kCancelled when a newer wait replaced it. No event is ever lost:
//            events wait in a bounded queue until a wait takes them.
// A malformed frame closes the connection. The connections of one process form one
// session; the protocol carries no paths and no strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace FilterSocket {

constexpr const char* kSocketPath = "/run/keymora/vhidflt";
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderSize = 16;
constexpr size_t kMaxPayload = 1024;
constexpr size_t kMaxFrame = kHeaderSize + kMaxPayload;
constexpr size_t kTableEntrySize = 4;
constexpr size_t kEventSize = 4;
constexpr uint8_t kKeyboardUsagePage = 7;

enum Code : uint32_t {
  kSetTable = 0x22A000,
  kPrepare = 0x226008,
  kStart = 0x22600C,
  kWaitKey = 0x226044,
};

enum Status : uint32_t {
  kOk = 0,
  kCancelled = 1,
  kRejected = 2,
};

struct Frame {
  uint32_t code = 0;
  uint32_t status = 0;
  uint32_t length = 0;
  const uint8_t* payload = nullptr;  // points into the decoded buffer
};

struct KeyEvent {
  uint16_t keyCode = 0;
  uint8_t usagePage = 0;
  uint8_t flags = 0;
  bool Pressed() const { return flags & 1; }
};

inline void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Writes a frame into `out` (kMaxFrame bytes); returns its size, 0 when the payload is too long.
inline size_t EncodeFrame(uint32_t code, uint32_t status, const void* payload, size_t length, uint8_t* out) {
  if (length > kMaxPayload || (length > 0 && !payload)) return 0;
  PutU16(out, kVersion);
  PutU16(out + 2, 0);
  PutU32(out + 4, code);
  PutU32(out + 8, status);
  PutU32(out + 12, static_cast<uint32_t>(length));
  if (length) std::memcpy(out + kHeaderSize, payload, length);
  return kHeaderSize + length;
}

// Reads a frame of exactly `size` bytes. False for anything malformed: short, another
// version, reserved bits set, a length that disagrees with the size or is too long.
inline bool DecodeFrame(const uint8_t* data, size_t size, Frame& frame) {
  if (size < kHeaderSize || size > kMaxFrame) return false;
  if (GetU16(data) != kVersion || GetU16(data + 2) != 0) return false;
  frame.code = GetU32(data + 4);
  frame.status = GetU32(data + 8);
  frame.length = GetU32(data + 12);
  if (frame.length != size - kHeaderSize) return false;
  frame.payload = frame.length ? data + kHeaderSize : nullptr;
  return true;
}

inline void EncodeEvent(const KeyEvent& e, uint8_t* out) {
  PutU16(out, e.keyCode);
  out[2] = e.usagePage;
  out[3] = e.flags;
}

inline KeyEvent DecodeEvent(const uint8_t* p) { return KeyEvent{GetU16(p), p[2], p[3]}; }

}  // namespace FilterSocket
