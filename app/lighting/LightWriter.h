// LightWriter: the worker's side of the lighting page: the light write (job 7) and the
// key-colour write (job 8). Both read what is stored when they run, so a job queued
// before a change sends the change too.
//
// Threads: runs on the device worker. It reads LightingState's atomics and the layout's
// key positions, which do not change while a job runs (the main window selects models
// only with the worker idle).
#pragma once

#include "app/comm/IWorkerJobs.h"

class KeyboardDef;
class KeyboardProtocol;
struct LightingState;

class LightWriter {
 public:
  LightWriter(KeyboardProtocol& protocol, const KeyboardDef& layout, LightingState& state);

  // Sends the active mode of the current profile in the keyboard's family: family A the
  // mode until it was sent, then its parameters; family B the effect with the custom slot.
  // Nothing without a record.
  void WriteLight(const WorkerDevice& device);
  // Sends the chosen slot's per-key colours to a family A keyboard, each at its key's
  // position; keys without a position are left out.
  void WriteKeyColours(const WorkerDevice& device);

 private:
  KeyboardProtocol& m_protocol;
  const KeyboardDef& m_layout;
  LightingState& m_state;
};
