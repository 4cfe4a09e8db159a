// MText: the label. It draws its title (optionally with a coloured mark inside it, a drop
// shadow, a background fill and a picture at its left edge) into a one-frame cached picture.
// It is created disabled, so it takes no input, and it absorbs wheel steps over it so that
// a label never scrolls the panel under it.
//
// Threads: used only on the window's thread.
#pragma once

#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class MText : public MControlFont {
 public:
  MText(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible);

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlScroll(int, int, const CPoint&) override { return 1; }

  // Each setter redraws (update 1) when it changed something.
  void SetMarkText(const std::wstring& mark);
  void SetMarkText(const std::wstring& mark, uint32_t argb, int start);
  // The last argument is not used.
  void SetTitleMarkText(const std::wstring& title, const std::wstring& mark, int ignored);
  void SetMarkText(const std::wstring& title, const std::wstring& mark, uint32_t argb, int start);
  void EnableTextBack(int on, uint32_t argb);
  void EnableMultiLine(int on);
  void EnableShadow(int on);
  void EnableVCenter(int on);

  const std::wstring& GetMarkText() const { return m_mark; }
  uint32_t GetMarkColor() const { return m_markColor; }
  int GetMarkStart() const { return m_markStart; }

 private:
  // Stores a new value and redraws when it differs.
  template <class T>
  void Change(T& member, const T& value);
  void DrawMarked(const CRect& box, size_t at, UINT format);

  std::wstring m_mark;
  uint32_t m_markColor = 0xFFED801B;
  int m_markStart = 0;
  int m_bBack = 0;
  uint32_t m_backColor = 0xFF008000;
  int m_bShadow = 0;
  uint32_t m_shadowColor = 0xFF505050;
  int m_bMultiLine = 0;
  int m_bVCenter = 0;
};

}  // namespace VexUI
