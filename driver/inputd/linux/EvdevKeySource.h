// EvdevKeySource: a keyboard's evdev node for keymora-inputd's filter.
//
// Provides: identity and capabilities through libevdev, the kernel's key state (EVIOCGKEY),
// the exclusive grab, raw reads of every pending event, LED changes written to the keyboard.
// Does not provide: libevdev's own event queue (the filter reads the raw events and recovers
// from SYN_DROPPED itself, the same way on the real node and in tests).
#pragma once

#include <memory>
#include <string>

#include "driver/inputd/KeySource.h"

struct libevdev;

namespace Inputd {

class EvdevKeySource : public IKeySource {
 public:
  // Opens `path` for reading and LED writes; null when it is no input node.
  static std::unique_ptr<EvdevKeySource> Open(const std::string& path);
  ~EvdevKeySource() override;
  EvdevKeySource(const EvdevKeySource&) = delete;
  EvdevKeySource& operator=(const EvdevKeySource&) = delete;

  int Fd() const override { return m_fd; }
  InputId Id() const override;
  std::string Name() const override;
  bool HasKeys() const override;
  bool KeysDown(KeyBits& down) override;
  bool Grab() override;
  ReadResult Read(std::vector<input_event>& events) override;
  void SetLed(uint16_t code, int32_t value) override;

  const libevdev* Device() const { return m_dev; }

 private:
  EvdevKeySource(int fd, libevdev* dev) : m_fd(fd), m_dev(dev) {}
  int m_fd;
  libevdev* m_dev;
};

}  // namespace Inputd
