// The headless backend: windows exist only in memory, each presented frame is kept (and
// saved as PNG into VEXUI_SAVE_FRAMES when set), and tests feed raw input through Input.h.
//
// Provides: native window bookkeeping, presentation into a kept frame, a configurable work
// area, the cursor, text-input and pointer-grab state for inspection (a test makes a press
// outside all windows under a grab as the sdl backend delivers it: Input::MouseButton on the
// popup with coordinates outside every window). Does not provide: a window manager
// (so the layer moves windows itself), real waiting on native events (queues wait on their
// own condition variables).
//
// The clipboard lives in memory: a paste reads what the process copied last.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "vexui/port/Backend.h"
#include "vexui/port/Surface.h"

namespace VexUI::Port {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  const char* GetName() const override { return "headless"; }
  bool CreateNative(HWND hwnd, const NativeWindowInfo& info) override;
  void DestroyNative(HWND hwnd) override;
  void ShowNative(HWND hwnd, bool show) override;
  void MoveNative(HWND hwnd, const RECT& screenRect) override;
  void RaiseNative(HWND hwnd) override;
  void Present(HWND hwnd, const Surface& frame, const RECT& dirty) override;
  bool BeginSystemMove(HWND, POINT) override { return false; }
  RECT GetWorkArea(POINT) override;
  void SetPointerGrab(HWND hwnd) override;
  void SetCursor(CursorId cursor) override;
  void SetIcon(HWND hwnd, const Surface& icon) override;
  void StartTextInput(HWND hwnd, const RECT& rect) override;
  void StopTextInput() override;
  bool SetClipboardText(const std::string& utf8) override;
  bool GetClipboardText(std::string& utf8) override;

  // Inspection for tests.
  static HeadlessBackend* Active();  // null when another backend runs
  void SetWorkArea(const RECT& rect);
  // Copies the last presented frame of a window; false when none was presented.
  bool CopyFrame(HWND hwnd, Surface& out);
  int GetPresentCount(HWND hwnd);
  // True while the window has a native window that is shown.
  bool IsShown(HWND hwnd);
  // The window the pointer is grabbed for; null when none.
  HWND GetPointerGrab();
  // The size of the window's icon; 0 x 0 when it has none.
  SIZE GetIconSize(HWND hwnd);
  CursorId GetCursor();
  bool IsTextInputActive();
  // Where the last StartTextInput put the candidate window: the window and its rectangle
  // in that window's client coordinates.
  RECT GetTextInputRect(HWND* hwnd = nullptr);
  // Empties the in-memory clipboard.
  void ClearClipboard();

 private:
  struct Native {
    RECT rect;
    bool visible = false;
    Surface frame;
    int presents = 0;
    SIZE icon;
  };
  std::mutex m_mutex;  // guards every member below
  std::map<HWND, Native> m_windows;
  RECT m_workArea{0, 0, 1920, 1040};
  CursorId m_cursor = CursorId::Arrow;
  bool m_textInput = false;
  HWND m_textInputWindow = nullptr;
  RECT m_textInputRect;
  bool m_hasClipboard = false;
  std::string m_clipboard;
  HWND m_grab = nullptr;
  std::string m_saveFolder;
  int m_savedFrames = 0;
};

}  // namespace VexUI::Port
