// IKeyboardGrab: while recording, every key event of the desktop goes to the main window
// only. The main window gives KeyboardGrab (the toolkit's grab of its window); tests give a
// fake.
#pragma once

class IKeyboardGrab {
 public:
  virtual ~IKeyboardGrab() = default;
  // False when the grab could not be taken.
  virtual bool Grab() = 0;
  virtual void Release() = 0;
};
