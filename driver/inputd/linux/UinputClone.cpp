// The pass-through clone on uinput.
#include "driver/inputd/linux/UinputClone.h"

#include <errno.h>
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

namespace Inputd {
namespace {

// A description with the keyboard's capabilities under the clone's name and ids.
libevdev* DescribeClone(const libevdev* keyboard, const std::string& name) {
  // Null when libevdev cannot allocate a description.
  libevdev* clone = libevdev_new();
  if (!clone) return nullptr;
  libevdev_set_name(clone, name.c_str());
  // The clone sits on the virtual bus but keeps the keyboard's vendor, product and version.
  libevdev_set_id_bustype(clone, BUS_VIRTUAL);
  libevdev_set_id_vendor(clone, libevdev_get_id_vendor(keyboard));
  libevdev_set_id_product(clone, libevdev_get_id_product(keyboard));
  libevdev_set_id_version(clone, libevdev_get_id_version(keyboard));
  // The bound is inclusive, so the property numbered INPUT_PROP_MAX is copied too.
  for (unsigned prop = 0; prop <= INPUT_PROP_MAX; ++prop)
    if (libevdev_has_property(keyboard, prop)) libevdev_enable_property(clone, prop);
  // Starts after EV_SYN and runs through EV_MAX inclusive, enabling only the types the keyboard
  // has.
  for (unsigned type = EV_KEY; type <= EV_MAX; ++type) {
    if (!libevdev_has_event_type(keyboard, type)) continue;
    libevdev_enable_event_type(clone, type);
    // EV_REP holds settings rather than keys, so the keyboard's delay and period are copied as the
    // values of REP_DELAY and REP_PERIOD, and no codes are enumerated.
    if (type == EV_REP) {
      int delay = 0, period = 0;
      libevdev_get_repeat(keyboard, &delay, &period);
      libevdev_enable_event_code(clone, EV_REP, REP_DELAY, &delay);
      libevdev_enable_event_code(clone, EV_REP, REP_PERIOD, &period);
      continue;
    }
    // Every code the keyboard reports is enabled; only EV_ABS codes need data, the keyboard's axis
    // ranges, and other types pass null.
    const int max = libevdev_event_type_get_max(type);
    for (int code = 0; code <= max; ++code) {
      if (!libevdev_has_event_code(keyboard, type, static_cast<unsigned>(code))) continue;
      const void* data = type == EV_ABS ? libevdev_get_abs_info(keyboard, static_cast<unsigned>(code)) : nullptr;
      libevdev_enable_event_code(clone, type, static_cast<unsigned>(code), data);
    }
  }
  return clone;
}

}  // namespace

std::unique_ptr<UinputClone> UinputClone::Create(const libevdev* keyboard, const std::string& name,
                                                 const std::string& uinputPath) {
  // The description is used only to create the device and is freed whether creation worked or not.
  libevdev* description = DescribeClone(keyboard, name);
  if (!description) return nullptr;
  const int fd = open(uinputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  libevdev_uinput* device = nullptr;
  // A failed open short-circuits, so libevdev never sees a negative descriptor.
  const bool made = fd >= 0 && libevdev_uinput_create_from_device(description, fd, &device) == 0;
  libevdev_free(description);
  // On failure the descriptor is closed if it was opened, and the caller gets null.
  if (!made) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::unique_ptr<UinputClone>(new UinputClone(fd, device));
}

// The uinput device is destroyed before its descriptor is closed.
UinputClone::~UinputClone() {
  // Destroying the device releases whatever it still holds.
  libevdev_uinput_destroy(m_device);
  close(m_fd);
}

// Any short write or error gives false, including EAGAIN on the non-blocking descriptor. An empty
// frame writes zero bytes and gives true.
bool UinputClone::Emit(const std::vector<input_event>& frame) {
  // One write for the whole frame: uinput takes any number of events at once.
  const size_t size = frame.size() * sizeof(input_event);
  for (;;) {
    const ssize_t n = write(m_fd, frame.data(), size);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(size);
  }
}

// Returns one LED change per call. False means no whole event could be read (nothing pending, an
// error or a short read), so callers repeat until false to empty the queue.
bool UinputClone::ReadLed(uint16_t& code, int32_t& value) {
  input_event e;
  for (;;) {
    const ssize_t n = read(m_fd, &e, sizeof e);
    if (n < 0 && errno == EINTR) continue;
    if (n != static_cast<ssize_t>(sizeof e)) return false;
    if (e.type != EV_LED) continue;  // EV_UINPUT requests and the like: nothing to forward
    code = e.code;
    value = e.value;
    return true;
  }
}

}  // namespace Inputd
