// Screen colours for the key grid.
#include "app/lighting/ScreenLight.h"

#include <algorithm>
#include <chrono>

#include "app/lighting/LightingState.h"

namespace {

constexpr int kPictureWidth = ScreenCapture::kPictureWidth;
constexpr int kPictureHeight = ScreenCapture::kPictureHeight;

// Swaps bytes 0 and 2 and drops the top byte: 0xAA112233 becomes 0x332211.
uint32_t ToColorRef(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }

}  // namespace

ScreenLight::ScreenLight(const LightingState& state, std::function<bool()> lightingTabCurrent, Sleeper* sleeper,
                         ScreenLightOptions options)
    : m_state(state),
      m_lightingTabCurrent(std::move(lightingTabCurrent)),
      m_sleeper(sleeper ? *sleeper : m_ownSleeper),
      m_capture(std::move(options.displayName), options.method) {}

ScreenLight::~ScreenLight() { Stop(); }

void ScreenLight::SetGrid(int rows, int cols) {
  const bool mapped = rows > 0 && cols > 0;
  // Sizes are capped at the cell array's bounds; a non-positive side zeroes both, which
  // CaptureFrame reads as nothing mapped.
  m_rows = mapped ? std::min(rows, kMaxRows) : 0;
  m_cols = mapped ? std::min(cols, kMaxCols) : 0;
}

void ScreenLight::Start(int rows, int cols) {
  SetGrid(rows, cols);
  // A running loop keeps going; a second Start only changes the grid.
  if (m_thread.joinable()) return;
  m_ownSleeper.Rearm();
  m_running = true;
  m_thread = std::thread([this] { Loop(); });
}

void ScreenLight::Stop() {
  if (!m_thread.joinable()) return;
  m_running = false;
  m_ownSleeper.Wake();
  m_thread.join();
}

uint32_t ScreenLight::Cell(int col, int row) const {
  if (col < 0 || col >= kMaxCols || row < 0 || row >= kMaxRows) return 0;
  // Cells are stored column by column with a stride of kMaxRows; a position outside that array
  // reads 0.
  return m_cells[static_cast<size_t>(col) * kMaxRows + row].load(std::memory_order_relaxed);
}

bool ScreenLight::FramesWanted() const {
  // An empty tab callback counts as the tab not being current.
  return m_state.screenSync && m_lightingTabCurrent && m_lightingTabCurrent();
}

void ScreenLight::Loop() {
  using Clock = std::chrono::steady_clock;
  while (m_running) {
    // With no display or no frames wanted, the loop only sleeps kIdleSleepMs and checks again.
    if (m_noDisplay || !FramesWanted()) {
      m_sleeper.SleepMs(kIdleSleepMs);
      continue;
    }
    const auto start = Clock::now();
    CaptureFrame();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Keeps one capture per kFramePeriodMs; a capture that took longer passes zero or less.
    m_sleeper.SleepMs(kFramePeriodMs - static_cast<int>(spent));
  }
}

void ScreenLight::ShrinkToSample(const std::vector<uint32_t>& picture,
                                 std::array<uint32_t, kSampleCols * kSampleRows>& sample) {
  // Integer division leaves the picture rows below kSampleRows times kCellHeight unsampled, while
  // the column bounds cover every column.
  constexpr int kCellHeight = kPictureHeight / kSampleRows;
  for (int y = 0; y < kSampleRows; ++y) {
    for (int x = 0; x < kSampleCols; ++x) {
      const int left = kPictureWidth * x / kSampleCols;
      const int right = kPictureWidth * (x + 1) / kSampleCols;
      uint32_t r = 0, g = 0, b = 0;
      for (int py = y * kCellHeight; py < (y + 1) * kCellHeight; ++py) {
        const uint32_t* row = picture.data() + static_cast<size_t>(py) * kPictureWidth;
        for (int px = left; px < right; ++px) {
          r += row[px] >> 16 & 0xFF;
          g += row[px] >> 8 & 0xFF;
          b += row[px] & 0xFF;
        }
      }
      const uint32_t count = static_cast<uint32_t>((right - left) * kCellHeight);
      // Rounds to nearest: a sum of 5 over 2 pixels gives 3.
      const auto mean = [count](uint32_t sum) { return (sum + count / 2) / count; };
      sample[static_cast<size_t>(y) * kSampleCols + x] = mean(r) << 16 | mean(g) << 8 | mean(b);
    }
  }
}

bool ScreenLight::CaptureFrame() {
  // The grid is read once, so the whole frame uses one size even if SetGrid runs meanwhile.
  const int cols = m_cols;
  const int rows = m_rows;
  // Nothing of the grid is mapped: no colour to keep, so nothing to read.
  if (cols == 0 || rows == 0) return false;
  // A failed Open marks the display as missing; a failed Grab only counts a failed frame.
  if (!m_capture.Open()) m_noDisplay = true;
  if (m_noDisplay || !m_capture.Grab(m_picture)) {
    ++m_framesFailed;
    return false;
  }
  std::array<uint32_t, kSampleCols * kSampleRows> sample;
  ShrinkToSample(m_picture, sample);
  // Column by column; a cell outside the sample takes the last colour read in this frame,
  // so the columns past 18 repeat the sample's bottom right.
  uint32_t last = 0;
  for (int x = 0; x < cols; ++x) {
    for (int y = 0; y < rows; ++y) {
      if (x < kSampleCols && y < kSampleRows) last = ToColorRef(sample[static_cast<size_t>(y) * kSampleCols + x]);
      // Each cell is its own atomic, so a reader may see some cells from this frame and some from
      // the last.
      m_cells[static_cast<size_t>(x) * kMaxRows + y].store(last, std::memory_order_relaxed);
    }
  }
  ++m_framesTaken;
  return true;
}
