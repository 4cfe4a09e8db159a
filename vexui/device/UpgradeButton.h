// UpgradeButton: the settings page's update button. A four-state push button (normal,
// hover, pressed, disabled) whose every frame carries a red badge with "1" in its top-right
// corner while an update is known (status not 0).
//
// Threads: the window's thread, except SetUpgradeStatus, which the device worker calls: it
// stores the status in an atomic and asks for a redraw, which the window's redraw requests
// allow from any thread.
#pragma once

#include <atomic>

#include "vexui/controls/MButton.h"

namespace VexUI {

class UpgradeButton : public MButton {
 public:
  static constexpr int kBadgeSize = 16;
  static constexpr uint32_t kBadgeArgb = 0xFFFF0000;
  static constexpr int kBadgeFontSize = 8;

  UpgradeButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title, int visible);

  void SetUpgradeStatus(int status);
  int GetUpgradeStatus() const { return m_status; }

 protected:
  void DrawSlot(Surface& cache, const CRect& slot, int index) override;
  // The badge in the top-right corner of `slot`.
  void DrawBadge(Surface& cache, const CRect& slot);

 private:
  int m_flag = 1;
  std::atomic<int> m_status{0};
};

}  // namespace VexUI
