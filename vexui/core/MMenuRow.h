// MMenuRow: what a menu sets on its rows when it lays them out. The row control itself
// ("MenuItem") lives with the standard controls, above the core, so the menu reaches it
// through this interface.
#pragma once

#include <cstdint>

namespace VexUI {

class MMenuRow {
 public:
  virtual void SetTextIndent(int indent) = 0;
  virtual void SetHoverColor(uint32_t argb) = 0;
  virtual void SetFrameWidth(int width) = 0;
  virtual void SetSeparator(int separator) = 0;
  virtual int IsSeparator() const = 0;

 protected:
  ~MMenuRow() = default;
};

}  // namespace VexUI
