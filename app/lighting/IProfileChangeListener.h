// IProfileChangeListener: told when the current profile changes (a profile switched to,
// added or imported), after the new profile id is stored, on the UI thread. The profiles
// code keeps the listeners and calls each in turn; the lighting page reloads its modes so
// that the new profile gets its records and its active mode is shown and sent.
#pragma once

class IProfileChangeListener {
 public:
  virtual ~IProfileChangeListener() = default;
  virtual void OnProfileChanged(int profile) = 0;
};
