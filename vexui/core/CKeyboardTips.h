// CKeyboardTips: a fixed-size tip of three centred lines (title, text, value) above an
// anchor point, used by icon buttons and the keyboard view. Its user creates it once,
// gives it "img_tip_bk.png", passes the texts and shows or hides it.
//
// Threads: the window's thread only.
#pragma once

#include <string>

#include "vexui/core/MTipWindow.h"

namespace VexUI {

class CKeyboardTips : public MTipWindow {
 public:
  CKeyboardTips();
  ~CKeyboardTips() override;

  // Stores the texts and the point; with a title, moves the tip to (x - 95, y - 100),
  // 190 x 100, and paints it. Unchanged texts and point, or an empty title, move and paint
  // nothing. Returns 1.
  int SetAirBladderMsg(const std::wstring& title, const std::wstring& text,
                       const std::wstring& value, const CPoint& point);

  const std::wstring& GetTitle() const { return m_title; }
  const std::wstring& GetText() const { return m_text; }
  const std::wstring& GetValue() const { return m_value; }

  static constexpr int kWidth = 190;
  static constexpr int kHeight = 100;

 protected:
  void DrawTexts(Surface& dc) override;

 private:
  std::wstring m_title;
  std::wstring m_text;
  std::wstring m_value;
  CPoint m_point;
  // Both set to 5 and 4 by every new message; only the second is read, and a tip is kept
  // on a loss of the focus only in mode 5, so it always hides then.
  int m_mode1 = 1;
  int m_mode2 = 3;
};

}  // namespace VexUI
