// ICustomSlotSelector: sets the custom colour slot from code, as the key restore and the
// settings reset do. The slot combo box reports nothing when its selection is set in code,
// so the lighting logic keeps its slot state in line through this call instead.
#pragma once

class ICustomSlotSelector {
 public:
  virtual ~ICustomSlotSelector() = default;
  // Selects slot `slot` (1-3) in the combo box and makes it the slot the per-key colours
  // and the light write use. Other values select slot 1.
  virtual void SelectCustomSlot(int slot) = 0;
};
