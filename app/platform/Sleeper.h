// Sleeper: the one way the keyboard protocol pauses between reports. The program uses the
// system's clock (SystemSleeper); tests and benchmarks install a recording or no-op sleeper,
// so they check the exact pause sequence without waiting.
#pragma once

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  // Pauses the calling thread for at least `ms` milliseconds; 0 or less returns at once.
  virtual void SleepMs(int ms) = 0;
};
