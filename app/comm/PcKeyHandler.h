// PcKeyHandler: key assignments performed on the PC. It gives the filter the keys of the
// current profile and layer to hold back, runs the filter monitor, and performs each held
// key's function through the virtual HID device: another key, a media key, a mouse button,
// a predefined shortcut, or a macro (queued for the device worker, which plays it).
//
// Threads:
// - ApplyKeyAssignments, StopMonitor and Shutdown run on the UI thread or the worker; one
//   mutex (m_applyLock) serialises them. The monitor is stopped before the assignment map
//   changes, so the monitor thread reads the map without a lock.
// - OnKeyEvent runs on the monitor thread (under the monitor's callback lock); PlayMacro on
//   the worker. Both inject through VHidev, whose lock keeps packets whole.
// - Lock order: m_applyLock, then the monitor's callback lock (only while Stop is not
//   joining), then VHidev's lock.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "app/comm/FilterMonitor.h"
#include "app/comm/ProtocolInput.h"

class Sleeper;
class VHidev;

// Where the handler reads the current profile's assignments and the macros they play.
class IKeyAssignmentSource {
 public:
  virtual ~IKeyAssignmentSource() = default;
  virtual std::vector<KeyMacroData> CurrentAssignments() = 0;
  virtual bool ReadMacro(int macroId, MacroContent& macro) = 0;
};

class PcKeyHandler {
 public:
  static constexpr int kMaxInterceptedKeys = 256;
  static constexpr int kShortcutStepMs = 10;
  static constexpr int kMinMacroStepMs = 5;
  // Playback limits (the ranges recording and the macro page use), so an imported macro
  // cannot hold the worker for hours. Stored data stays as it is.
  static constexpr int kMaxMacroDelayMs = 31000;
  static constexpr int kMaxPlayTimes = 99;

  PcKeyHandler(VHidev& vhid, FilterMonitor& monitor, Sleeper& sleeper, IKeyAssignmentSource& source,
               std::function<void(int macroId)> queueMacro);
  ~PcKeyHandler();

  // The start of the filter side: all keys released, the callback registered and the filter
  // opened. False when the filter cannot be reached (no key is then intercepted).
  bool OpenFilter();
  // Stops the monitor, releases every key, clears the filter's table, then gives it the
  // current assignments (at most 256) and restarts the monitor.
  void ApplyKeyAssignments();
  // Stops the monitor and clears the filter's table.
  void StopMonitor();
  // The one way out: releases every key, stops the monitor, clears the table, closes the
  // filter. Safe to call more than once.
  void Shutdown();

  // The monitor's callback: performs the key's function. True when the key has an assignment.
  bool OnKeyEvent(int keyCode, int usagePage, bool pressed);
  // Plays a macro through the virtual device (the worker, for each queued macro id).
  void PlayMacro(int macroId);
  // Plays a predefined shortcut (1-15) through the keyboard report.
  void PlayShortcut(int id);

  // The table the filter gets for the given assignments (1024 bytes).
  static std::vector<uint8_t> BuildKeyTable(const std::vector<KeyMacroData>& assignments);

 private:
  void StopAndClearLocked();

  VHidev& m_vhid;
  FilterMonitor& m_monitor;
  Sleeper& m_sleeper;
  IKeyAssignmentSource& m_source;
  std::function<void(int)> m_queueMacro;
  HidUsbFilter::MonitorProxy m_callback;
  std::mutex m_applyLock;
  std::map<int, KeyMacroData> m_assignments;  // written only while the monitor is stopped
  bool m_shutDown = false;                    // guarded by m_applyLock
};
