// UinputClone: the pass-through clone of a grabbed keyboard, a uinput device with the
// keyboard's capabilities, vendor and product on the virtual bus (so the filter never takes
// it for a keyboard of its own).
//
// Provides: every event type and code of the keyboard with its absolute axes, properties and
// repeat settings (the input core repeats its held keys); whole frames written at once; the
// system's LED changes read back from uinput.
// Does not provide: force feedback uploads (keyboards have none).
#pragma once

#include <memory>
#include <string>

#include "driver/inputd/KeySource.h"

struct libevdev;
struct libevdev_uinput;

namespace Inputd {

class UinputClone : public IPassThroughSink {
 public:
  // Clones `keyboard` through the uinput node at `uinputPath`; null on failure.
  static std::unique_ptr<UinputClone> Create(const libevdev* keyboard, const std::string& name,
                                             const std::string& uinputPath);
  ~UinputClone() override;
  UinputClone(const UinputClone&) = delete;
  UinputClone& operator=(const UinputClone&) = delete;

  int Fd() const override { return m_fd; }
  bool Emit(const std::vector<input_event>& frame) override;
  bool ReadLed(uint16_t& code, int32_t& value) override;

 private:
  UinputClone(int fd, libevdev_uinput* device) : m_fd(fd), m_device(device) {}
  int m_fd;
  libevdev_uinput* m_device;
};

}  // namespace Inputd
