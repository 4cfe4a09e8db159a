// KeyboardFilter: one configured keyboard under keymora-inputd's filter. It grabs the
// keyboard's node once no key is down on it, clones it for pass-through, reads its events a
// frame at a time, gives each key with its keyboard-page usage to the FilterCore (which
// routes it to the program or back here) and writes what passes to the clone. It recovers
// from dropped events by comparing with the kernel's key state, and forwards the system's
// LED changes from the clone to the keyboard.
//
// Provides: grab, clone, frames, usages, repeats left to the clone, SYN_DROPPED, LEDs.
// Does not provide: finding keyboards or watching their descriptors (the daemon does).
//
// Threads: the daemon's event loop only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/inputd/KeySource.h"

namespace Inputd {

class FilterCore;
class IInputNodes;

class KeyboardFilter {
 public:
  // `device` is the keyboard's number at the core.
  KeyboardFilter(int device, std::unique_ptr<IKeySource> source, IInputNodes& nodes, FilterCore& core);
  ~KeyboardFilter();
  KeyboardFilter(const KeyboardFilter&) = delete;
  KeyboardFilter& operator=(const KeyboardFilter&) = delete;

  // Grabs the keyboard now, or later when a key is down. False when it cannot be filtered.
  bool Start();
  // The node is readable. False once it is gone (the caller then ends the filter through
  // FilterCore::DeviceRemoved and drops it) or cannot be filtered any more.
  bool OnReadable();
  // The clone is readable: LED changes go to the keyboard.
  void OnCloneReadable();
  // A key the core passed through; it reaches the clone with the next Flush.
  void PassThrough(int code, int value);
  // Writes what passed through since the last frame to the clone.
  void Flush();

  int SourceFd() const { return m_source->Fd(); }
  int CloneFd() const { return m_clone ? m_clone->Fd() : -1; }
  bool Grabbed() const { return m_grabbed; }
  std::string Name() const { return m_source->Name(); }

  // The clone's name: the keyboard's, marked, within the kernel's 80 bytes.
  static std::string CloneName(const std::string& name);

 private:
  bool TryGrab();
  void HandleFrame();
  void Key(int code, int usage, int value);
  // Brings the keys believed down in line with the kernel's (after dropped events or a grab).
  void Resync();

  const int m_device;
  std::unique_ptr<IKeySource> m_source;
  IInputNodes& m_nodes;
  FilterCore& m_core;
  std::unique_ptr<IPassThroughSink> m_clone;
  bool m_grabbed = false;
  bool m_dropping = false;                // events are being skipped after SYN_DROPPED
  std::vector<input_event> m_read;        // read but not yet handled
  std::vector<input_event> m_frame;       // the frame being read
  std::vector<input_event> m_out;         // the frame going to the clone
  const input_event* m_scan = nullptr;    // the MSC_SCAN of the key being handled
  std::map<int, int> m_down;              // keys down as the filter saw them: code -> usage
};

}  // namespace Inputd
