// In-memory windows for tests and machines without a display.
#include "vexui/port/HeadlessBackend.h"

#include <cstdlib>

#include "vexui/port/Format.h"
#include "vexui/port/StringConv.h"

namespace VexUI::Port {

// Frame saving is decided once, at construction; a later change to VEXUI_SAVE_FRAMES is not seen.
HeadlessBackend::HeadlessBackend() {
  if (const char* dir = std::getenv("VEXUI_SAVE_FRAMES")) m_saveFolder = dir;
}

// The cast returns null for any backend that Backend::Get returns that is not a HeadlessBackend.
HeadlessBackend* HeadlessBackend::Active() {
  return dynamic_cast<HeadlessBackend*>(&Backend::Get());
}

// operator[] creates the entry on first use; creating again for the same hwnd only replaces the
// rectangle and keeps the frame, visibility, present count and icon. Always succeeds.
bool HeadlessBackend::CreateNative(HWND hwnd, const NativeWindowInfo& info) {
  std::lock_guard lock(m_mutex);
  m_windows[hwnd].rect = info.screenRect;
  return true;
}

// Destroying the grabbing window also drops the grab, so a destroyed window no longer shows as the
// grab.
void HeadlessBackend::DestroyNative(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  m_windows.erase(hwnd);
  if (m_grab == hwnd) m_grab = nullptr;
}

void HeadlessBackend::ShowNative(HWND hwnd, bool show) {
  std::lock_guard lock(m_mutex);
  if (auto it = m_windows.find(hwnd); it != m_windows.end()) it->second.visible = show;
}

void HeadlessBackend::MoveNative(HWND hwnd, const RECT& screenRect) {
  std::lock_guard lock(m_mutex);
  if (auto it = m_windows.find(hwnd); it != m_windows.end()) it->second.rect = screenRect;
}

// No stacking order is kept here, so raising has nothing to record.
void HeadlessBackend::RaiseNative(HWND) {}

// The dirty rectangle is ignored: the whole frame is copied each time, and the kept surface is
// resized only when the size changed.
void HeadlessBackend::Present(HWND hwnd, const Surface& frame, const RECT&) {
  std::string path;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) return;
    Native& n = it->second;
    if (n.frame.Width() != frame.Width() || n.frame.Height() != frame.Height())
      n.frame.Resize(frame.Width(), frame.Height());
    n.frame.CopyFrom(frame, 0, 0, 0, 0, frame.Width(), frame.Height());
    ++n.presents;
    // The file name is taken under the lock so each save gets its own number, counted across all
    // windows: frame-00000.png, frame-00001.png and so on. The PNG itself is written after the
    // lock is released, so a slow disk does not hold up other calls.
    if (!m_saveFolder.empty())
      path = Utf8FromWide(Format(L"%s/frame-%05d.png", m_saveFolder, m_savedFrames++));
  }
  if (!path.empty()) frame.SavePng(path);
}

// Only the icon's size is kept, not its pixels; an unknown window is ignored.
void HeadlessBackend::SetIcon(HWND hwnd, const Surface& icon) {
  std::lock_guard lock(m_mutex);
  if (auto it = m_windows.find(hwnd); it != m_windows.end())
    it->second.icon = SIZE{icon.Width(), icon.Height()};
}

SIZE HeadlessBackend::GetIconSize(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? SIZE{} : it->second.icon;
}

RECT HeadlessBackend::GetWorkArea(POINT) {
  std::lock_guard lock(m_mutex);
  return m_workArea;
}

void HeadlessBackend::SetPointerGrab(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  m_grab = hwnd;
}

HWND HeadlessBackend::GetPointerGrab() {
  std::lock_guard lock(m_mutex);
  return m_grab;
}

bool HeadlessBackend::IsShown(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  auto it = m_windows.find(hwnd);
  return it != m_windows.end() && it->second.visible;
}

void HeadlessBackend::SetCursor(CursorId cursor) {
  std::lock_guard lock(m_mutex);
  m_cursor = cursor;
}

void HeadlessBackend::StartTextInput(HWND hwnd, const RECT& rect) {
  std::lock_guard lock(m_mutex);
  m_textInput = true;
  m_textInputWindow = hwnd;
  m_textInputRect = rect;
}

RECT HeadlessBackend::GetTextInputRect(HWND* hwnd) {
  std::lock_guard lock(m_mutex);
  if (hwnd) *hwnd = m_textInputWindow;
  return m_textInputRect;
}

// Always succeeds; even an empty string counts as clipboard content, unlike the state after
// ClearClipboard.
bool HeadlessBackend::SetClipboardText(const std::string& utf8) {
  std::lock_guard lock(m_mutex);
  m_clipboard = utf8;
  m_hasClipboard = true;
  return true;
}

// False only when nothing has been copied since start or since the last ClearClipboard; utf8 is
// then left untouched.
bool HeadlessBackend::GetClipboardText(std::string& utf8) {
  std::lock_guard lock(m_mutex);
  if (!m_hasClipboard) return false;
  utf8 = m_clipboard;
  return true;
}

void HeadlessBackend::ClearClipboard() {
  std::lock_guard lock(m_mutex);
  m_clipboard.clear();
  m_hasClipboard = false;
}

void HeadlessBackend::StopTextInput() {
  std::lock_guard lock(m_mutex);
  m_textInput = false;
}

void HeadlessBackend::SetWorkArea(const RECT& rect) {
  std::lock_guard lock(m_mutex);
  m_workArea = rect;
}

// False for an unknown window or one never presented, whose kept surface is still invalid.
bool HeadlessBackend::CopyFrame(HWND hwnd, Surface& out) {
  std::lock_guard lock(m_mutex);
  auto it = m_windows.find(hwnd);
  if (it == m_windows.end() || !it->second.frame.IsValid()) return false;
  const Surface& f = it->second.frame;
  out.Resize(f.Width(), f.Height());
  out.CopyFrom(f, 0, 0, 0, 0, f.Width(), f.Height());
  return true;
}

int HeadlessBackend::GetPresentCount(HWND hwnd) {
  std::lock_guard lock(m_mutex);
  auto it = m_windows.find(hwnd);
  return it == m_windows.end() ? 0 : it->second.presents;
}

CursorId HeadlessBackend::GetCursor() {
  std::lock_guard lock(m_mutex);
  return m_cursor;
}

bool HeadlessBackend::IsTextInputActive() {
  std::lock_guard lock(m_mutex);
  return m_textInput;
}

}  // namespace VexUI::Port
