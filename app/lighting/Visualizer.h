// Visualizer: the spectrum path of music lighting. Captured audio arrives through
// IAudioFrameSink; a drawing thread turns it, every 15 ms while the lighting state's
// visualizer flag is set, into a 64-bin spectrum and a 256 × 64 picture of bars (the
// foreground layer) over a background layer, each painted by one of the colour renderers.
// The device worker samples the finished picture for the keys.
//
// Threads and locks:
// - m_frameLock guards the settings and every piece of frame state (sample history, level,
//   display, hue, the layers and the picture being written). The drawing thread holds it
//   for a whole frame, so a setting changed by the UI thread applies from the next frame
//   on and never halfway through one.
// - m_packetLock guards the packets waiting for the next frame (written by the capture).
// - m_outputLock guards which picture is the finished one; the worker copies it under the
//   lock and the drawing thread swaps under it, so a reader always gets one whole picture.
// - m_threadLock guards the drawing thread's stop request.
// Lock order: m_frameLock, then m_packetLock or m_outputLock; never the other way round.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/lighting/IAudioFrameSink.h"
#include "app/lighting/RealFft.h"
#include "app/lighting/VisualizerPicture.h"

struct LightingState;

class Visualizer : public IAudioFrameSink {
 public:
  static constexpr int kBins = 64;
  static constexpr int kLevels = 256;
  static constexpr int kHistory = 256;
  using Levels = std::array<float, kLevels>;

  enum class Window { None = 0, Hann = 1, Hamming = 2, Blackman = 3 };
  enum class Smoothing { BlockAverage = 0, MovingAverage = 1 };

  struct Settings {
    int amplitude = 270;
    Smoothing smoothing = Smoothing::MovingAverage;
    int smoothingWidth = 8;
    Window window = Window::Hann;
    int decay = 80;  // percent of the level kept per frame
    float follow = 1.0f;
    int foreMode = 15;
    int backMode = 0;
    int backBrightness = 100;
  };

  // state: its visualizerPreview flag enables the drawing thread's frames.
  explicit Visualizer(LightingState& state);
  ~Visualizer() override;
  Visualizer(const Visualizer&) = delete;
  Visualizer& operator=(const Visualizer&) = delete;

  // Back to the defaults: settings, hue, an empty history, spectrum and picture, and no
  // waiting packets.
  void Reset();
  // The first connection's preparation: the visualizer flag cleared, Reset, and the
  // drawing thread started.
  void Prepare();
  // Starts the drawing thread (once; later calls do nothing) and stops and joins it.
  void Start();
  void Stop();

  void OnAudioFrames(const float* data, size_t frames, int channels) override;

  Settings GetSettings() const;
  void SetSettings(const Settings& settings);
  void SetForeMode(int mode);
  void SetAmplitude(int amplitude);
  void SetBackMode(int mode);
  void SetBackBrightness(int brightness);
  // A music layer's four values at once, as a layer load copies them.
  void SetLayer(int foreMode, int amplitude, int backMode, int backBrightness);

  // One frame of the drawing thread: the spectrum, both layers, the composed picture made
  // the finished one, the hue moved on. The thread calls it; tests and benchmarks call it
  // directly instead of starting the thread.
  void RunFrame();
  // Copies the finished picture.
  void CopyOutput(VisualizerPicture& out) const;
  // Copies of the frame state, for tests: display[], level[] and the 256 history samples
  // from the oldest.
  Levels Display() const;
  Levels Level() const;
  std::array<float, kHistory> History() const;

  // The frame's stages, each on the caller's data.
  static void Smooth(float* level, Smoothing mode, int width);
  static void Compose(const float* display, const VisualizerPicture& back, const VisualizerPicture& fore,
                      VisualizerPicture& out);
  // The window table's value at i (0-255); 1 for Window::None.
  static float WindowValue(Window window, int i);
  static float TiltValue(int i);

 private:
  struct Packet {
    std::vector<float> values;
    size_t frames = 0;
    int channels = 0;
  };

  void ThreadMain();
  void SpectrumFrame();
  void PullPackets();
  void AppendSample(float v);

  LightingState& m_state;
  const RealFft m_fft{2 * kHistory};
  std::array<std::array<float, kHistory>, 4> m_windows{};  // indexed by Window
  std::array<float, kHistory> m_tilt{};

  mutable std::mutex m_frameLock;
  Settings m_settings;                     // m_frameLock
  std::array<float, kHistory> m_history{}; // m_frameLock; a ring from m_historyStart
  size_t m_historyStart = 0;               // m_frameLock
  Levels m_level{};                        // m_frameLock
  Levels m_display{};                      // m_frameLock
  float m_hue = 0.0f;                      // m_frameLock
  std::array<float, 2 * kHistory> m_fftValues{};  // m_frameLock
  VisualizerPicture m_back{};              // m_frameLock
  VisualizerPicture m_fore{};              // m_frameLock
  std::array<VisualizerPicture, 2> m_output{};  // the finished one under m_outputLock,
                                                // the other under m_frameLock

  mutable std::mutex m_packetLock;
  std::deque<Packet> m_packets;  // m_packetLock
  size_t m_waitingValues = 0;    // m_packetLock

  mutable std::mutex m_outputLock;
  int m_finished = 0;  // m_outputLock (written also under m_frameLock)

  std::mutex m_threadLock;
  std::condition_variable m_wake;
  bool m_stopRequested = false;  // m_threadLock
  std::thread m_thread;          // Start and Stop, on the owner's thread
};
