// PerKeyLighting: the per-key colour mode of the lighting page: entering and leaving it,
// a key painted on the preview keyboard, and the custom slot chosen in combo box 101 (by
// the user, or from code through ICustomSlotSelector).
//
// Slots: the colours of slot n (1-3) are the rows of light id 127 + n. Slot 1 keeps light
// id 128, so stored files keep their meaning; painting, entering and the key-colour write
// all use the chosen slot's rows, so what the user paints in a slot is what that slot shows.
// The rows belong to no profile: every profile shares them.
//
// Threads: UI thread only; the slot index goes to the worker through LightingState.
#pragma once

#include "app/lighting/ICustomSlotSelector.h"
#include "app/persistence/DatabaseRecords.h"

class ILightingPage;
class KeyboardProtocol;
class WorkerState;
struct LightingState;

class PerKeyLighting : public ICustomSlotSelector {
 public:
  PerKeyLighting(ILightingPage& page, WorkerState& worker, KeyboardProtocol& protocol, LightingState& state);

  // The light id of the chosen slot's colours.
  static int LightIdOf(int slotIndex);

  // Shows the per-key mode of `light` (a mode with bit 0x100): the view in per-key editing
  // with the slot's colours, the slot selector and the apply button, the colour from the
  // record.
  void Enter(const LightData& light);
  // Ends per-key editing and hides the slot selector and the apply button.
  void Leave();
  // The view changed a key's colour: its items replace the slot's rows, and job 8 writes
  // them.
  void KeyPainted();
  // Combo box 101 reported a choice.
  void SlotChosen();
  // In the per-key mode the view also takes the slot's colours, as when the user chose it.
  void SelectCustomSlot(int slot) override;

 private:
  // Puts the slot's stored colours on the view; keys without a row keep theirs.
  void ShowSlotColours();

  ILightingPage& m_page;
  WorkerState& m_worker;
  KeyboardProtocol& m_protocol;
  LightingState& m_state;
};
