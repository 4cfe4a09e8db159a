// ScreenCapture: the screen's primary monitor shrunk to a small picture by nearest pixel,
// for the screen colour sync.
//
// Linux realization (X11), on a display connection of its own:
// - the primary monitor is the CRTC of the XRandR primary output; without RandR, without a
//   primary output or when it is off, the whole root window;
// - the monitor is read with MIT-SHM XShmGetImage into a segment shared with the server,
//   or with XGetImage where the server has no MIT-SHM or cannot attach our segment (a
//   remote display, another IPC namespace);
// - the monitor's geometry is read again after a RandR change event and after a failed read.
// Not provided: Wayland-native capture; under Wayland the root window shows X clients only.
//
// X errors: Xlib's default error handler ends the program. An error on this connection
// (a screen resize between the geometry read and the image read, a vanished output) is
// trapped and fails only the grab it happens in; errors of other connections go on to the
// handler that was installed before ours.
//
// Threads: one thread at a time uses an object, since it owns its connection alone;
// FailNextGrab may be called from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class CaptureMethod {
  SharedMemory,  // MIT-SHM where the server offers it, else plain reads
  Plain,         // XGetImage always
};

class ScreenCapture {
 public:
  static constexpr int kPictureWidth = 480;
  static constexpr int kPictureHeight = 270;

  // `displayName` empty: the one $DISPLAY names.
  ScreenCapture(std::string displayName, CaptureMethod method);
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // Opens the connection on the first call; false when there is no display. A display that
  // could not be opened is not tried again.
  bool Open();
  // True once open with a shared segment attached.
  bool UsesSharedMemory() const;
  // Reads the primary monitor into `picture`: kPictureWidth × kPictureHeight pixels,
  // 0x00RRGGBB, row by row from the top. False when the read failed; `picture` then keeps
  // what it held.
  bool Grab(std::vector<uint32_t>& picture);
  // Test hook: the next grab reads a rectangle past the root window's edge, which the
  // server refuses with BadMatch as it does a read that races a screen resize.
  void FailNextGrab() { m_failNext = true; }

  struct Impl;

 private:
  std::unique_ptr<Impl> m_impl;
  std::atomic<bool> m_failNext{false};
};
