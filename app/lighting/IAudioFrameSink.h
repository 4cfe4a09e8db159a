// IAudioFrameSink: where captured audio goes. The capture (or a test) hands over each
// packet as it arrives: interleaved 32-bit float frames with their channel count.
//
// Threads: called on the capture's thread; an implementation copies what it keeps before
// returning.
#pragma once

#include <cstddef>

class IAudioFrameSink {
 public:
  virtual ~IAudioFrameSink() = default;
  // frames frames of channels interleaved floats each. data null: a hole in the stream of
  // that length, heard as silence.
  virtual void OnAudioFrames(const float* data, size_t frames, int channels) = 0;
};
