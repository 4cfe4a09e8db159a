// IWorkerJobs: the features the device worker runs for its jobs, in the order the worker
// calls them. The main window implements it (the pages, lighting, update and key playback
// live there); tests record the calls. Every call runs on the worker thread, one at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "app/comm/ProtocolInput.h"

// The keyboard the worker serves: the selected device type and the connection mode of the
// last connect.
struct WorkerDevice {
  int deviceType = 0;
  int connectionMode = -1;
};

class IWorkerJobs {
 public:
  virtual ~IWorkerJobs() = default;

  // Job 12: checks online for a newer program version.
  virtual void CheckSoftwareUpdate() = 0;
  // After the first connect (job 1): resolves the visualizer's audio device, resets its
  // state and switches the visualizer preview off.
  virtual void PrepareVisualizer() = 0;
  // Job 5, and the end of job 10: reloads the pages by the page flags, in the order macro
  // page (0x02), profile list and key assignments (0x01), lighting page and music (0x04).
  virtual void LoadPages(uint8_t pageFlags) = 0;
  // Job 6's input: the assignments of the current profile and layer with their macros, and
  // the layout's key positions. False when there is nothing to upload (no database).
  virtual bool ReadKeyUpload(KeyUploadData& data, KeyPositionMap& positions) = 0;
  // Job 7: sends the current light effect.
  virtual void WriteLight(const WorkerDevice& device) = 0;
  // Job 8: uploads the stored per-key colours.
  virtual void WriteKeyColours(const WorkerDevice& device) = 0;
  // Job 13: compares the firmware version just read (none when the read failed) with the
  // published one.
  virtual void CompareFirmwareVersion(std::optional<uint16_t> version) = 0;
  // Jobs 14 and 15.
  virtual void DownloadSoftware() = 0;
  virtual void DownloadFirmwareTool() = 0;
  // An idle pass with interfaces present and a family A keyboard: one live-lighting frame,
  // when the lighting tab is current and the active light mode follows music (0x200) or the
  // screen (0x400); otherwise nothing.
  virtual void RunLiveLightingFrame(const WorkerDevice& device) = 0;
  // One entry of the injection queue: plays the macro through the virtual device.
  virtual void PlayMacro(int macroId) = 0;
};
