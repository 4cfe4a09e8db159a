// CDeviceCtrl: the list of keyboard models on the home page. Connected models stand on top
// (frame 1 of the skin, text colour), then the models listed but not connected (frame 0,
// grey text), each row 38 pixels high on a 50-pixel pitch; a list without a connected model
// draws nothing. A press on a row makes it the current one and reports CN_PRESSED with its
// index; the owner reads the choice with GetCurDeviceType.
//
// Threads: the device worker calls SetDeviceState and ResetAllState during every
// connection attempt while the UI thread draws and handles the mouse. m_lock guards the
// items and the counters; a redraw is requested only after it is released, because the
// paint pass takes m_lock inside the window's list locks.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexui/core/MControlFont.h"

namespace VexUI {

class CDeviceCtrl : public MControlFont {
 public:
  static constexpr int kRowHeight = 38;
  static constexpr int kCorner = 12;
  static constexpr uint32_t kListedTextArgb = 0xFF808080;
  // Item states.
  static constexpr int kHidden = 0;
  static constexpr int kConnected = 1;
  static constexpr int kListed = 2;

  CDeviceCtrl(MObject* parent, UINT id, const CRect& rect, int visible);
  ~CDeviceCtrl() override;

  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlMouseMove(UINT flags, const CPoint& point) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;

  // Appends a model; shown as listed when `listed`, else hidden. No redraw.
  void AddDevice(const std::wstring& name, int a, int b, int deviceType, bool listed);
  // The first item of `deviceType` takes `state`; a shown state also makes it current.
  // Recounts the connected items and redraws.
  void SetDeviceState(int deviceType, int state);
  // Every item hidden; the current item and the connected count stay until the next
  // SetDeviceState.
  void ResetAllState();
  // 0 without a current item or with no connected item.
  int GetCurDeviceType();
  void ClearList();

  int GetConnectedCount();
  int GetHoverIndex();
  int GetCurIndex();
  // The item's last drawn rectangle (control coordinates), empty when it was not drawn.
  CRect GetItemRect(int index);

 private:
  struct Item {
    std::wstring name;
    int a = 0, b = 0;  // stored with the item, read by nothing
    int deviceType = 0;
    int state = kHidden;
    bool listed = false;
    CRect rect;  // relative to the control; empty until drawn
  };
  // Draws the rows of one state from `y`; returns the next row's top. m_lock held.
  int DrawRows(Surface& cache, const TextFont& font, int state, int frame, uint32_t textColor, int y);

  std::vector<std::unique_ptr<Item>> m_items;  // m_lock
  int m_connected = 0;                         // m_lock
  int m_hover = -1;                            // m_lock
  int m_current = -1;                          // m_lock
  int m_rowPitch = 50;
  std::recursive_mutex m_lock;
};

}  // namespace VexUI
