// IKeySource: one keyboard's input node as keymora-inputd's filter sees it: its identity, its
// raw events, the kernel's idea of which keys are down, the exclusive grab and its LEDs. The
// daemon's real source is EvdevKeySource; tests give the filter fakes.
#pragma once

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace Inputd {

struct InputId {
  uint16_t bus = 0;
  uint16_t vendor = 0;
  uint16_t product = 0;
};

using KeyBits = std::bitset<KEY_CNT>;

class IKeySource {
 public:
  enum class ReadResult { kEvents, kNothing, kGone };

  virtual ~IKeySource() = default;
  // Readable when events are pending.
  virtual int Fd() const = 0;
  virtual InputId Id() const = 0;
  virtual std::string Name() const = 0;
  // Whether the node reports keys at all (a keyboard's mouse or sensor node may not).
  virtual bool HasKeys() const = 0;
  // The keys the kernel holds down on the node right now; false when it cannot tell.
  virtual bool KeysDown(KeyBits& down) = 0;
  // Takes the node for this process alone; other readers see nothing until it is closed.
  virtual bool Grab() = 0;
  // Appends every pending event without blocking; kGone once the node has disappeared.
  virtual ReadResult Read(std::vector<input_event>& events) = 0;
  virtual void SetLed(uint16_t code, int32_t value) = 0;
};

// The clone of a grabbed keyboard, through which the keys that are not intercepted reach the
// system; the system's LED changes for the keyboard arrive on it.
class IPassThroughSink {
 public:
  virtual ~IPassThroughSink() = default;
  // Readable when the system changed an LED; -1 when the sink has no such channel.
  virtual int Fd() const = 0;
  // Writes one frame of events (ending in SYN_REPORT).
  virtual bool Emit(const std::vector<input_event>& frame) = 0;
  // Takes the next LED change; false when none is pending.
  virtual bool ReadLed(uint16_t& code, int32_t& value) = 0;
};

}  // namespace Inputd
