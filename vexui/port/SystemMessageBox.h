// The system's own message box, for the few messages shown before or without the
// toolkit's windows (a missing driver at start).
//
// Linux realization: SDL's simple message box when a display is available (it needs no
// initialised video), else a line on standard error. Tests install a recorder instead.
#pragma once

#include <functional>
#include <string>

namespace VexUI {

// Shows the message and returns when the user closed it.
void ShowSystemMessageBox(const std::wstring& caption, const std::wstring& text);

// Replaces the message box (tests): `recorder`(caption, text) is called instead; an empty
// function restores the real one.
void SetSystemMessageBoxRecorder(std::function<void(const std::wstring&, const std::wstring&)> recorder);

}  // namespace VexUI
