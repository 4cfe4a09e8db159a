// The "lists" section's page of colours.
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

void BuildColoursPage(DemoDialog&, MPanel&) {}

}  // namespace VexUI::Demo
