// BatteryCtrl: the battery gauge of the caption bar. The outline picture, a fill picture cut
// to the level's share of its width, and either the charging symbol beside the outline or
// the level as "N%" over it (no text at level 0). Its pictures are read straight from the
// skin folder, not through the window's image cache. It is registered for the window's
// ticks, which change nothing.
//
// Threads: the window's thread; ticks reach it on the timer thread and do nothing.
#pragma once

#include <memory>
#include <string>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class BatteryCtrl : public MControlFont {
 public:
  static constexpr int kChargeGap = 5;

  BatteryCtrl(MObject* parent, UINT id, const CRect& rect, int visible);

  // Registers the control for the window's ticks.
  void InitControl(PaintManager* manager) override;
  void DrawControl(Surface& dc, const CRect& clip) override;

  // The outline picture; the frame count is not used. 1 when it loads, else 0.
  int SetImage(const std::wstring& path, int frames);
  // The fill and the charging symbol. Always 1.
  int SetBatteryIcon(const std::wstring& valueImage, const std::wstring& chargeImage);
  void SetBatteryInfo(int level, int charging);
  int GetLevel() const { return m_level; }
  int IsCharging() const { return m_charging; }

 private:
  std::unique_ptr<Surface> m_background;
  std::unique_ptr<Surface> m_value;
  std::unique_ptr<Surface> m_charge;
  int m_level = 100;
  int m_charging = 0;
  // The level shown while charging; nothing animates it yet.
  int m_animatedLevel = 0;
};

}  // namespace VexUI
