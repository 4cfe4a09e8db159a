// The pages and parts of the demo's larger sections, each built in a file of its own.
#pragma once

#include "vexui/port/PortTypes.h"

namespace VexUI {
class MPanel;
}

namespace VexUI::Demo {

class DemoDialog;

// The "lists" section's tab pages.
void BuildListsPage(DemoDialog& dialog, MPanel& page);
void BuildPicturesPage(DemoDialog& dialog, MPanel& page);
void BuildColoursPage(DemoDialog& dialog, MPanel& page);
// The lists page's answer to a notification: the Rename button opens the list's editor.
void OnListsPageNotify(UINT id, UINT code, WPARAM wParam, LPARAM lParam);

// The "device" section's widgets beside the keyboard view.
void BuildDeviceWidgets(DemoDialog& dialog);

}  // namespace VexUI::Demo
