// StatusOverlay: the short message or progress box a dialog shows over its bottom edge,
// with its hold time (window timer 66), fade-out (88) and progress animation (99).
//
// Threads: the window's thread only (its timers are window timers).
#pragma once

#include <string>

#include "vexui/core/Geometry.h"
#include "vexui/core/MRender.h"

namespace VexUI {

class PaintManager;

class StatusOverlay {
 public:
  static constexpr UINT kHoldTimer = 66;
  static constexpr UINT kFadeTimer = 88;
  static constexpr UINT kProgressTimer = 99;

  explicit StatusOverlay(PaintManager& manager) : m_manager(manager) {}

  void SetMessage(const std::wstring& text, const CRect& rect, int level);
  void SetProgress(int percent, const std::wstring& text, const CRect& rect);
  // Handles the overlay's window timers; false for any other id.
  bool OnTimer(UINT id);
  // Draws the box when it is visible enough and has text.
  void Draw(Surface& dc, const std::wstring& family);
  void Reset();

  int GetAlpha() const { return m_alpha; }
  int GetProgress() const { return m_progress; }
  int GetTarget() const { return m_target; }
  const CRect& GetRect() const { return m_rect; }

 private:
  void Start(UINT id, UINT periodMs);
  void Stop(UINT id);
  void Invalidate();

  PaintManager& m_manager;
  std::wstring m_text;
  CRect m_rect;
  int m_level = 0;
  int m_alpha = 0;
  int m_progress = 0;
  int m_target = 0;
};

}  // namespace VexUI
