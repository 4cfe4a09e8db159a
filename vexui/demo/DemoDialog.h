// The dialog of vexui-demo and the pieces its sections share. The demo shows one section
// at a time (chosen with --section), each in a window of its own size, so that the
// end-to-end tests of one section never depend on another's layout. Every notification the
// dialog receives, and every message a popup posts to it, is printed as one line.
#pragma once

#include <cstdio>
#include <string>

#include "vexui/core/CArea.h"
#include "vexui/core/ControlNotify.h"
#include "vexui/core/MControlFont.h"
#include "vexui/core/MDialog.h"

namespace VexUI::Demo {

// A coloured area that reports presses, clicks and double clicks like a button.
class DemoArea : public CArea {
 public:
  DemoArea(MObject* parent, UINT id, const CRect& rect, COLORREF color);
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;
};

// A button drawn as a 9-slice from the demo's four-state strip (frame 2 while pressed),
// with a centred title.
class DemoButton : public MControlFont {
 public:
  DemoButton(MObject* parent, UINT id, const CRect& rect, const wchar_t* title);
  void DrawControl(Surface& dc, const CRect& clip) override;
  int OnControlLButtonDown(UINT flags, const CPoint& point) override;
  int OnControlLButtonUp(UINT flags, const CPoint& point) override;

 private:
  bool m_pressed = false;
};

class DemoDialog;

// One section: its name, its window rectangle and what it builds into the dialog.
struct DemoSection {
  const char* name;
  CRect rect;
  void (*build)(DemoDialog& dialog);
  // Called for every notification before it is printed; nothing when null.
  void (*notify)(DemoDialog& dialog, UINT id, UINT code, WPARAM wParam, LPARAM lParam) = nullptr;
};

class DemoDialog : public MDialog {
 public:
  explicit DemoDialog(const DemoSection& section) : m_section(section) {}
  void InitUI(const CRect& rect) override;
  LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int OnClose() override;
  // Escape closes the demo.
  int PreTranslateMessage(MSG* msg) override;
  // Puts a control into the dialog's controls list (the manager routes input to controls).
  MControl* Adopt(MControl* control);
  // Creates a control with the dialog's factory and the demo's skin picture for buttons.
  DemoButton* AddButton(UINT id, const CRect& rect, const wchar_t* title);
  // Messages that popups post to the dialog (menus) are printed as
  // "posted msg=<msg> wParam=<wParam> lParam=<lParam>".
  static constexpr UINT kFirstPostedMessage = 1825;
  static constexpr UINT kLastPostedMessage = 1827;

 private:
  const DemoSection& m_section;
};

// Prints one line and flushes it (the tests read the output as it comes).
void PrintLine(const std::string& line);

extern const DemoSection kBasicsSection;
extern const DemoSection kPopupsSection;
extern const DemoSection kListsSection;
extern const DemoSection kControlsSection;
extern const DemoSection kDeviceSection;

}  // namespace VexUI::Demo
