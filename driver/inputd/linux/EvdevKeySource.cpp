// A keyboard's evdev node.
#include "driver/inputd/linux/EvdevKeySource.h"

#include <errno.h>
#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Inputd {

// Opens read-write so SetLed can write LED events, and non-blocking so Read can drain the queue
// until EAGAIN. A file that libevdev cannot describe is closed here, so a null result leaves no
// open descriptor behind.
std::unique_ptr<EvdevKeySource> EvdevKeySource::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  libevdev* dev = nullptr;
  if (libevdev_new_from_fd(fd, &dev) != 0) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<EvdevKeySource>(new EvdevKeySource(fd, dev));
}

// The libevdev handle is freed before its descriptor is closed; closing the descriptor also drops
// any grab taken by Grab.
EvdevKeySource::~EvdevKeySource() {
  libevdev_free(m_dev);
  close(m_fd);  // ends the grab
}

InputId EvdevKeySource::Id() const {
  return InputId{static_cast<uint16_t>(libevdev_get_id_bustype(m_dev)),
                 static_cast<uint16_t>(libevdev_get_id_vendor(m_dev)),
                 static_cast<uint16_t>(libevdev_get_id_product(m_dev))};
}

std::string EvdevKeySource::Name() const {
  const char* name = libevdev_get_name(m_dev);
  return name ? name : "";
}

bool EvdevKeySource::HasKeys() const { return libevdev_has_event_type(m_dev, EV_KEY); }

bool EvdevKeySource::KeysDown(KeyBits& down) {
  // One bit per key code, rounded up to whole bytes, lowest bit first in each byte: code 30 is bit
  // 6 of byte 3.
  unsigned char bits[(KEY_CNT + 7) / 8] = {};
  if (ioctl(m_fd, EVIOCGKEY(sizeof bits), bits) < 0) return false;
  // Cleared only after the ioctl succeeded, so a failed query leaves `down` as the caller had it.
  down.reset();
  for (size_t code = 0; code < KEY_CNT; ++code)
    if (bits[code / 8] & (1u << (code % 8))) down.set(code);
  return true;
}

bool EvdevKeySource::Grab() { return libevdev_grab(m_dev, LIBEVDEV_GRAB) == 0; }

IKeySource::ReadResult EvdevKeySource::Read(std::vector<input_event>& events) {
  bool any = false;
  // Reads until the node has nothing more (EAGAIN), retrying on EINTR; events appended in earlier
  // rounds stay in `events` even when kGone is returned.
  for (;;) {
    input_event buf[64];
    const ssize_t n = read(m_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) return ReadResult::kGone;  // ENODEV once the keyboard is unplugged
    // Only whole events are counted; the division drops any remaining bytes.
    const size_t count = static_cast<size_t>(n) / sizeof(input_event);
    events.insert(events.end(), buf, buf + count);
    any = true;
  }
  return any ? ReadResult::kEvents : ReadResult::kNothing;
}

void EvdevKeySource::SetLed(uint16_t code, int32_t value) {
  // Any nonzero value lights the LED and zero turns it off.
  libevdev_kernel_set_led_value(m_dev, code, value ? LIBEVDEV_LED_ON : LIBEVDEV_LED_OFF);
}

}  // namespace Inputd
