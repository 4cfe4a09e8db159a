// The "lists" section's page of lists.
#include "vexui/demo/DemoPages.h"

namespace VexUI::Demo {

void BuildListsPage(DemoDialog&, MPanel&) {}

}  // namespace VexUI::Demo
