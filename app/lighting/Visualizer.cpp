#include "app/lighting/Visualizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>

#include "app/lighting/LightingState.h"
#include "app/lighting/VisualizerRenderers.h"

namespace {

constexpr auto kFramePause = std::chrono::milliseconds(15);
constexpr auto kDisabledPause = std::chrono::milliseconds(500);
constexpr float kHueStep = 500 / 100.0f;
// Waiting packets beyond about a second of 48 kHz stereo are dropped from the oldest: while
// the frames are disabled nobody pulls, and a capture left running must not grow without end.
constexpr size_t kMaxWaitingValues = 96000;
// Far below the smallest step a bar or the bass bar shows (1/128).
constexpr float kSilentLevel = 1e-6f;

}  // namespace

Visualizer::Visualizer(LightingState& state) : m_state(state) {
  for (int w = 0; w < 4; ++w) {
    for (int i = 0; i < kHistory; ++i) m_windows[w][i] = WindowValue(Window(w), i);
  }
  for (int i = 0; i < kHistory; ++i) m_tilt[i] = TiltValue(i);
}

Visualizer::~Visualizer() { Stop(); }

float Visualizer::WindowValue(Window window, int i) {
  // The step is 2π/256, computed the way the tables always were.
  const double step = 8.0 * std::atan(1.0) / 256.0;
  switch (window) {
    case Window::Hann: return float((1.0 - std::cos(i * step)) * 0.5);
    case Window::Hamming: return float(0.54 - 0.46 * std::cos(i * step));
    case Window::Blackman: return float(0.42 - 0.5 * std::cos(i * step) + 0.08 * std::cos(2 * i * step));
    default: return 1.0f;
  }
}

float Visualizer::TiltValue(int i) { return float(0.04 + 0.5 * i / 256.0); }

void Visualizer::Reset() {
  {
    std::lock_guard frame(m_frameLock);
    m_settings = Settings{};
    m_history.fill(0.0f);
    m_historyStart = 0;
    m_level.fill(0.0f);
    m_display.fill(0.0f);
    m_hue = 0.0f;
    m_back.fill(0);
    m_fore.fill(0);
    std::lock_guard output(m_outputLock);
    for (VisualizerPicture& picture : m_output) picture.fill(0);
  }
  std::lock_guard packets(m_packetLock);
  m_packets.clear();
  m_waitingValues = 0;
}

void Visualizer::Prepare() {
  m_state.visualizerPreview = false;
  Reset();
  Start();
}

void Visualizer::Start() {
  if (m_thread.joinable()) return;
  {
    std::lock_guard lock(m_threadLock);
    m_stopRequested = false;
  }
  m_thread = std::thread([this] { ThreadMain(); });
}

void Visualizer::Stop() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard lock(m_threadLock);
    m_stopRequested = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void Visualizer::ThreadMain() {
  std::unique_lock lock(m_threadLock);
  while (!m_stopRequested) {
    if (!m_state.visualizerPreview.load()) {
      m_wake.wait_for(lock, kDisabledPause, [this] { return m_stopRequested; });
      continue;
    }
    lock.unlock();
    RunFrame();
    lock.lock();
    m_wake.wait_for(lock, kFramePause, [this] { return m_stopRequested; });
  }
}

void Visualizer::OnAudioFrames(const float* data, size_t frames, int channels) {
  if (frames == 0 || channels <= 0) return;
  Packet packet;
  packet.frames = frames;
  packet.channels = channels;
  // A hole is silence of its length.
  if (data != nullptr) {
    packet.values.assign(data, data + frames * size_t(channels));
  } else {
    packet.values.assign(frames * size_t(channels), 0.0f);
  }
  std::lock_guard lock(m_packetLock);
  m_waitingValues += packet.values.size();
  m_packets.push_back(std::move(packet));
  while (m_waitingValues > kMaxWaitingValues && m_packets.size() > 1) {
    m_waitingValues -= m_packets.front().values.size();
    m_packets.pop_front();
  }
}

Visualizer::Settings Visualizer::GetSettings() const {
  std::lock_guard lock(m_frameLock);
  return m_settings;
}

void Visualizer::SetSettings(const Settings& settings) {
  std::lock_guard lock(m_frameLock);
  m_settings = settings;
}

void Visualizer::SetForeMode(int mode) {
  std::lock_guard lock(m_frameLock);
  m_settings.foreMode = mode;
}

void Visualizer::SetAmplitude(int amplitude) {
  std::lock_guard lock(m_frameLock);
  m_settings.amplitude = amplitude;
}

void Visualizer::SetBackMode(int mode) {
  std::lock_guard lock(m_frameLock);
  m_settings.backMode = mode;
}

void Visualizer::SetBackBrightness(int brightness) {
  std::lock_guard lock(m_frameLock);
  m_settings.backBrightness = brightness;
}

void Visualizer::SetLayer(int foreMode, int amplitude, int backMode, int backBrightness) {
  std::lock_guard lock(m_frameLock);
  m_settings.foreMode = foreMode;
  m_settings.amplitude = amplitude;
  m_settings.backMode = backMode;
  m_settings.backBrightness = backBrightness;
}

void Visualizer::CopyOutput(VisualizerPicture& out) const {
  std::lock_guard lock(m_outputLock);
  out = m_output[m_finished];
}

Visualizer::Levels Visualizer::Display() const {
  std::lock_guard lock(m_frameLock);
  return m_display;
}

Visualizer::Levels Visualizer::Level() const {
  std::lock_guard lock(m_frameLock);
  return m_level;
}

std::array<float, Visualizer::kHistory> Visualizer::History() const {
  std::lock_guard lock(m_frameLock);
  std::array<float, kHistory> ordered;
  for (size_t i = 0; i < kHistory; ++i) ordered[i] = m_history[(m_historyStart + i) % kHistory];
  return ordered;
}

void Visualizer::RunFrame() {
  std::lock_guard frame(m_frameLock);
  SpectrumFrame();
  if (m_hue >= 360.0f) m_hue = 0.0f;
  if (m_hue < 0.0f) m_hue = 360.0f;
  VisualizerRenderers::Paint(m_settings.backMode, m_settings.backBrightness, m_hue, m_back);
  VisualizerRenderers::Paint(m_settings.foreMode, 100, m_hue, m_fore);
  const int writing = 1 - m_finished;
  Compose(m_display.data(), m_back, m_fore, m_output[writing]);
  {
    std::lock_guard output(m_outputLock);
    m_finished = writing;
  }
  m_hue += kHueStep;
}

void Visualizer::AppendSample(float v) {
  // One value that is not a number would otherwise spread through the smoothing into every
  // level and stay there, since the decay keeps it and no comparison replaces it.
  m_history[m_historyStart] = std::isfinite(v) ? v : 0.0f;
  m_historyStart = (m_historyStart + 1) % kHistory;
}

void Visualizer::PullPackets() {
  std::deque<Packet> packets;
  {
    std::lock_guard lock(m_packetLock);
    packets.swap(m_packets);
    m_waitingValues = 0;
  }
  const float gain = 2.0f * float(m_settings.amplitude);
  for (const Packet& packet : packets) {
    // One sample per four frames, from groups of four consecutive values at the packet's
    // start. A short packet (mono, or a single stereo frame) has fewer values than the
    // groups would take: the last group averages only the values that are there.
    const size_t groups = (packet.frames + 3) / 4;
    const size_t total = packet.values.size();
    for (size_t g = 0; g < groups && 4 * g < total; ++g) {
      const size_t count = std::min<size_t>(4, total - 4 * g);
      float sum = 0.0f;
      for (size_t k = 0; k < count; ++k) sum += packet.values[4 * g + k];
      AppendSample(sum / float(count) * gain);
    }
  }
}

void Visualizer::SpectrumFrame() {
  // A level decayed below anything a picture can show is 0: left alone it would end in a
  // subnormal value that the decay never leaves, and every later frame would compute with it.
  for (float& v : m_level) {
    v = v * float(m_settings.decay) / 100.0f;
    if (v < kSilentLevel) v = 0.0f;
  }

  PullPackets();

  // Each history sample stands twice in a row; only the first half gets the window.
  const int w = int(m_settings.window);
  const auto& window = m_windows[w >= 0 && w <= 3 ? w : int(Window::None)];
  for (size_t i = 0; i < kHistory; ++i) {
    const float s = m_history[(m_historyStart + i) % kHistory];
    m_fftValues[2 * i] = s;
    m_fftValues[2 * i + 1] = s;
  }
  for (size_t i = 0; i < kHistory; ++i) m_fftValues[i] *= window[i];

  m_fft.Forward(m_fftValues.data());
  m_fftValues[0] = m_fftValues[2];
  for (size_t i = 0; i < kHistory; ++i) m_fftValues[i] *= m_tilt[i];

  for (int k = 0; k < kBins; ++k) {
    const float re = m_fftValues[2 * k];
    const float im = m_fftValues[2 * k + 1];
    const float m = std::sqrt(re * re + im * im);
    const float v = std::min(1.0f, 0.5f * std::log10(1.1f * m) + 0.9f * m);
    float& level = m_level[4 * k];
    if (v > level) level = v;
    if (level < 0.0f) level = 0.0f;
    m_level[4 * k + 1] = m_level[4 * k + 2] = m_level[4 * k + 3] = level;
  }

  Smooth(m_level.data(), m_settings.smoothing, m_settings.smoothingWidth);

  for (int i = 0; i < kLevels; ++i) m_display[i] = m_display[i] + (m_level[i] - m_display[i]) * m_settings.follow;
}

void Visualizer::Smooth(float* level, Smoothing mode, int width) {
  const int n = width;
  if (n <= 0 || 2 * n >= kLevels) return;
  if (mode == Smoothing::MovingAverage) {
    // In place: each mean already sees the entries smoothed before it.
    for (int i = 0; i < n; ++i) {
      float head = 0.0f;
      for (int j = 0; j <= i + n; ++j) head += level[j];
      level[i] = head / float(i + n + 1);
      float tail = 0.0f;
      for (int j = 0; j <= i + n; ++j) tail += level[255 - j];
      level[255 - i] = tail / float(i + n + 1);
    }
    for (int i = n; i <= 255 - n; ++i) {
      float sum = level[i];
      for (int j = 1; j <= n; ++j) sum += level[i - j] + level[i + j];
      level[i] = sum / float(2 * n + 1);
    }
  } else {
    auto average = [level, n](int start) {
      float sum = 0.0f;
      for (int j = 0; j < n; ++j) sum += level[start + j];
      std::fill_n(level + start, n, sum / float(n));
    };
    average(0);
    average(kLevels - n);
    for (int start = 0; start < kLevels - n; start += n) average(start);
  }
}

void Visualizer::Compose(const float* display, const VisualizerPicture& back, const VisualizerPicture& fore,
                         VisualizerPicture& out) {
  // Bars grow from the bottom row upwards.
  for (int i = 1; i < kVisualizerHeight; ++i) {
    const float threshold = float(64 - i) / 64.0f;
    for (int a = 0; a < kVisualizerWidth; ++a) {
      const int p = i * kVisualizerWidth + a;
      out[p] = display[a] > threshold ? fore[p] : back[p];
    }
  }
  // Row 0 is the bass bar, growing from the middle outwards with display[5].
  const float e = display[5];
  for (int a = 0; a < kVisualizerWidth; ++a) {
    const float reach = a <= 127 ? float(127 - a) / 128.0f : float(a - 128) / 128.0f;
    out[a] = e - 0.05f > reach ? fore[a] : back[a];
  }
}
