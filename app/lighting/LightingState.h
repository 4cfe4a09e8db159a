// LightingState: the lighting page's window state that other threads read. The UI thread
// writes it while it shows and edits modes; the device worker reads it for the light and
// key-colour writes (and sets the mode-sent flag), the music and screen threads read the
// mode and their preview flags.
//
// Threads: every member is an atomic of its own and read without a lock; no two members
// need to change together. A reader may see a mode from before a change and its
// config_func from after it, which at most sends one stale write that the next write
// replaces.
#pragma once

#include <atomic>
#include <cstdint>

struct LightingState {
  std::atomic<int> currentProfile{1};
  // The active mode id (the mode list's current item data) and its configuration bits.
  std::atomic<int> activeMode{0};
  std::atomic<int> activeConfigFunc{0};
  // The custom slot chosen in combo box 101: 0, 1 or 2 (slots 1-3).
  std::atomic<int> slotIndex{0};
  // The mode-sent flag of family A: clear after a mode change, so that the next light write
  // sends the mode; that write sets it and later writes send the parameters. It is kept as
  // two counters so that a clear made while a write runs is not lost when the write then
  // sets the flag: the write marks only the change it started under as sent.
  void ClearModeSent() { modeChange.fetch_add(1); }
  bool ModeSent() const { return sentChange.load() == modeChange.load(); }
  uint32_t ModeChange() const { return modeChange.load(); }
  bool ModeSentFor(uint32_t change) const { return sentChange.load() == change; }
  void MarkModeSent(uint32_t change) { sentChange.store(change); }
  std::atomic<uint32_t> modeChange{0};
  std::atomic<uint32_t> sentChange{~0u};
  // The preview follows music through the visualizer (layer path) or the screen's colours.
  std::atomic<bool> visualizerPreview{false};
  std::atomic<bool> screenSync{false};
  // The level path's music settings as the music mode was selected: source value (1 or 2),
  // gain (sensitivity position / 50) and polling interval in ms.
  std::atomic<int> musicSource{1};
  std::atomic<float> musicGain{2.0f};
  std::atomic<int> musicIntervalMs{33};
};
