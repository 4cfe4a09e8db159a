// ScreenLight: the screen's colours for the screen-sync light mode. A thread of its own
// reads the primary monitor, shrinks it to 18 × 6 cells and keeps one colour per key-grid
// cell, which the worker's live colour step puts on the keys.
//
// Frames are taken only while the mode is shown (the screen-sync flag) and the lighting tab
// is current, one every 16 ms, the worker's pace: capturing faster would only burn a core.
// Otherwise the thread checks again every second. Every pause goes through the sleeper, so
// tests see the pacing without waiting.
//
// A frame that fails (no display, an X error) keeps the previous frame's colours. Grid cells
// beyond the 18 × 6 sample repeat the last colour read in the frame, in the column-by-column
// order of the cell loop.
//
// Threads:
// - Start, Stop and the destructor on the UI thread (or the one that owns the object); Stop
//   waits for the thread, so the thread never outlives the object into static destruction.
// - The cells are atomics written by the capture thread and read by the worker: a key may
//   show the previous frame's colour, never a torn one. Rows and columns are atomics too.
// - CaptureFrame runs on the capture thread; tests call it directly instead of starting the
//   thread, never both.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/device/KeyboardDef.h"
#include "app/platform/InterruptibleSleeper.h"
#include "app/platform/ScreenCapture.h"

struct LightingState;
class Sleeper;

// Where ScreenLight reads the screen.
struct ScreenLightOptions {
  std::string displayName;  // empty: $DISPLAY
  CaptureMethod method = CaptureMethod::SharedMemory;
};

class ScreenLight {
 public:
  static constexpr int kMaxRows = KeyboardDef::kGridRows;
  static constexpr int kMaxCols = KeyboardDef::kGridCols;
  static constexpr int kSampleCols = 18;
  static constexpr int kSampleRows = 6;
  static constexpr int kFramePeriodMs = 16;
  static constexpr int kIdleSleepMs = 1000;

  // `state` and `lightingTabCurrent` say when frames are wanted; both are read on the capture
  // thread. `sleeper` paces the thread; null: one of the object's own, which Stop wakes.
  ScreenLight(const LightingState& state, std::function<bool()> lightingTabCurrent, Sleeper* sleeper = nullptr,
              ScreenLightOptions options = {});
  ~ScreenLight();
  ScreenLight(const ScreenLight&) = delete;
  ScreenLight& operator=(const ScreenLight&) = delete;

  // Sets the key grid's counts (clamped to the grid; 0 of either maps no cell); the next
  // frame uses them.
  void SetGrid(int rows, int cols);
  // SetGrid, and starts the thread when it does not run: the first music layer load starts
  // it, later loads only change the grid.
  void Start(int rows, int cols);
  // Ends the thread after its frame or pause and waits for it.
  void Stop();
  bool IsRunning() const { return m_thread.joinable(); }

  // The colour of grid cell (column `col`, row `row`) as a COLORREF (0x00BBGGRR); 0 outside
  // the grid or before the first frame.
  uint32_t Cell(int col, int row) const;
  int Rows() const { return m_rows; }
  int Cols() const { return m_cols; }

  // One frame: read, shrink, store the cells. False when the read failed.
  bool CaptureFrame();
  // Frames read so far, and frames that failed.
  uint64_t FramesTaken() const { return m_framesTaken; }
  uint64_t FramesFailed() const { return m_framesFailed; }
  // True once a frame was read through shared memory (capture thread, or tests between
  // frames).
  bool UsesSharedMemory() const { return m_capture.UsesSharedMemory(); }
  // Test hook: the next frame meets an X error.
  void FailNextFrame() { m_capture.FailNextGrab(); }

  // The 480 × 270 picture averaged into 18 × 6 cells (0x00RRGGBB, row by row). Cell x
  // covers picture columns 480x/18 to 480(x + 1)/18 − 1, cell y 45 rows.
  static void ShrinkToSample(const std::vector<uint32_t>& picture, std::array<uint32_t, kSampleCols * kSampleRows>& sample);

 private:
  bool FramesWanted() const;
  void Loop();

  const LightingState& m_state;
  std::function<bool()> m_lightingTabCurrent;
  InterruptibleSleeper m_ownSleeper;
  Sleeper& m_sleeper;
  ScreenCapture m_capture;  // used by the capture thread only
  std::vector<uint32_t> m_picture;  // capture thread only

  std::atomic<int> m_rows{0};
  std::atomic<int> m_cols{0};
  // Cell (x, y) at x × kMaxRows + y.
  std::array<std::atomic<uint32_t>, kMaxCols * kMaxRows> m_cells{};
  std::atomic<uint64_t> m_framesTaken{0};
  std::atomic<uint64_t> m_framesFailed{0};

  // No display could be opened: frames are never possible, so the thread idles as if they
  // were not wanted. Capture thread only.
  bool m_noDisplay = false;
  std::atomic<bool> m_running{false};
  std::thread m_thread;  // started and joined on the owning thread
};
