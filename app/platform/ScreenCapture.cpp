// Reading the primary monitor over X11 (MIT-SHM or XGetImage) into a small picture.
#include "app/platform/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <mutex>

struct ScreenCapture::Impl {
  std::string displayName;
  CaptureMethod method;
  Display* display = nullptr;
  bool openTried = false;
  bool haveRandr = false;
  int randrEventBase = 0;
  bool geometryStale = true;
  int rootWidth = 0;
  int rootHeight = 0;
  // The monitor's rectangle in the root window.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // The monitor's column and row of each picture pixel, relative to the monitor.
  int columns[kPictureWidth] = {};
  int rows[kPictureHeight] = {};
  // The shared segment and the image over it, sized to the monitor; null without MIT-SHM.
  bool shm = false;
  XShmSegmentInfo segment{};
  XImage* shmImage = nullptr;
  // Errors the handler trapped on this connection since the current grab began.
  int errors = 0;
};

namespace {

constexpr int kPictureWidth = ScreenCapture::kPictureWidth;
constexpr int kPictureHeight = ScreenCapture::kPictureHeight;

// The object whose connection the calling thread is using; the error handler runs on the
// thread that waits for the failed request's reply, so a per-thread pointer finds it.
thread_local ScreenCapture::Impl* t_trapping = nullptr;
// Atomic: other threads' connections may meet an error while ours is being installed.
std::atomic<XErrorHandler> g_previousHandler{nullptr};
std::once_flag g_handlerInstalled;

int TrapError(Display* display, XErrorEvent* event) {
  if (t_trapping && t_trapping->display == display) {
    ++t_trapping->errors;
    return 0;
  }
  const XErrorHandler previous = g_previousHandler.load();
  return previous ? previous(display, event) : 0;
}

// Routes this thread's errors on `impl`'s connection to it while the scope lives.
class ErrorTrap {
 public:
  explicit ErrorTrap(ScreenCapture::Impl& impl) : m_outer(t_trapping) {
    std::call_once(g_handlerInstalled, [] { g_previousHandler = XSetErrorHandler(TrapError); });
    impl.errors = 0;
    t_trapping = &impl;
  }
  ~ErrorTrap() { t_trapping = m_outer; }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  ScreenCapture::Impl* m_outer;
};

// One colour channel of a pixel value, scaled to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<uint32_t>(value >> (bits - 8));
  return static_cast<uint32_t>(value * 255 / ((1ul << bits) - 1));
}

void DetachSegment(ScreenCapture::Impl& s) {
  if (!s.shmImage) return;
  XShmDetach(s.display, &s.segment);
  XSync(s.display, False);
  shmdt(s.segment.shmaddr);
  // The image's data is the segment, which XDestroyImage must not free.
  s.shmImage->data = nullptr;
  XDestroyImage(s.shmImage);
  s.shmImage = nullptr;
  s.segment = {};
}

// A shared segment for a monitor of `width` × `height`; false when the server cannot use
// it, and the caller reads without shared memory from then on.
bool AttachSegment(ScreenCapture::Impl& s, int width, int height) {
  DetachSegment(s);
  const int screen = DefaultScreen(s.display);
  XImage* image = XShmCreateImage(s.display, DefaultVisual(s.display, screen), DefaultDepth(s.display, screen),
                                  ZPixmap, nullptr, &s.segment, width, height);
  if (!image) return false;
  s.segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  if (s.segment.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  void* address = shmat(s.segment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(s.segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  s.segment.shmaddr = image->data = static_cast<char*>(address);
  s.segment.readOnly = False;
  const int errorsBefore = s.errors;
  const bool attached = XShmAttach(s.display, &s.segment);
  XSync(s.display, False);
  // Marked for removal now, so the segment goes away with the last detach even if we crash.
  shmctl(s.segment.shmid, IPC_RMID, nullptr);
  if (!attached || s.errors != errorsBefore) {
    s.errors = errorsBefore;  // a refused attach is no failure of the grab
    shmdt(address);
    image->data = nullptr;
    XDestroyImage(image);
    s.segment = {};
    return false;
  }
  s.shmImage = image;
  return true;
}

// Reads the root's size and the primary monitor's rectangle, and sizes the segment to it.
bool ReadGeometry(ScreenCapture::Impl& s) {
  Window root = DefaultRootWindow(s.display);
  Window rootReturn;
  int x, y;
  unsigned int w, h, border, depth;
  if (!XGetGeometry(s.display, root, &rootReturn, &x, &y, &w, &h, &border, &depth) || s.errors) return false;
  s.rootWidth = static_cast<int>(w);
  s.rootHeight = static_cast<int>(h);
  s.left = 0;
  s.top = 0;
  s.width = s.rootWidth;
  s.height = s.rootHeight;
  if (s.haveRandr) {
    if (RROutput primary = XRRGetOutputPrimary(s.display, root)) {
      if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(s.display, root)) {
        if (XRROutputInfo* output = XRRGetOutputInfo(s.display, resources, primary)) {
          if (output->crtc) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(s.display, resources, output->crtc)) {
              // The monitor as far as it lies on the root window.
              const int l = std::max(crtc->x, 0);
              const int t = std::max(crtc->y, 0);
              const int r = std::min(crtc->x + static_cast<int>(crtc->width), s.rootWidth);
              const int b = std::min(crtc->y + static_cast<int>(crtc->height), s.rootHeight);
              if (r > l && b > t) {
                s.left = l;
                s.top = t;
                s.width = r - l;
                s.height = b - t;
              }
              XRRFreeCrtcInfo(crtc);
            }
          }
          XRRFreeOutputInfo(output);
        }
        XRRFreeScreenResources(resources);
      }
    }
  }
  if (s.errors || s.width <= 0 || s.height <= 0) return false;
  // Nearest pixel: the monitor pixel under the centre of each picture pixel.
  for (int i = 0; i < kPictureWidth; ++i)
    s.columns[i] = static_cast<int>((2LL * i + 1) * s.width / (2 * kPictureWidth));
  for (int i = 0; i < kPictureHeight; ++i)
    s.rows[i] = static_cast<int>((2LL * i + 1) * s.height / (2 * kPictureHeight));
  if (s.shm && (!s.shmImage || s.shmImage->width != s.width || s.shmImage->height != s.height))
    s.shm = AttachSegment(s, s.width, s.height);
  s.geometryStale = false;
  return true;
}

// Takes RandR's change events off the queue; any of them makes the geometry stale.
void DrainEvents(ScreenCapture::Impl& s) {
  while (XPending(s.display)) {
    XEvent event;
    XNextEvent(s.display, &event);
    if (!s.haveRandr) continue;
    XRRUpdateConfiguration(&event);
    const int type = event.type - s.randrEventBase;
    if (type == RRScreenChangeNotify || type == RRNotify) s.geometryStale = true;
  }
}

void Convert(const ScreenCapture::Impl& s, XImage* image, std::vector<uint32_t>& picture) {
  picture.resize(static_cast<size_t>(kPictureWidth) * kPictureHeight);
  constexpr int kHostOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool direct = image->bits_per_pixel == 32 && image->byte_order == kHostOrder &&
                      image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  uint32_t* out = picture.data();
  for (int y = 0; y < kPictureHeight; ++y) {
    const int row = s.rows[y];
    if (direct) {
      const auto* line = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(row) * image->bytes_per_line);
      for (int x = 0; x < kPictureWidth; ++x) *out++ = line[s.columns[x]] & 0xFFFFFF;
    } else {
      for (int x = 0; x < kPictureWidth; ++x) {
        const unsigned long pixel = XGetPixel(image, s.columns[x], row);
        *out++ = Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                 Channel(pixel, image->blue_mask);
      }
    }
  }
}

}  // namespace

ScreenCapture::ScreenCapture(std::string displayName, CaptureMethod method) : m_impl(std::make_unique<Impl>()) {
  m_impl->displayName = std::move(displayName);
  m_impl->method = method;
}

ScreenCapture::~ScreenCapture() {
  Impl& s = *m_impl;
  if (!s.display) return;
  {
    ErrorTrap trap(s);
    DetachSegment(s);
  }
  XCloseDisplay(s.display);
}

bool ScreenCapture::Open() {
  Impl& s = *m_impl;
  if (s.display) return true;
  if (s.openTried) return false;
  s.openTried = true;
  s.display = XOpenDisplay(s.displayName.empty() ? nullptr : s.displayName.c_str());
  if (!s.display) return false;
  ErrorTrap trap(s);
  int errorBase = 0;
  s.haveRandr = XRRQueryExtension(s.display, &s.randrEventBase, &errorBase);
  if (s.haveRandr)
    XRRSelectInput(s.display, DefaultRootWindow(s.display),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  // The segment is attached with the first geometry read, sized to the monitor.
  s.shm = s.method == CaptureMethod::SharedMemory && XShmQueryExtension(s.display);
  return true;
}

bool ScreenCapture::UsesSharedMemory() const { return m_impl->shmImage != nullptr; }

bool ScreenCapture::Grab(std::vector<uint32_t>& picture) {
  if (!Open()) return false;
  Impl& s = *m_impl;
  ErrorTrap trap(s);
  DrainEvents(s);
  if (s.geometryStale && !ReadGeometry(s)) {
    s.geometryStale = true;
    return false;
  }
  // The hook's rectangle starts at the root's right edge, so no part of it is on screen.
  const int x = m_failNext.exchange(false) ? s.rootWidth : s.left;
  Window root = DefaultRootWindow(s.display);
  bool ok = false;
  if (s.shm) {
    ok = XShmGetImage(s.display, root, s.shmImage, x, s.top, AllPlanes) && s.errors == 0;
    if (ok) Convert(s, s.shmImage, picture);
  } else if (XImage* image = XGetImage(s.display, root, x, s.top, static_cast<unsigned>(s.width),
                                       static_cast<unsigned>(s.height), AllPlanes, ZPixmap)) {
    ok = s.errors == 0;
    if (ok) Convert(s, image, picture);
    XDestroyImage(image);
  }
  // The screen may have changed under us: look again before the next read.
  if (!ok) s.geometryStale = true;
  return ok;
}
