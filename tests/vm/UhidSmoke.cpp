// Runs inside the test machine: proves that a uhid device with the virtual device's ids and
// collections reaches every interface the daemon and the program rely on (evdev, hidraw,
// hidapi). It prints one line per check and a closing "N passed, N failed" line; it does not
// start the daemon, which has tests of its own.
#include <hidapi/hidapi.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr uint16_t kVendor = 0xDEED;
constexpr uint16_t kProduct = 0xFEED;
constexpr uint8_t kVendorReport = 5;
constexpr uint8_t kKeyboardReport = 1;
constexpr size_t kPacketSize = 64;
constexpr int kWaitMs = 10000;

// The vendor collection takes the program's packets as one output report; the keyboard
// collection is the daemon's report 1, a constant byte and a bitmap of usages 0-255.
constexpr uint8_t kDescriptor[] = {
    0x06, 0x00, 0xFF,        // Usage Page (vendor 0xFF00)
    0x09, 0x01,              // Usage (1)
    0xA1, 0x01,              // Collection (Application)
    0x85, kVendorReport,     //   Report ID (5)
    0x15, 0x00,              //   Logical Minimum (0)
    0x26, 0xFF, 0x00,        //   Logical Maximum (255)
    0x75, 0x08,              //   Report Size (8)
    0x95, kPacketSize - 1,   //   Report Count (63)
    0x09, 0x01,              //   Usage (1)
    0x91, 0x02,              //   Output (Data, Variable, Absolute)
    0xC0,                    // End Collection
    0x05, 0x01,              // Usage Page (Generic Desktop)
    0x09, 0x06,              // Usage (Keyboard)
    0xA1, 0x01,              // Collection (Application)
    0x85, kKeyboardReport,   //   Report ID (1)
    0x75, 0x08,              //   Report Size (8)
    0x95, 0x01,              //   Report Count (1)
    0x81, 0x01,              //   Input (Constant)
    0x05, 0x07,              //   Usage Page (Keyboard)
    0x19, 0x00,              //   Usage Minimum (0)
    0x2A, 0xFF, 0x00,        //   Usage Maximum (255)
    0x15, 0x00,              //   Logical Minimum (0)
    0x25, 0x01,              //   Logical Maximum (1)
    0x75, 0x01,              //   Report Size (1)
    0x96, 0x00, 0x01,        //   Report Count (256)
    0x81, 0x02,              //   Input (Data, Variable, Absolute)
    0xC0,                    // End Collection
};
constexpr uint8_t kUsageA = 0x04;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Fd()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

int g_passed = 0;
int g_failed = 0;

void Report(bool ok, const std::string& what, const std::string& detail = {})
{
    (ok ? g_passed : g_failed)++;
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
                detail.c_str());
    std::fflush(stdout);
}

// Retries find until it yields an open descriptor or the wait runs out: the nodes appear
// asynchronously after UHID_CREATE2, as the kernel probes the device.
Fd WaitForNode(const std::function<Fd()>& find)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
        Fd fd = find();
        if (fd.Get() >= 0 || std::chrono::steady_clock::now() > deadline)
            return fd;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The first node in dir whose name starts with prefix and which accepts matches.
Fd FindNode(const char* dir, const char* prefix, const std::function<bool(int)>& matches)
{
    DIR* d = opendir(dir);
    if (!d)
        return Fd();
    Fd found;
    while (dirent* entry = readdir(d)) {
        if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) != 0)
            continue;
        std::string path = std::string(dir) + "/" + entry->d_name;
        Fd fd(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        if (fd.Get() >= 0 && matches(fd.Get())) {
            found = std::move(fd);
            break;
        }
    }
    closedir(d);
    return found;
}

bool HasKeyA(int fd)
{
    input_id id{};
    uint8_t keys[KEY_MAX / 8 + 1] = {};
    return ioctl(fd, EVIOCGID, &id) == 0 && id.vendor == kVendor && id.product == kProduct &&
           ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 &&
           (keys[KEY_A / 8] & (1 << (KEY_A % 8)));
}

bool IsOurHidraw(int fd)
{
    hidraw_devinfo info{};
    return ioctl(fd, HIDIOCGRAWINFO, &info) == 0 && info.bustype == BUS_USB &&
           static_cast<uint16_t>(info.vendor) == kVendor &&
           static_cast<uint16_t>(info.product) == kProduct;
}

bool WaitReadable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kWaitMs) == 1;
}

// Reads uhid events until one of the wanted type arrives; the others (START, OPEN, CLOSE)
// only tell what the kernel is doing.
bool WaitUhidEvent(int fd, uint32_t type, uhid_event& event)
{
    while (WaitReadable(fd)) {
        if (read(fd, &event, sizeof event) <= 0)
            return false;
        if (event.type == type)
            return true;
    }
    return false;
}

// The next EV_KEY event of code on the evdev node, skipping SYN and MSC events.
bool WaitKey(int fd, int code, int& value)
{
    input_event event{};
    while (WaitReadable(fd)) {
        if (read(fd, &event, sizeof event) != sizeof event)
            return false;
        if (event.type == EV_KEY && event.code == code) {
            value = event.value;
            return true;
        }
    }
    return false;
}

bool SendKeyboardReport(int uhid, bool aDown)
{
    uhid_event event{};
    event.type = UHID_INPUT2;
    event.u.input2.size = 1 + 1 + 32;
    event.u.input2.data[0] = kKeyboardReport;
    if (aDown)
        event.u.input2.data[2 + kUsageA / 8] = 1 << (kUsageA % 8);
    return write(uhid, &event, sizeof event) == sizeof event;
}

// Writes one packet through write and checks that the uhid side receives it unchanged as
// an output report.
void CheckOutput(int uhid, const std::string& what, const std::function<bool(const uint8_t*)>& write)
{
    uint8_t packet[kPacketSize] = {kVendorReport, 0xAB, 0xCD};
    packet[kPacketSize - 1] = 0xEF;
    if (!write(packet)) {
        Report(false, what, std::strerror(errno));
        return;
    }
    uhid_event event{};
    if (!WaitUhidEvent(uhid, UHID_OUTPUT, event)) {
        Report(false, what, "no UHID_OUTPUT event");
        return;
    }
    bool same = event.u.output.size == kPacketSize && event.u.output.rtype == UHID_OUTPUT_REPORT &&
                std::memcmp(event.u.output.data, packet, kPacketSize) == 0;
    Report(same, what, same ? "" : "size " + std::to_string(event.u.output.size) + " or bytes differ");
}

void CheckHidapi(int uhid)
{
    if (hid_init() != 0) {
        Report(false, "hidapi initialises");
        return;
    }
    std::string vendorPath;
    hid_device_info* list = hid_enumerate(kVendor, kProduct);
    for (hid_device_info* info = list; info; info = info->next) {
        if (info->usage_page == 0xFF00 && info->usage == 1)
            vendorPath = info->path;
    }
    hid_free_enumeration(list);
    Report(!vendorPath.empty(), "hidapi enumerates DEED/FEED with usage FF00/1");
    if (!vendorPath.empty()) {
        hid_device* device = hid_open_path(vendorPath.c_str());
        Report(device != nullptr, "hidapi opens " + vendorPath);
        if (device) {
            CheckOutput(uhid, "a packet written with hidapi arrives as UHID_OUTPUT",
                        [device](const uint8_t* p) { return hid_write(device, p, kPacketSize) == kPacketSize; });
            hid_close(device);
        }
    }
    hid_exit();
}

}  // namespace

int main()
{
    Fd uhid(open("/dev/uhid", O_RDWR | O_CLOEXEC));
    if (uhid.Get() < 0) {
        Report(false, "open /dev/uhid", std::strerror(errno));
    } else {
        uhid_event create{};
        create.type = UHID_CREATE2;
        std::snprintf(reinterpret_cast<char*>(create.u.create2.name), sizeof create.u.create2.name,
                      "Keymora smoke device");
        create.u.create2.rd_size = sizeof kDescriptor;
        create.u.create2.bus = BUS_USB;
        create.u.create2.vendor = kVendor;
        create.u.create2.product = kProduct;
        std::memcpy(create.u.create2.rd_data, kDescriptor, sizeof kDescriptor);
        uhid_event started{};
        bool created = write(uhid.Get(), &create, sizeof create) == sizeof create &&
                       WaitUhidEvent(uhid.Get(), UHID_START, started);
        Report(created, "create a uhid device DEED/FEED on BUS_USB");

        if (created) {
            Fd evdev = WaitForNode([] { return FindNode("/dev/input", "event", HasKeyA); });
            Report(evdev.Get() >= 0, "an evdev node with KEY_A appears for DEED/FEED");
            Fd hidraw = WaitForNode([] { return FindNode("/dev", "hidraw", IsOurHidraw); });
            Report(hidraw.Get() >= 0, "a hidraw node appears for DEED/FEED");

            if (evdev.Get() >= 0) {
                int down = -1;
                int up = -1;
                bool ok = SendKeyboardReport(uhid.Get(), true) && WaitKey(evdev.Get(), KEY_A, down) &&
                          SendKeyboardReport(uhid.Get(), false) && WaitKey(evdev.Get(), KEY_A, up);
                Report(ok && down == 1 && up == 0, "an input report becomes KEY_A down and up on evdev");
            }
            if (hidraw.Get() >= 0) {
                int fd = hidraw.Get();
                CheckOutput(uhid.Get(), "a packet written to hidraw arrives as UHID_OUTPUT",
                            [fd](const uint8_t* p) { return write(fd, p, kPacketSize) == kPacketSize; });
            }
            CheckHidapi(uhid.Get());

            uhid_event destroy{};
            destroy.type = UHID_DESTROY;
            Report(write(uhid.Get(), &destroy, sizeof destroy) == sizeof destroy, "destroy the uhid device");
        }
    }
    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 && g_passed > 0 ? 0 : 1;
}
