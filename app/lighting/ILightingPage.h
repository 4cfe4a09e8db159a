// ILightingPage: the lighting page's controls as the lighting logic drives them, by control
// id. The main window implements it over its VexUI controls; tests record the calls.
// Colours are COLORREF values (0x00BBGGRR) on both sides; the implementation converts for
// controls that take ARGB.
//
// Threads: every call is made on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/comm/ProtocolInput.h"

enum class CheckState { Unchecked, Checked };
enum class PerKeyEditing { Off, On };
enum class Multicolour { Off, On };

class ILightingPage {
 public:
  virtual ~ILightingPage() = default;

  // Any control of the page.
  virtual void Show(int id) = 0;
  virtual void Hide(int id) = 0;
  virtual void Enable(int id) = 0;
  // Checking a radio or colour button unchecks the others of its group.
  virtual void Check(int id, CheckState state) = 0;
  virtual bool IsChecked(int id) = 0;
  virtual void SetColour(int id, uint32_t colour) = 0;
  virtual uint32_t Colour(int id) = 0;
  // Setting an edit's text may make the edit report a change, as typing would.
  virtual void SetText(int id, const std::wstring& text) = 0;
  virtual std::wstring Text(int id) = 0;
  virtual void SetPosition(int id, int position) = 0;
  virtual int Position(int id) = 0;

  // Lists and combo boxes: items with a text and an integer; selecting in code reports
  // nothing.
  virtual void ClearItems(int id) = 0;
  virtual void AddItem(int id, const std::wstring& text, int data) = 0;
  // Selects the first item whose data is `data`; none when no item has it.
  virtual void SelectItemByData(int id, int data) = 0;
  // The selected item's data; 0 when nothing is selected.
  virtual int SelectedItemData(int id) = 0;

  // The preview keyboard, view 72. After a switch to per-key editing (mode 103) the view
  // wants 10 ms before it takes its editing switch; the implementation waits them, so
  // that the logic stays free of real time.
  virtual void SetViewMode(int mode) = 0;
  virtual void SetPerKeyEditing(PerKeyEditing editing) = 0;
  virtual void SetLightModeColor(Multicolour multicolour, uint32_t colour) = 0;
  virtual void SetLightSpeed(int speed) = 0;
  virtual void SetCustomColor(uint32_t colour) = 0;
  virtual void SetKeyColor(int keyCode, uint32_t colour) = 0;
  // The view's key items with the colour each shows.
  virtual std::vector<LiveKeyColor> KeyItems() = 0;

  // The interface-language text with key `key` (section "KB.DIALOG").
  virtual std::wstring DialogText(int key) = 0;
  // Shows a new wait dialog for the job just queued and remembers it for the worker.
  virtual void ShowWaitDialog() = 0;
};
