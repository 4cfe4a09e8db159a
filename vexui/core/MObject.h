// MObject: the root of everything that can be the parent of a control. A parent receives
// its children's notifications (OnBaseMessage) and redraw requests (OnControlUpdate).
#pragma once

#include "vexui/core/Geometry.h"
#include "vexui/port/PortTypes.h"

namespace VexUI {

class MControl;

class MObject {
 public:
  virtual ~MObject() = default;
  // 1 when `name` equals GetClassNameW() exactly.
  virtual int IsClass(const wchar_t* name);
  virtual const wchar_t* GetClassNameW() const { return nullptr; }
  virtual const wchar_t* GetObjectClass() { return nullptr; }
  virtual const wchar_t* BaseObjectClassName() { return nullptr; }
  virtual LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnControlUpdate(const CRect& rect, int update, MControl* control);
};

}  // namespace VexUI
