// The window system's clipboard, for text: the editor's cut, copy and paste. On the sdl
// backend it is the X clipboard selection (so other programs see what is copied, and a
// paste reads what they copied); the headless backend keeps it in memory.
//
// Threads: the UI thread (the thread that owns the windows), as the backend requires.
#pragma once

#include <string>

namespace VexUI::Port {

// False when the window system takes no clipboard text.
bool SetClipboardText(const std::wstring& text);
// False when the clipboard holds no text.
bool GetClipboardText(std::wstring& text);

}  // namespace VexUI::Port
