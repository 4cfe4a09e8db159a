// LightingController: the lighting page's logic. It keeps one light record per mode and
// profile, fills the mode list, shows the active mode's controls, stores every change the
// user makes and queues the light write (job 7) that sends it; the per-key colours are
// PerKeyLighting's. The main window routes the page's notifications to OnMessage, calls
// LoadModes for job 5 and language refreshes, and SelectMode for the active mode when the
// lighting tab is selected; the profiles code calls OnProfileChanged.
//
// Every change is written to the database at once and the write reads the stored record
// when it runs, so a queued job 7 that has not started sends whatever is stored by then:
// a handler queues another only when no such job waits.
//
// Threads: UI thread only. What the worker and the music and screen threads read is in
// LightingState.
#pragma once

#include "app/lighting/IProfileChangeListener.h"
#include "app/lighting/PerKeyLighting.h"
#include "app/persistence/DatabaseRecords.h"

class ILightingPage;
class KeyboardDef;
class KeyboardProtocol;
class WorkerState;
struct LightingState;

class LightingController : public IProfileChangeListener {
 public:
  // Every reference must outlive the controller. The device type and connection mode are
  // the worker's (the selected model, the last connect).
  LightingController(ILightingPage& page, const KeyboardDef& layout, WorkerState& worker, KeyboardProtocol& protocol,
                     LightingState& state);

  PerKeyLighting& PerKey() { return m_perKey; }

  // Creates the current profile's records from the layout's modes when it has none, with
  // the layout's default mode active.
  void SeedRecords();
  // Seeds, fills the mode list, makes the profile's active mode current and shows it.
  void LoadModes();
  // Shows the active mode's controls and makes it the profile's active mode; false when
  // the mode has no record.
  bool ShowMode();
  // Makes `mode` active, shows it and sends it (music and screen modes send nothing).
  void SelectMode(int mode);
  // A notification of the page; false for ids and codes that are not the lighting page's.
  // Notifications that the page raises while the logic itself sets its controls (an edit
  // whose text is set reports a change) are no user action and are dropped.
  bool OnMessage(int id, int code);
  void OnProfileChanged(int profile) override;

 private:
  enum class WaitDialog { Show, None };
  enum class MulticolourCaller { CheckBox, ColourInput };

  bool Dispatch(int id, int code);
  void LoadModesInside();
  bool ShowModeInside();
  void SelectModeInside(int mode);

  // The handlers, each reading the control that reported.
  void SetBrightness();
  void SetSpeed();
  void SetDirection();
  void SetUpDown();
  void SetColourIndex(int index);
  void SetMulticolour();
  void PickColour();
  void PresetColour(int id);
  void SliderColour(int id);
  void EditColour(int id);
  void AreaColour(int id);

  bool ReadActive(LightData& light) const;
  void WriteActive(const LightData& light) const;
  // Queues job 7 unless one that has not started waits; the wait dialog goes with a
  // queued job only.
  void QueueLightWrite(WaitDialog dialog);
  // Reads the active record, lets `change` edit it, writes it and queues job 7 with a wait
  // dialog.
  template <class Change>
  void ChangeParameter(Change&& change);
  bool InPerKeyMode() const;

  void ShowDirection(const LightData& light, int bits);
  void ShowColourChoice(int labelId, int firstId, int lastId, bool shown, int index);
  void ShowMusicPanels(int bits);
  void ShowAreas(const LightData& light, bool shown);
  void ShowRange(int firstId, int lastId, bool shown);

  // The colour inputs' common end: the swatch, the record's colour and the preview.
  void ApplyColour(LightData& light, uint32_t colour);
  void ApplyMulticolour(LightData& light, MulticolourCaller caller);
  // A colour from the palette, a preset or the RGB inputs: `colour` applied, 104 unchecked.
  void ColourInput(uint32_t colour);

  ILightingPage& m_page;
  const KeyboardDef& m_layout;
  WorkerState& m_worker;
  LightingState& m_state;
  PerKeyLighting m_perKey;
  // Set while the logic changes the page's controls.
  bool m_inside = false;
};
